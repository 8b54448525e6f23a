#pragma once

// The system calls that a save makes on POSIX systems, gathered so that
// tests can make any one of them fail, or take away what a system may lack
// (unnamed files, /proc).

#include <sys/types.h>

#include <string>

#include "files/SuitFile.h"

namespace setarmour {

struct SaveCalls {
  WriteCall write;
  // Opens a new unnamed file in the folder `folder_fd` for writing; -1 with
  // errno where the system or the file system has none (Linux O_TMPFILE).
  int (*open_unnamed)(int folder_fd, mode_t mode);
  // True when the unnamed file `fd` can be given a name: the system shows
  // the process's descriptors under /proc/self/fd.
  bool (*can_name_unnamed)(int fd);
  // Gives the unnamed file `fd` the new name `name` in `folder_fd`; -1 with
  // errno.
  int (*name_unnamed)(int fd, int folder_fd, const char* name);
  // renameat within one folder.
  int (*rename)(int folder_fd, const char* from, const char* to);
  int (*fsync)(int fd);
  // Locks the new file `fd` against other saves' cleanup, waiting for the
  // lock (flock); tests leave it unlocked, as a network share whose locks
  // other machines do not see.
  void (*lock)(int fd);
  // True for the window's save: a target that is no regular file (a pipe,
  // a device, a socket), also one swapped in after the window looked, is
  // refused and never opened, so that the save cannot wait on it.
  bool regular_files_only = false;
};

// The real calls.
[[nodiscard]] SaveCalls PosixSaveCalls();

// The failure of a call on `path` with the system's reason for `error_number`.
[[nodiscard]] FileError SystemError(const std::string& path, int error_number);

}  // namespace setarmour
