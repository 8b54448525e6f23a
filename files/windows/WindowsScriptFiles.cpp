// The walk of a shard's script folder on Windows, on the system's own
// listing calls: each folder listed once, known by its volume and file
// index, so that links and junctions back up the tree are not walked
// again. Allocation failures reach the caller as std::bad_alloc.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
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

// The final path of the folder `system` (links and junctions resolved),
// or empty when the system does not tell it.
std::wstring FinalPath(const std::wstring& system) {
  const HANDLE handle =
      ::CreateFileW(system.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring path(1024, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), 1024, FILE_NAME_NORMALIZED);
  if (length >= 1024) {
    path.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(handle, path.data(), length + 1, FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(handle);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return path;
}

// True when the final path `inner` is `outer` or lies below it, letters in
// any case.
bool LiesWithin(std::wstring_view inner, std::wstring_view outer) {
  while (!outer.empty() && (outer.back() == L'\\' || outer.back() == L'/')) outer.remove_suffix(1);
  if (outer.empty() || inner.size() < outer.size()) return false;
  if (::CompareStringOrdinal(inner.data(), static_cast<int>(outer.size()), outer.data(),
                             static_cast<int>(outer.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  return inner.size() == outer.size() || inner[outer.size()] == L'\\' ||
         inner[outer.size()] == L'/';
}

class Walker {
 public:
  Walker(ScriptFileList& list, std::string top_name)
      : list_(list), top_name_(std::move(top_name)) {}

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

    if (top_.empty()) top_ = FinalPath(system);

    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    std::set<std::wstring> linked;  // links and junctions to folders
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
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) linked.insert(entry);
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
      const std::wstring sub_folder = Joined(folder, sub);
      if (linked.count(sub) != 0) {
        // The shard's own layout may link its folders to each other; a link
        // out of it (to "C:\", say) would read the whole machine.
        std::wstring sub_system;
        const std::string sub_name = Utf8FromWide(sub_folder);
        if (!SystemPathFromUtf8(sub_name, sub_system) || top_.empty() ||
            !LiesWithin(FinalPath(sub_system), top_)) {
          list_.unreadable.push_back(
              FileError{sub_name, "a link to a folder outside " + top_name_});
          continue;
        }
      }
      if (auto failure = Walk(sub_folder)) list_.unreadable.push_back(std::move(*failure));
    }
    return std::nullopt;
  }

 private:
  ScriptFileList& list_;
  std::string top_name_;  // the folder walked, as given
  std::wstring top_;      // its final path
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
  Walker walker(list, folder);
  list.error = walker.Walk(wide);
  return list;
}

}  // namespace setarmour
