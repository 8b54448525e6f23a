#pragma once

// Opening and saving script files: thin wrappers over ReadSuit and the
// preview's bytes, returning errors as values.

#include <optional>
#include <string>
#include <string_view>

#include "suit/SuitState.h"

namespace setarmour {

// A file operation that failed: the file as given and the system's reason.
struct FileError {
  std::string path;
  std::string reason;
  // "path: reason"
  [[nodiscard]] std::string Message() const;
};

struct ReadResult {
  std::string bytes;
  std::optional<FileError> error;
};

struct OpenResult {
  SuitState suit;
  std::optional<FileError> error;
};

// Returns true when `path` names an existing file (not a folder).
[[nodiscard]] bool FileExists(const std::string& path);

// Returns the whole file's bytes, or the error.
[[nodiscard]] ReadResult ReadFileBytes(const std::string& path);

// Returns the suit stored in the file, or the error with a fresh suit.
[[nodiscard]] OpenResult OpenSuitFile(const std::string& path);

// Returns the name a script is saved under: `name` with ".scp" appended when
// the file's own name (after the last "/" or "\") has fewer than two fields
// at a full stop.
//   "set1" -> "set1.scp";  "set1.txt" -> "set1.txt";  "set1." -> "set1..scp"
//   "c:\my.scripts\set1" -> "c:\my.scripts\set1.scp"
[[nodiscard]] std::string ScriptFileName(std::string_view name);

// The system call that writes bytes to an open file; tests replace it to
// make a write fail part-way.
using WriteCall = long (*)(int fd, const void* data, unsigned long size);

// Writes `bytes` to `path` atomically: a temporary file in the same folder,
// flushed to disk, then renamed over the target. On failure the old file is
// untouched, the temporary file is removed and the error is returned. A
// replaced file keeps its permissions; a symbolic link keeps pointing at
// the file it named, which is the one replaced. A device or pipe (such as
// /dev/null) is written in place, since replacing it would destroy it; a
// folder is an error.
[[nodiscard]] std::optional<FileError> WriteFileAtomically(
    const std::string& path, std::string_view bytes,
    WriteCall write_call = nullptr);

}  // namespace setarmour
