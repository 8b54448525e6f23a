// The program's arguments and standard error on Windows: arguments from the
// UTF-16 command line, the standard streams in binary mode, messages
// converted for the console that shows them.

#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <new>

#include "cli/Console.h"
#include "files/windows/WindowsText.h"

namespace setarmour {

std::vector<std::string> StartProgram(int argc, char** argv) {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);

  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
  } else if (argc > 1) {
    args.assign(argv + 1, argv + argc);
  }
  return args;
}

void WriteStandardError(std::string_view text) {
  if (text.empty()) return;
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
    // Without the memory to convert, the bytes go as they are.
    try {
      std::wstring wide;
      if (WideFromUtf8(text, wide)) {
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
      }
    } catch (const std::bad_alloc&) {
    }
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace setarmour
