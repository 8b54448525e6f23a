// Conversions between UTF-8 and UTF-16 and the system's error texts, on
// Windows.

#include "files/windows/WindowsText.h"

#include <windows.h>

#include <climits>

namespace setarmour {

bool WideFromUtf8(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  // The system call takes the length as an int, so a larger size would not survive the cast below.
  if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const int size = static_cast<int>(utf8.size());
  // Without an output buffer the call only measures. The strict flag makes malformed UTF-8 give 0
  // here, not replacement characters.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(),
                            length) != length) {
    wide.clear();
    return false;
  }
  return true;
}

bool SystemPathFromUtf8(std::string_view utf8, std::wstring& wide) {
  if (!WideFromUtf8(utf8, wide)) return false;
  // Room for the hidden file a save makes beside the target.
  constexpr std::size_t kRoom = 60;
  // A name of 199 units stays as it is, since 199 + 60 is 259; one of 200 reaches 260 and is
  // rewritten.
  if (wide.size() + kRoom < MAX_PATH) return true;
  if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return true;
  // The system takes a "\\?\" name literally, so relative parts and forward slashes must be
  // resolved before the prefix goes on. This size counts the closing NUL.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return true;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // On success the length leaves out the NUL and so is below `size`. Otherwise the plain converted
  // name is kept, still with true.
  if (length == 0 || length >= size) return true;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) {
    // The share's own two backslashes are dropped: "\\srv\a" becomes "\\?\UNC\srv\a".
    wide = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    wide = L"\\\\?\\" + full;
  }
  return true;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string utf8;
  if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) {
    return utf8;
  }
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return utf8;
  utf8.resize(static_cast<std::size_t>(length));
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string WindowsErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring_view text;
  if (length > 0 && buffer != nullptr) text = std::wstring_view(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.remove_suffix(1);
  }
  // `text` points into the system's buffer, so it is converted before that is freed.
  std::string result = Utf8FromWide(text);
  if (buffer != nullptr) ::LocalFree(buffer);
  if (result.empty()) result = "error " + std::to_string(code);
  return result;
}

}  // namespace setarmour
