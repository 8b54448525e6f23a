#pragma once

// The ways a POSIX save may write its new file, as a system offers them,
// for the tests that run a save down each of them.

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

#include "files/posix/PosixCalls.h"

namespace setarmour::testing_support {

enum class SavePath { kNormal, kWithoutProc, kWithoutUnnamedFiles };

// The save's system calls with `path` forced: without /proc the unnamed
// file cannot be named, without unnamed files O_TMPFILE is refused.
inline SaveCalls CallsFor(SavePath path) {
  SaveCalls calls = PosixSaveCalls();
  if (path == SavePath::kWithoutProc) calls.can_name_unnamed = [](int) { return false; };
  if (path == SavePath::kWithoutUnnamedFiles) {
    calls.open_unnamed = [](int, mode_t) {
      errno = EOPNOTSUPP;
      return -1;
    };
  }
  return calls;
}

}  // namespace setarmour::testing_support
