/* Loaded with LD_PRELOAD into the ptseq tool by its tests: pthread_create
 * fails with EAGAIN (as when RLIMIT_NPROC is reached) once
 * PTSEQ_THREADS_ALLOWED threads (default 0) have been created, so the
 * failure can be produced as any user, root included. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

typedef int create_fn(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

static atomic_long created;

__attribute__((visibility("default"))) int pthread_create(pthread_t *thread, const pthread_attr_t *attr,
                                                          void *(*body)(void *), void *arg) {
  const char *allowed = getenv("PTSEQ_THREADS_ALLOWED");
  long limit = allowed ? atol(allowed) : 0;
  if (atomic_fetch_add(&created, 1) >= limit) return EAGAIN;
  create_fn *real = (create_fn *)dlsym(RTLD_NEXT, "pthread_create");
  return real ? real(thread, attr, body, arg) : EAGAIN;
}
