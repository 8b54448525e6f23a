#pragma once

// The system calls that a save makes on POSIX systems, gathered so that
// tests can make any one of them fail.

#include <sys/types.h>

#include <string>

#include "suitfile/SuitFile.h"

namespace setarmour {

struct SaveCalls {
  WriteCall write;
  // Opens a new unnamed file in `folder` for writing; -1 with errno where
  // the system or the file system has none (Linux O_TMPFILE).
  int (*open_unnamed)(const char* folder, mode_t mode);
  // Gives the unnamed file `fd` the new name `name`; -1 with errno.
  int (*name_unnamed)(int fd, const char* name);
  int (*rename)(const char* from, const char* to);
  int (*fsync)(int fd);
};

// The real calls.
[[nodiscard]] SaveCalls PosixSaveCalls();

// The failure of a call on `path` with the system's reason for `error_number`.
[[nodiscard]] FileError SystemError(const std::string& path, int error_number);

}  // namespace setarmour
