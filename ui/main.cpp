#include <QApplication>
#include <QIcon>

#include <string>
#include <vector>

#include "ui/SetArmourUnit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SetArmour"));
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("setarmour"));
  TSetArmourForm form;
  QApplication::setWindowIcon(form.windowIcon());
  form.show();
  // `setarmour FILE` starts with FILE opened, after the window shows, so
  // that "Invalid Filename" stands over it.
  // The arguments as bytes, which Qt has taken its own options out of: a
  // file name need not be valid text.
  form.OpenStartupFile(std::vector<std::string>(argv, argv + argc));
  return QApplication::exec();
}
