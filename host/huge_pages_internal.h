// Huge pages for large host results: both host layers offer the 2 MiB-
// aligned interior of a large result's storage to the kernel as huge pages
// before anything is written to it, which spares most of the page faults
// of its first write. Advice only: the values are the same either way, and
// a kernel that declines changes nothing.
#ifndef PTSEQ_HOST_HUGE_PAGES_INTERNAL_H
#define PTSEQ_HOST_HUGE_PAGES_INTERNAL_H

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ptseq_host {

inline void advise_huge_pages(const void *data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t(1) << 21;
  std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  std::uintptr_t end = begin + bytes;
  begin = (begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  end &= ~(HUGE_PAGE - 1);
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace ptseq_host

#endif
