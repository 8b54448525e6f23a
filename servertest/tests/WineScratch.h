#pragma once

// The proofs' scratch folders under wine: a folder of the case's own in the
// system's temporary folder, made the temporary folder (TMP) while the case
// runs, so that what a proof leaves can be seen. It sits in the short
// temporary folder because the server cuts paths longer than 139
// characters.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace setarmour::servertest {

class ScratchParent {
 public:
  // The folder "setarmour-wine-PID-NAME", NAME cut to 20 characters.
  explicit ScratchParent(const std::string& name) {
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    folder_ =
        std::filesystem::path(std::wstring(temporary, length)) /
        ("setarmour-wine-" + std::to_string(GetCurrentProcessId()) + "-" + name.substr(0, 20));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SetEnvironmentVariableW(L"TMP", folder_.wstring().c_str());
  }
  ~ScratchParent() {
    SetEnvironmentVariableW(L"TMP", nullptr);
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  ScratchParent(const ScratchParent&) = delete;
  ScratchParent& operator=(const ScratchParent&) = delete;
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace setarmour::servertest
