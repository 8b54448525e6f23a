/*
 * Builds the window's file dialogs and message boxes, runs them modally and turns the way they
 * were closed into the window's own answers. Each Make function sets up one box or dialog and
 * hands it over unshown; the matching TQtDialogs method makes it, calls exec and reads the result
 * before the object is destroyed. Boxes with only standard buttons are read from exec's return
 * value, those with buttons of their own from the role of the clicked button. Wherever a choice is
 * offered, closing without one counts as cancelling.
 */
#include "FormDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <utility>

#include "help/HelpBoxes.h"
#include "shard/ImportDialog.h"

namespace setarmour::ui {
namespace {

// Holds what the open and save dialogs share; the two callers add only the accept mode.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileDialogSettings& s) {
  auto dialog = std::make_unique<QFileDialog>(parent, s.Title, s.InitialDir);
  dialog->setNameFilter(s.Filter);
  // The commands test existence and ask before overwriting themselves.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  // With no name given, nothing is preselected and the dialog just starts in its folder.
  if (!s.FileName.isEmpty()) dialog->selectFile(s.FileName);
  return dialog;
}

// The standard buttons' captions with their Alt letters, which some
// platforms leave out.
void GiveLetters(QMessageBox& box) {
  const std::array<std::pair<QMessageBox::StandardButton, const char*>, 6> captions = {{
      {QMessageBox::Ok, "&OK"},
      {QMessageBox::Yes, "&Yes"},
      {QMessageBox::No, "&No"},
      {QMessageBox::Cancel, "&Cancel"},
      {QMessageBox::Save, "&Save"},
      {QMessageBox::Discard, "&Discard"},
  }};
  // A button the box does not have comes back null and is skipped, so one table serves every box.
  // Only buttons already added are found, so this has to run after the last standard button is in
  // place.
  for (const auto& [which, caption] : captions) {
    if (QAbstractButton* button = box.button(which)) button->setText(QLatin1String(caption));
  }
}

// Cancelling and an empty selection both give an empty string, so callers have a single case to
// test. The file mode allows one file at most, hence the first entry is the whole choice.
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

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text,
                                            const QString& details) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, ProgramTitle(), text,
                                           QMessageBox::Ok, parent);
  // Left to itself, Qt guesses the format and would render a text that looks like HTML; file names
  // and the like must appear exactly as passed in.
  box->setTextFormat(Qt::PlainText);
  if (!details.isEmpty()) box->setDetailedText(details);
  GiveLetters(*box);
  return box;
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& caption,
                                             const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, caption, text,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                           parent);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Yes);
  // Escape or the title bar's close button then counts as Cancel, never as a No.
  box->setEscapeButton(QMessageBox::Cancel);
  GiveLetters(*box);
  return box;
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, ProgramTitle(), text,
                                           QMessageBox::Ok, parent);
  GiveLetters(*box);
  return box;
}

std::unique_ptr<QMessageBox> MakeLiveSetBox(QWidget* parent, const QString& caption,
                                            const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, caption, text, QMessageBox::Cancel,
                                           parent);
  box->setTextFormat(Qt::PlainText);
  box->addButton(QStringLiteral("&Overwrite the File"), QMessageBox::AcceptRole);
  // Enter pressed without reading leaves the file alone; overwriting takes a deliberate choice.
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  GiveLetters(*box);
  return box;
}

std::unique_ptr<QMessageBox> MakeUnsavedBox(QWidget* parent, const QString& text) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Warning, ProgramTitle(), text,
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  GiveLetters(*box);
  return box;
}

std::unique_ptr<QMessageBox> MakeStaleBox(QWidget* parent, const QString& text,
                                          TStaleChoices choices) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, ProgramTitle(), text,
                                           QMessageBox::NoButton, parent);
  box->setTextFormat(Qt::PlainText);
  // The pointer is kept because a button with its own caption has no standard value by which to
  // make it the default. Its role is what StaleAnswerOf recognises later.
  QPushButton* generate =
      box->addButton(QStringLiteral("&Generate, then Save"), QMessageBox::AcceptRole);
  // With GenerateOnly the box has just Generate and Cancel, so no button carries ActionRole and
  // SaveAsItIs cannot be answered.
  if (choices == TStaleChoices::GenerateOrAsIs) {
    box->addButton(QStringLiteral("Save &As It Is"), QMessageBox::ActionRole);
  }
  box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(generate);
  box->setEscapeButton(QMessageBox::Cancel);
  GiveLetters(*box);
  return box;
}

// Goes by role, not caption, so the captions may change freely but the roles must match those
// given in MakeStaleBox. Cancel has the reject role and falls to the default case.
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
  // The temporary dialog lives until the end of this statement, so Run has copied the file name
  // out before it is deleted.
  return Run(*MakeOpenDialog(parent, settings));
}

QString TQtDialogs::ChooseSaveFile(QWidget* parent, const TFileDialogSettings& settings) {
  return Run(*MakeSaveDialog(parent, settings));
}

// Defined on the base class, so an implementation that does not override it, as TQtDialogs does
// not, gets this dialog.
std::vector<std::size_t> TFormDialogs::ChooseShardItems(QWidget* parent, const ShardIndex& index) {
  TImportDialog dialog(index, parent);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& details) {
  MakeMessageBox(parent, text, details)->exec();
}

void TQtDialogs::ShowShortcuts(QWidget* parent) { MakeShortcutsBox(parent)->exec(); }

bool TQtDialogs::ShowAbout(QWidget* parent, const QString& settings_place) {
  const std::unique_ptr<QMessageBox> box = MakeAboutBox(parent, settings_place);
  box->exec();
  QAbstractButton* clicked = box->clickedButton();
  // Only a button with the reset role asks for a reset; any other way of closing the box,
  // including no button at all, gives false.
  return clicked && box->buttonRole(clicked) == QMessageBox::ResetRole;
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
  MakeErrorBox(parent, text)->exec();
}

TAnswer TQtDialogs::AskOverwriteLiveSet(QWidget* parent, const QString& caption,
                                        const QString& text) {
  const std::unique_ptr<QMessageBox> box = MakeLiveSetBox(parent, caption, text);
  box->exec();
  QAbstractButton* clicked = box->clickedButton();
  // The overwrite button has no standard value that exec could return, so its role is tested
  // instead. A null button or Cancel leads to TAnswer::Cancel, and No is never returned.
  return clicked && box->buttonRole(clicked) == QMessageBox::AcceptRole ? TAnswer::Yes
                                                                        : TAnswer::Cancel;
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
