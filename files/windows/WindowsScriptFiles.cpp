// The walk of a shard's script folder on Windows, on the system's own
// listing calls: each folder listed once, known by its volume and file
// index, so that links and junctions back up the tree are not walked
// again. Allocation failures reach the caller as std::bad_alloc.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "files/ScriptFiles.h"
#include "files/windows/WindowsCalls.h"
#include "files/windows/WindowsText.h"

namespace setarmour {

namespace {

bool IsScriptName(std::wstring_view name) {
  if (name.size() < 5) return false;  // a name of its extension alone has none
  const std::wstring_view tail = name.substr(name.size() - 4);
  auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
  return tail[0] == L'.' && lower(tail[1]) == L's' && lower(tail[2]) == L'c' &&
         lower(tail[3]) == L'p';
}

// The folder and a name in it, joined as the system joins them.
std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
    return folder + name;
  }
  return folder + L"\\" + name;
}

using FolderId = std::pair<unsigned long, std::uint64_t>;  // volume, file index

class Walker {
 public:
  explicit Walker(ScriptFileList& list) : list_(list) {}

  // Lists `folder`; returns the error when it cannot be listed.
  std::optional<FileError> Walk(const std::wstring& folder) {
    const std::string name = Utf8FromWide(folder);
    std::wstring system;
    if (!SystemPathFromUtf8(name, system)) return WindowsError(name, ERROR_INVALID_NAME);
    const HANDLE handle =
        ::CreateFileW(system.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return WindowsError(name, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (known) {
      const FolderId id{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
      if (!visited_.insert(id).second) return std::nullopt;
    }

    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((system + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) return WindowsError(name, error);
    } else {
      try {
        do {
          const std::wstring entry = found.cFileName;
          if (entry == L"." || entry == L"..") continue;
          if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            folders.push_back(entry);
          } else if (IsScriptName(entry)) {
            files.push_back(entry);
          }
        } while (::FindNextFileW(search, &found));
      } catch (...) {
        ::FindClose(search);
        throw;
      }
      const DWORD error = ::GetLastError();
      ::FindClose(search);
      if (error != ERROR_NO_MORE_FILES) return WindowsError(name, error);
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::wstring& file : files)
      list_.files.push_back(Utf8FromWide(Joined(folder, file)));
    for (const std::wstring& sub : folders) {
      if (auto failure = Walk(Joined(folder, sub))) list_.unreadable.push_back(std::move(*failure));
    }
    return std::nullopt;
  }

 private:
  ScriptFileList& list_;
  std::set<FolderId> visited_;
};

}  // namespace

bool HoldsServerTable(const std::string& folder) {
  std::wstring system;
  if (!SystemPathFromUtf8(folder, system)) return false;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(Joined(system, L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  constexpr std::wstring_view kTable = L"spheretables.scp";
  auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
  bool holds = false;
  do {
    const std::wstring_view name = found.cFileName;
    holds = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            std::equal(name.begin(), name.end(), kTable.begin(), kTable.end(),
                       [&](wchar_t c, wchar_t l) { return lower(c) == l; });
  } while (!holds && ::FindNextFileW(search, &found) != 0);
  ::FindClose(search);
  return holds;
}

ScriptFileList ListScriptFiles(const std::string& folder) {
  ScriptFileList list;
  std::wstring wide;
  std::wstring system;
  if (!WideFromUtf8(folder, wide) || !SystemPathFromUtf8(folder, system)) {
    list.error = WindowsError(folder, ERROR_NO_UNICODE_TRANSLATION);
    return list;
  }
  const DWORD attributes = ::GetFileAttributesW(system.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    list.error = WindowsError(folder, ::GetLastError());
    return list;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    list.error = FileError{folder, "Not a directory"};
    return list;
  }
  Walker walker(list);
  list.error = walker.Walk(wide);
  return list;
}

}  // namespace setarmour
