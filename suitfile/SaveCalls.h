#pragma once

// The system calls a save makes, as the platform being built for has them
// (PosixCalls.h or WindowsCalls.h), for the parts of a save that every
// platform shares.

#ifdef _WIN32
#include "suitfile/WindowsCalls.h"
#else
#include "suitfile/PosixCalls.h"
#endif

#include "suitfile/SuitFile.h"

namespace setarmour {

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
