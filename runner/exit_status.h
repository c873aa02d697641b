// The statuses qorsim ends with, as a caller (a shell, CTest) reads them.
#pragma once

namespace qorsim {

enum class ExitStatus : int {
  kDone = 0,    // every expectation held; the demo, play, help or version ended well
  kFailed = 1,  // an expectation failed
  kError = 2,   // a usage error, or a scenario, script or file system error
  // Ended by a termination signal that could not end it as itself: 128 plus
  // the signal's number, as a shell reports a signal.
  kSignalBase = 128,
};

inline int Code(ExitStatus status) { return static_cast<int>(status); }

}  // namespace qorsim
