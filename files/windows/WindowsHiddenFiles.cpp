// The hidden files a save writes beside its target on Windows: their
// names, and the removal of those that ended saves left behind.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <tuple>

#include "files/HiddenSaveName.h"
#include "files/windows/WindowsCalls.h"
#include "files/windows/WindowsSaveParts.h"
#include "files/windows/WindowsText.h"

namespace setarmour {

namespace {

std::uint64_t Mixed(std::uint64_t bits) {
  bits += 0x9e3779b97f4a7c15ULL;
  bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebULL;
  return bits ^ (bits >> 31);
}

// This machine: its full name on the network.
std::uint32_t MachineDigest() {
  wchar_t name[256] = {};
  DWORD size = 255;
  if (!::GetComputerNameExW(ComputerNameDnsFullyQualified, name, &size)) size = 0;
  return IdentityDigest(Utf8FromWide(std::wstring_view(name, size)));
}

// True while a process of that id runs here, or may (one the system will
// not show).
bool ProcessRuns(std::uint32_t process) {
  const HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(handle, &code) && code != STILL_ACTIVE;
  ::CloseHandle(handle);
  return !ended;
}

// A file: its volume and its number there.
using FileId = std::tuple<DWORD, DWORD, DWORD>;

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// A file as it was read: its number, and its time and size, which tell it
// from a later file that reuses the number.
using FileState = std::tuple<FileId, DWORD, DWORD, DWORD, DWORD>;

FileState StateOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {IdOf(info), info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime,
          info.nFileSizeHigh, info.nFileSizeLow};
}

// The inputs this program read whose name has the hidden form.
struct Inputs {
  std::mutex mutex;
  std::set<FileState> files;
};

Inputs& ReadInputs() {
  static Inputs inputs;
  return inputs;
}

bool WasReadAsInput(const BY_HANDLE_FILE_INFORMATION& info) {
  Inputs& inputs = ReadInputs();
  const std::lock_guard<std::mutex> hold(inputs.mutex);
  return inputs.files.count(StateOf(info)) != 0;
}

std::wstring_view LeafOf(std::wstring_view path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring_view::npos ? path : path.substr(end + 1);
}

bool IsHiddenSaveName(std::wstring_view name) {
  return name.size() == kHiddenSaveNameSize && setarmour::IsHiddenSaveName(Utf8FromWide(name));
}

// The user this process runs as, or empty when the system does not say.
std::vector<unsigned char> ProcessUser() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
    user.clear();
  }
  ::CloseHandle(token);
  return user;
}

// False only when the file's owner is known and is another user than
// `user` (a TOKEN_USER).
bool MayBelongTo(const std::wstring& file, const std::vector<unsigned char>& user) {
  if (user.empty()) return true;
  DWORD size = 0;
  ::GetFileSecurityW(file.c_str(), OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return true;
  std::vector<unsigned char> security(size);
  if (!::GetFileSecurityW(file.c_str(), OWNER_SECURITY_INFORMATION, security.data(), size, &size)) {
    return true;
  }
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!::GetSecurityDescriptorOwner(security.data(), &owner, &defaulted) || owner == nullptr) {
    return true;
  }
  const auto* token_user = reinterpret_cast<const TOKEN_USER*>(user.data());
  return ::EqualSid(owner, token_user->User.Sid) != 0;
}

// The target's file, or nothing when it does not exist.
std::optional<FileId> TargetId(const std::wstring& target) {
  const HANDLE handle = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return IdOf(info);
}

// Removes the left file `file` of an ended save when the checks on its own
// handle allow; returns the error worth telling, or 0.
DWORD RemoveIfLeftOver(const std::wstring& file, const std::optional<FileId>& target) {
  // Shared with no one: a running save's file refuses this open.
  const HANDLE handle = ::CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  DWORD error = 0;
  constexpr DWORD kNotOurs =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & kNotOurs) == 0 && info.nNumberOfLinks == 1 && IdOf(info) != target &&
      !WasReadAsInput(info)) {
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove)) {
      error = ::GetLastError();
    }
  }
  ::CloseHandle(handle);
  return error;
}

}  // namespace

HiddenSaveMaker ThisSaveMaker() {
  static const std::uint32_t machine = MachineDigest();
  return HiddenSaveMaker{machine, 0, static_cast<std::uint32_t>(::GetCurrentProcessId())};
}

std::wstring NewHiddenSavePath(const std::wstring& folder) {
  static std::atomic<std::uint64_t> calls{0};
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const std::uint64_t bits =
      Mixed(static_cast<std::uint64_t>(now.QuadPart) ^ Mixed(calls.fetch_add(1)));
  const std::string name =
      HiddenSaveName(ThisSaveMaker(), static_cast<std::uint32_t>(bits ^ (bits >> 32)));
  return folder + std::wstring(name.begin(), name.end());
}

void RememberInput(void* handle, std::wstring_view path) {
  if (!IsHiddenSaveName(LeafOf(path))) return;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return;
  Inputs& inputs = ReadInputs();
  const std::lock_guard<std::mutex> hold(inputs.mutex);
  inputs.files.insert(StateOf(info));
}

std::vector<FileError> RemoveLeftHiddenFiles(const std::wstring& folder,
                                             const std::wstring& target) {
  std::vector<FileError> left;
  const std::wstring pattern =
      folder + std::wstring(kHiddenSavePrefix.begin(), kHiddenSavePrefix.end()) + L"*" +
      std::wstring(kHiddenSaveEnding.begin(), kHiddenSaveEnding.end());
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return left;
  const std::vector<unsigned char> user = ProcessUser();
  const HiddenSaveMaker self = ThisSaveMaker();
  const std::optional<FileId> target_id = TargetId(target);
  const std::wstring_view target_leaf = LeafOf(target);
  do {
    const std::wstring_view name = found.cFileName;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    if (!IsHiddenSaveName(name)) continue;
    if (::CompareStringOrdinal(name.data(), static_cast<int>(name.size()), target_leaf.data(),
                               static_cast<int>(target_leaf.size()), TRUE) == CSTR_EQUAL) {
      continue;
    }
    const std::optional<HiddenSaveMaker> maker = HiddenSaveNameMaker(Utf8FromWide(name));
    if (!maker || !HiddenSaveMakerEnded(*maker, self, &ProcessRuns)) continue;
    const std::wstring file = folder + found.cFileName;
    if (!MayBelongTo(file, user)) continue;
    if (const DWORD error = RemoveIfLeftOver(file, target_id)) {
      left.push_back(FileError{
          Utf8FromWide(file),
          WindowsErrorText(error) + ": a file an earlier save left could not be removed"});
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return left;
}

}  // namespace setarmour
