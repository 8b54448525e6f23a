#pragma once

// The system calls a save makes, as the platform being built for has them
// (PosixCalls.h or WindowsCalls.h), for the parts of a save that every
// platform shares.

#ifdef _WIN32
#include "files/windows/WindowsCalls.h"
#else
#include "files/posix/PosixCalls.h"
#endif

#include <string_view>

#include "files/SuitFile.h"

namespace setarmour {

// Writes every byte of `bytes` to `fd` with `write_call`, again after an
// interrupted or partial write, at most 1 GiB in one call (on Windows a
// count is 32 bits); returns 0, or the errno of the failure (ENOSPC for a
// write that takes nothing).
[[nodiscard]] int WriteAll(int fd, std::string_view bytes, WriteCall write_call);

// The platform's real calls, with `write_call` in place of the write where
// it is given (tests make a write fail part-way).
[[nodiscard]] inline SaveCalls SaveCallsWith(WriteCall write_call) {
#ifdef _WIN32
  SaveCalls calls = WindowsSaveCalls();
#else
  SaveCalls calls = PosixSaveCalls();
#endif
  if (write_call != nullptr) calls.write = write_call;
  return calls;
}

}  // namespace setarmour
