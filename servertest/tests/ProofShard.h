#pragma once

// What the proof's cases share: a folder laid out like a shard
// administrator's server folder, and a short folder for the proof's
// scratch folders.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "servertest/SphereWorld.h"

namespace setarmour::servertest {

namespace proof_shard {

inline void Write(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace proof_shard

// A shard's server folder: the tests' server as SphereSvrX64_nightly, the
// server's sphere.ini with the client files in mul/, the pack in scripts/.
inline std::filesystem::path ShardFolder(const std::filesystem::path& at) {
  using proof_shard::Slurp;
  using proof_shard::Write;
  const std::filesystem::path home = SETARMOUR_SPHERE_HOME;
  const std::filesystem::path shard = at / "shard";
  std::filesystem::create_directories(shard);
  std::filesystem::create_symlink(home / "bin" / "sphere", shard / "SphereSvrX64_nightly");
  std::string ini = Slurp(home / "sphere.ini");
  const std::size_t mul = ini.find("//MulFiles=mul/");
  if (mul != std::string::npos) ini.erase(mul, 2);
  Write(shard / "sphere.ini", ini);
  std::filesystem::copy_file(home / "sphereCrypt.ini", shard / "sphereCrypt.ini");
  LinkTree(home / "scripts", shard / "scripts");
  LinkTree(SharedClientFiles(SETARMOUR_SPHERE_CASES), shard / "mul");
  return shard;
}

// The proof's scratch folders go into a folder of the running case, made
// in the system's temporary folder (the server cuts paths longer than 139
// characters short, and the cases folder is deep) and removed with it.
class ScratchParent {
 public:
  ScratchParent() {
    const char* tmp = getenv("TMPDIR");
    folder_ = std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
              ("setarmour-prove-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    old_ = tmp != nullptr ? tmp : "";
    setenv("TMPDIR", folder_.c_str(), 1);
  }
  ~ScratchParent() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    setenv("TMPDIR", old_.c_str(), 1);
  }
  ScratchParent(const ScratchParent&) = delete;
  ScratchParent& operator=(const ScratchParent&) = delete;
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string old_;
};

}  // namespace setarmour::servertest
