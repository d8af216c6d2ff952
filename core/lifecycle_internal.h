// The life cycle every process-wide generator module follows, in one place:
// a start refuses to run while the module is started, then marks it started
// before it validates anything, and marks it complete only when every
// parameter passed; a draw needs a started and complete module; a stop needs
// a started one. A start that failed therefore leaves the module started but
// not complete: its draws are refused (nothing is written) until the caller
// stops and starts again. Each module passes its own texts, as constant C
// strings: a check that passes builds no text, and a refusal reports the
// one it was given.
#ifndef PTSEQ_CORE_LIFECYCLE_INTERNAL_H
#define PTSEQ_CORE_LIFECYCLE_INTERNAL_H

#include "core/error.h"

namespace ptseq {

struct life_cycle {
  bool started = false;
  // Set only by a start that validated every parameter.
  bool complete = false;

  // False, after reporting already_done, when the module is started; else
  // the module is started and not complete.
  bool begin_start(const char *already_done) {
    if (started) {
      ptseq_error(already_done);
      return false;
    }
    started = true;
    complete = false;
    return true;
  }

  void finish_start() { complete = true; }

  // True when a draw may run; else the matching text has been reported.
  bool may_draw(const char *not_started, const char *failed_start) const {
    if (!started) {
      ptseq_error(not_started);
      return false;
    }
    if (!complete) {
      ptseq_error(failed_start);
      return false;
    }
    return true;
  }

  // True when the module was started and is now stopped; else not_started
  // has been reported.
  bool stop(const char *not_started) {
    if (!started) {
      ptseq_error(not_started);
      return false;
    }
    started = false;
    complete = false;
    return true;
  }
};

}  // namespace ptseq

#endif
