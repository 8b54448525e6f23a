// The window program setarmour: the application, the user's settings, and
// the file named at start-up; --version and --help print to the console
// and end.

#include <QApplication>
#include <QIcon>
#include <QSettings>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "SetArmourUnit1.h"
#include "files/SuitFile.h"
#include "help/HelpBoxes.h"
#include "proof/ServerTrial.h"
#include "text/FileNames.h"

namespace {

// Writes `text` (ASCII) to standard output. On Windows the window program
// has no console of its own: without an output handed to it, it writes to
// the console it was started from, if any.
void PrintOut(const QString& text) {
  const std::string bytes = text.toStdString();
#ifdef _WIN32
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  bool attached = false;
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    out = attached ? ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr)
                   : INVALID_HANDLE_VALUE;
  }
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (attached) ::CloseHandle(out);
  }
  if (attached) ::FreeConsole();
#else
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  // The options are ASCII in any encoding, and need no application.
  if (argc == 2) {
    const std::string option = argv[1];
    if (option == "--version" || option == "--help") {
      PrintOut(option == "--version" ? setarmour::ui::VersionText() : setarmour::ui::HelpText());
      return 0;
    }
  }
  // A pipe whose reader stops, or a file past the size limit, fails the
  // save with its reason instead of ending the window and its unsaved suit.
  setarmour::ReportWriteSignalsAsErrors();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SetArmour"));
  QApplication::setApplicationVersion(setarmour::ui::ProgramVersion());
  QApplication::setOrganizationName(QStringLiteral("SetArmour"));
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("setarmour"));
  TSetArmourForm form;
  QApplication::setWindowIcon(form.windowIcon());
  // The user's own settings: where the window stood when last closed, the
  // last folder and the recent files.
  QSettings settings;
  form.RememberPlaceIn(settings);
  form.RememberFilesIn(settings);
  // "Try in the Server", and the shard's server folder it uses.
  setarmour::ui::TServerTrial trial(form);
  trial.RememberIn(settings);
  form.show();
  // The game client's folder, when the settings or the usual places give
  // one, once the window shows.
  form.RememberClientIn(settings);
  // `setarmour FILE` starts with FILE opened, after the window shows, so
  // that "Invalid Filename" stands over it.
  form.OpenStartupFile(setarmour::ui::ProgramArguments(argc, argv));
  return QApplication::exec();
}
