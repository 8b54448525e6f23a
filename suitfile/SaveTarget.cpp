// The window's look at a save's target before it asks anything, on the
// standard library's file system calls, which neither open nor wait on the
// target.

#include <filesystem>
#include <system_error>

#include "suitfile/SuitFile.h"
#include "suitfile/WindowsNames.h"

namespace setarmour {

std::optional<FileError> RefusedSaveTarget(const std::string& path) {
#ifdef _WIN32
  if (auto refusal = WindowsNameRefusal(path, /*console_devices=*/false)) {
    return FileError{path, std::move(*refusal)};
  }
#endif
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status =
      fs::status(fs::path(std::u8string(path.begin(), path.end())), error);
  // A missing target, or one that cannot be looked at, is left to the save,
  // which makes it or tells why not.
  if (error || !fs::exists(status)) return std::nullopt;
  if (fs::is_regular_file(status)) return std::nullopt;
  if (fs::is_directory(status)) return FileError{path, "Is a directory"};
  return FileError{path,
                   "not a regular file (a pipe, device or socket): a script is "
                   "saved only into a regular file"};
}

}  // namespace setarmour
