#include "FormDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "shard/ImportDialog.h"

namespace setarmour::ui {
namespace {

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileDialogSettings& s) {
  auto dialog = std::make_unique<QFileDialog>(parent, s.Title, s.InitialDir);
  dialog->setNameFilter(s.Filter);
  // The commands test existence and ask before overwriting themselves.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!s.FileName.isEmpty()) dialog->selectFile(s.FileName);
  return dialog;
}

QString Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

}  // namespace

QString ProgramTitle() { return QStringLiteral("SetArmour"); }

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const TFileDialogSettings& s) {
  auto dialog = MakeFileDialog(parent, s);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const TFileDialogSettings& s) {
  auto dialog = MakeFileDialog(parent, s);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  return dialog;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, ProgramTitle(), text,
                                           QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  return box;
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& caption,
                                             const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, caption, text,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                           parent);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

std::unique_ptr<QMessageBox> MakeUnsavedBox(QWidget* parent, const QString& text) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Warning, ProgramTitle(), text,
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

std::unique_ptr<QMessageBox> MakeStaleBox(QWidget* parent, const QString& text,
                                          TStaleChoices choices) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, ProgramTitle(), text,
                                           QMessageBox::NoButton, parent);
  box->setTextFormat(Qt::PlainText);
  QPushButton* generate =
      box->addButton(QStringLiteral("&Generate, then Save"), QMessageBox::AcceptRole);
  if (choices == TStaleChoices::GenerateOrAsIs) {
    box->addButton(QStringLiteral("Save &As It Is"), QMessageBox::ActionRole);
  }
  box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(generate);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

TStaleAnswer StaleAnswerOf(const QMessageBox& box, QAbstractButton* button) {
  if (!button) return TStaleAnswer::Cancel;
  switch (box.buttonRole(button)) {
    case QMessageBox::AcceptRole:
      return TStaleAnswer::Generate;
    case QMessageBox::ActionRole:
      return TStaleAnswer::SaveAsItIs;
    default:
      return TStaleAnswer::Cancel;
  }
}

QString TQtDialogs::ChooseOpenFile(QWidget* parent, const TFileDialogSettings& settings) {
  return Run(*MakeOpenDialog(parent, settings));
}

QString TQtDialogs::ChooseSaveFile(QWidget* parent, const TFileDialogSettings& settings) {
  return Run(*MakeSaveDialog(parent, settings));
}

std::vector<std::size_t> TFormDialogs::ChooseShardItems(QWidget* parent, const ShardIndex& index) {
  TImportDialog dialog(index, parent);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text) {
  MakeMessageBox(parent, text)->exec();
}

TAnswer TQtDialogs::AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) {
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

TUnsavedAnswer TQtDialogs::AskUnsaved(QWidget* parent, const QString& text) {
  switch (MakeUnsavedBox(parent, text)->exec()) {
    case QMessageBox::Save:
      return TUnsavedAnswer::Save;
    case QMessageBox::Discard:
      return TUnsavedAnswer::Discard;
    default:
      return TUnsavedAnswer::Cancel;
  }
}

TStaleAnswer TQtDialogs::AskStalePreview(QWidget* parent, const QString& text,
                                         TStaleChoices choices) {
  const std::unique_ptr<QMessageBox> box = MakeStaleBox(parent, text, choices);
  box->exec();
  return StaleAnswerOf(*box, box->clickedButton());
}

}  // namespace setarmour::ui
