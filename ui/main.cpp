#include <QApplication>
#include <QIcon>

#include <csignal>

#include "SetArmourUnit1.h"
#include "text/FileNames.h"

int main(int argc, char* argv[]) {
#ifndef Q_OS_WIN
  // A pipe whose reader stops, or a file past the size limit, fails the
  // save with its reason instead of ending the window and its unsaved suit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SetArmour"));
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("setarmour"));
  TSetArmourForm form;
  QApplication::setWindowIcon(form.windowIcon());
  form.show();
  // `setarmour FILE` starts with FILE opened, after the window shows, so
  // that "Invalid Filename" stands over it.
  form.OpenStartupFile(setarmour::ui::ProgramArguments(argc, argv));
  return QApplication::exec();
}
