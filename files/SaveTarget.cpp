// The window's look at a save's target before it asks anything, on the
// standard library's file system calls, which neither open nor wait on the
// target.

#include <filesystem>
#include <system_error>

#include "files/OutputFile.h"
#include "files/SaveCalls.h"
#include "files/SuitFile.h"
#include "files/WindowsNames.h"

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
  return FileError{path, std::string(kNotRegularSaveTarget)};
}

std::optional<FileError> SaveScriptFile(const std::string& path, std::string_view bytes,
                                        WriteCall write_call, std::vector<FileError>* notes) {
#ifdef _WIN32
  return WriteFileAtomically(path, bytes, write_call, notes);
#else
  SaveCalls calls = SaveCallsWith(write_call);
  calls.regular_files_only = true;
  OutputFile output(path, calls);
  output.Write(bytes);
  std::optional<FileError> error = output.Commit();
  if (notes != nullptr) *notes = output.notes();
  return error;
#endif
}

}  // namespace setarmour
