#include "ui/FormDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace setarmour::ui {
namespace {

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent,
                                            const TFileDialogSettings& s) {
  auto dialog = std::make_unique<QFileDialog>(parent, s.Title, s.InitialDir);
  dialog->setNameFilter(s.Filter);
  // The commands test existence and ask before overwriting themselves.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  return dialog;
}

QString Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

}  // namespace

QString ProgramTitle() { return QStringLiteral("SetArmour"); }

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent,
                                            const TFileDialogSettings& s) {
  auto dialog = MakeFileDialog(parent, s);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent,
                                            const TFileDialogSettings& s) {
  auto dialog = MakeFileDialog(parent, s);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  return dialog;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent,
                                            const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, ProgramTitle(),
                                           text, QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  return box;
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent,
                                             const QString& caption,
                                             const QString& text) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::NoIcon, caption, text,
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

QString TQtDialogs::ChooseOpenFile(QWidget* parent,
                                   const TFileDialogSettings& settings) {
  return Run(*MakeOpenDialog(parent, settings));
}

QString TQtDialogs::ChooseSaveFile(QWidget* parent,
                                   const TFileDialogSettings& settings) {
  return Run(*MakeSaveDialog(parent, settings));
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text) {
  MakeMessageBox(parent, text)->exec();
}

TAnswer TQtDialogs::AskYesNoCancel(QWidget* parent, const QString& caption,
                                   const QString& text) {
  switch (MakeQuestionBox(parent, caption, text)->exec()) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    default:
      return TAnswer::Cancel;
  }
}

void TQtDialogs::ShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, ProgramTitle(), text);
}

}  // namespace setarmour::ui
