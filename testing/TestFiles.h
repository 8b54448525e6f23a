#pragma once

// Files for the suit-file tests: whole-file reads and writes and a fresh
// folder per test, on every platform. Names are UTF-8, as in the engine.

#ifdef _WIN32
#include <windows.h>
// After windows.h.
#include <io.h>

#include "files/windows/WindowsText.h"
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace setarmour::testing_support {

// The file system's path for a UTF-8 name, and back.
inline std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

using Names = std::vector<std::string>;

// `names` in order, to compare folder listings.
inline Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream file(FsPath(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(FsPath(path), std::ios::binary) << bytes;
}

// The system's reasons for a file, and for a folder on the way to it, that
// does not exist.
inline std::string NoSuchFileReason() {
#ifdef _WIN32
  return WindowsErrorText(ERROR_FILE_NOT_FOUND);
#else
  return "No such file or directory";
#endif
}
inline std::string NoSuchFolderReason() {
#ifdef _WIN32
  return WindowsErrorText(ERROR_PATH_NOT_FOUND);
#else
  return "No such file or directory";
#endif
}

// The C runtime's write of `size` bytes to the file number `fd`.
inline long WriteToFd(int fd, const void* data, unsigned long size) {
#ifdef _WIN32
  return static_cast<long>(::_write(fd, data, static_cast<unsigned int>(size)));
#else
  return static_cast<long>(::write(fd, data, size));
#endif
}

// A fresh folder for one test, removed with its files afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::string candidate =
          testing::TempDir() + "setarmour-test-" + std::to_string(random());
      std::error_code error;
      if (std::filesystem::create_directory(FsPath(candidate), error)) path_ = candidate;
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(FsPath(path_), error);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::vector<std::string> Entries() const { return EntriesOf(path_); }
  // The names in `folder`, in the order the system lists them.
  [[nodiscard]] static std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder), error)) {
      names.push_back(Utf8Name(entry.path().filename()));
    }
    return names;
  }

 private:
  std::string path_;
};

}  // namespace setarmour::testing_support
