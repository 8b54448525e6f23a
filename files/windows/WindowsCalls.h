#pragma once

// The system calls that a save makes on Windows, gathered so that tests can
// make any one of them fail, and the errors of the Windows file code.

#include <string>

#include "files/SuitFile.h"

namespace setarmour {

struct SaveCalls {
  WriteCall write;
  // FlushFileBuffers on the open file; false with the system's error set.
  bool (*flush)(void* handle);
  // Gives `replacement` the access control list of the existing `target`;
  // false with the system's error set.
  bool (*keep_security)(const wchar_t* target, const wchar_t* replacement);
  // MoveFileExW, replacing and written through: `from` becomes `to`.
  bool (*move)(const wchar_t* from, const wchar_t* to);
};

// The real calls.
[[nodiscard]] SaveCalls WindowsSaveCalls();

// The failure of a call on `path` with the system's reason for the Win32
// error `code`, or for the C runtime's `error_number`.
[[nodiscard]] FileError WindowsError(const std::string& path, unsigned long code);
[[nodiscard]] FileError RuntimeError(const std::string& path, int error_number);

}  // namespace setarmour
