/*
 * Gives tests byte-exact file helpers and a folder object that creates its directory when
 * constructed and empties and removes it when destroyed.
 */
#pragma once

// Files for the suit-file tests: whole-file reads and writes and a fresh
// folder per test.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace setarmour::testing_support {

// A file that cannot be opened reads as empty.
inline std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void Spit(const std::string& path, const std::string& bytes) {
  // The unnamed stream closes as the statement ends, so the bytes can be read back on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder for one test, removed with its files afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = testing::TempDir() + "setarmour-test-XXXXXX";
    // mkdtemp overwrites the X's in place, hence the writable string.
    path_ = ::mkdtemp(pattern.data());
  }
  // Owner rights are restored first, because without them the folder could be neither listed nor
  // emptied.
  ~TempFolder() {
    ::chmod(path_.c_str(), 0700);
    for (const std::string& name : Entries()) ::unlink((path_ + "/" + name).c_str());
    ::rmdir(path_.c_str());
  }
  [[nodiscard]] std::string File(const std::string& name) const {
    return path_ + "/" + name;
  }
  [[nodiscard]] const std::string& path() const { return path_; }
  // Names come unsorted, dot-files included; the list is empty when the folder cannot be opened.
  [[nodiscard]] std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    return names;
  }

 private:
  std::string path_;
};

}  // namespace setarmour::testing_support
