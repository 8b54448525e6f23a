#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <csignal>
#include <string>
#include <vector>

#include "SetArmourUnit1.h"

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
#ifdef Q_OS_WIN
  // Windows hands argv over in the ANSI code page, which cannot hold every
  // name; Qt reads the arguments from the UTF-16 command line instead.
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1) form.OpenFile(arguments.at(1));
#else
  // The arguments as bytes, which Qt has taken its own options out of: a
  // file name need not be valid text.
  form.OpenStartupFile(std::vector<std::string>(argv, argv + argc));
#endif
  return QApplication::exec();
}
