// Takes the README's pictures of the window from the program itself:
//   setarmour-screenshot SUIT FOLDER
// opens the saved script SUIT as the open button does, runs Generate and
// saves the suit page as FOLDER/window.png, the Generate page as
// FOLDER/window-generate.png and the findings page as
// FOLDER/window-findings.png. Runs on Qt's offscreen platform unless
// another one is chosen.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>

#include "SetArmourUnit1.h"

namespace {

bool Save(QWidget& window, const QString& path) {
  if (window.grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "setarmour-screenshot: cannot write %s\n",
               qPrintable(QDir::toNativeSeparators(path)));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: setarmour-screenshot SUIT FOLDER\n");
    return 2;
  }
  TSetArmourForm form;
  form.show();
  form.OpenFile(arguments.at(1));
  form.BitBtn2Click();
  const QDir folder(arguments.at(2));
  QApplication::processEvents();
  if (!Save(form, folder.filePath(QStringLiteral("window.png")))) return 2;
  form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet5);
  QApplication::processEvents();
  if (!Save(form, folder.filePath(QStringLiteral("window-generate.png")))) {
    return 2;
  }
  form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet6);
  QApplication::processEvents();
  if (!Save(form, folder.filePath(QStringLiteral("window-findings.png")))) {
    return 2;
  }
  return 0;
}
