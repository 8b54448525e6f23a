// The program's arguments and messages on Windows: arguments from the
// UTF-16 command line, standard input and output in binary mode, messages
// converted for the console that shows them.

#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <sstream>

#include "cli/Console.h"
#include "suitfile/WindowsText.h"

namespace setarmour {

struct ProgramConsole::Held {
  std::ostringstream text;
};

ProgramConsole::ProgramConsole(int argc, char** argv) : held_(std::make_unique<Held>()) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 1; i < count; ++i) args_.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
  } else {
    args_.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  }
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

ProgramConsole::~ProgramConsole() {
  const std::string text = held_->text.str();
  if (text.empty()) return;
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  std::wstring wide;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
      ::GetConsoleMode(handle, &mode) && WideFromUtf8(text, wide)) {
    DWORD written = 0;
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::ostream& ProgramConsole::err() { return held_->text; }

}  // namespace setarmour
