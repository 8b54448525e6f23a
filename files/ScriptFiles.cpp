// Finding a shard's script folder and comparing files, on the standard
// library's file system operations with error codes. The walk of a folder
// is each system's own (PosixScriptFiles.cpp, WindowsScriptFiles.cpp).

#include "files/ScriptFiles.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "files/SuitFile.h"

namespace setarmour {

namespace {

namespace fs = std::filesystem;

// Paths from and to the engine's UTF-8 names: UTF-16 on Windows, whose
// narrow names are in the ANSI code page; the bytes as they are elsewhere.
fs::path PathOf(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}
std::string NameOf(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace

std::string FindScriptFolder(const std::string& file) {
  std::error_code error;
  fs::path folder = fs::absolute(PathOf(file), error).parent_path();
  if (error) return {};
  while (true) {
    std::string name = NameOf(folder);
    if (HoldsServerTable(name)) return name;
    if (!folder.has_relative_path()) return {};
    folder = folder.parent_path();
  }
}

std::string ParentFolder(const std::string& folder) {
  std::error_code error;
  fs::path path = fs::absolute(PathOf(folder), error);
  if (error) return {};
  if (!path.has_filename()) path = path.parent_path();
  if (!path.has_relative_path()) return {};
  return NameOf(path.parent_path());
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(PathOf(a), PathOf(b), error) && !error;
}

ServerSettingsFile ReadServerSettings(const std::string& script_folder) {
  const fs::path folder = PathOf(script_folder);
  for (const fs::path& path : {folder.parent_path() / "sphere.ini", folder / "sphere.ini"}) {
    const std::string name = NameOf(path);
    if (!FileExists(name)) continue;
    ReadResult read = ReadFileBytes(name);
    if (read.error) {
      if (read.error->reason == kNoMemoryToRead) throw std::bad_alloc();
      continue;
    }
    return {name, std::move(read.bytes)};
  }
  return {};
}

}  // namespace setarmour
