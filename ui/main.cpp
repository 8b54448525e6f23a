#include <QApplication>
#include <QIcon>

#include "SetArmourUnit1.h"
#include "text/FileNames.h"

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
  form.OpenStartupFile(setarmour::ui::ProgramArguments(argc, argv));
  return QApplication::exec();
}
