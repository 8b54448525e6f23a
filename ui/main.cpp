// The window program setarmour: the application, the user's settings, and
// the file named at start-up.

#include <QApplication>
#include <QIcon>
#include <QSettings>

#include "SetArmourUnit1.h"
#include "files/SuitFile.h"
#include "text/FileNames.h"

int main(int argc, char* argv[]) {
  // A pipe whose reader stops, or a file past the size limit, fails the
  // save with its reason instead of ending the window and its unsaved suit.
  setarmour::ReportWriteSignalsAsErrors();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SetArmour"));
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
  form.show();
  // `setarmour FILE` starts with FILE opened, after the window shows, so
  // that "Invalid Filename" stands over it.
  form.OpenStartupFile(setarmour::ui::ProgramArguments(argc, argv));
  return QApplication::exec();
}
