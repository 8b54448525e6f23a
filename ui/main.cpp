#include <QApplication>

#include "ui/SetArmourUnit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("SetArmour"));
  TSetArmourForm form;
  SetArmourForm = &form;
  form.show();
  const int status = QApplication::exec();
  SetArmourForm = nullptr;
  return status;
}
