// The folder walks of a shard's scripts, on the standard library's file
// system operations, which never throw here: every call takes an error code.

#include "suitfile/ScriptFiles.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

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

bool EqualsLower(const std::string& text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(),
                    [](char c, char l) {
                      return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == l;
                    });
}

#ifdef _WIN32
bool IsScriptFile(const fs::path& path) {
  return EqualsLower(NameOf(path.extension()), ".scp");
}

FileError ErrorOf(const fs::path& path, const std::error_code& error) {
  return FileError{NameOf(path), error.message()};
}

class Walker {
 public:
  explicit Walker(ScriptFileList& list) : list_(list) {}

  // Lists `folder`; returns the error when it cannot be listed.
  std::optional<FileError> Walk(const fs::path& folder) {
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (error) return ErrorOf(folder, error);
    if (!visited_.insert(real).second) return std::nullopt;
    fs::directory_iterator entries(folder, error);
    if (error) return ErrorOf(folder, error);
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
      if (error) return ErrorOf(folder, error);
      const fs::directory_entry& entry = *entries;
      std::error_code kind_error;
      if (entry.is_directory(kind_error)) {
        folders.push_back(entry.path());
      } else if (IsScriptFile(entry.path()) && !entry.is_other(kind_error)) {
        files.push_back(entry.path());
      }
    }
    if (error) return ErrorOf(folder, error);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& file : files) list_.files.push_back(NameOf(file));
    for (const fs::path& sub : folders) {
      if (auto failure = Walk(sub)) list_.unreadable.push_back(std::move(*failure));
    }
    return std::nullopt;
  }

 private:
  ScriptFileList& list_;
  std::set<fs::path> visited_;
};

#endif

}  // namespace

#ifdef _WIN32
// Elsewhere the walk is the system's own (PosixScriptFiles.cpp).
ScriptFileList ListScriptFiles(const std::string& folder) {
  ScriptFileList list;
  std::error_code error;
  if (!fs::is_directory(PathOf(folder), error)) {
    list.error = FileError{folder, error ? error.message() : "Not a directory"};
    return list;
  }
  Walker walker(list);
  list.error = walker.Walk(PathOf(folder));
  return list;
}

#endif

std::string FindScriptFolder(const std::string& file) {
  std::error_code error;
  fs::path folder = fs::absolute(PathOf(file), error).parent_path();
  if (error) return {};
  while (true) {
    for (fs::directory_iterator entries(folder, error), end;
         !error && entries != end; entries.increment(error)) {
      if (EqualsLower(NameOf(entries->path().filename()), "spheretables.scp")) {
        std::error_code kind_error;
        if (entries->is_regular_file(kind_error)) return NameOf(folder);
      }
    }
    error.clear();
    if (!folder.has_relative_path()) return {};
    folder = folder.parent_path();
  }
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(PathOf(a), PathOf(b), error) && !error;
}

}  // namespace setarmour
