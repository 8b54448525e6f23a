#pragma once

// The window's modal dialogs and message boxes, behind one interface so
// that tests answer them without a modal window.

#include <QString>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace setarmour::ui {

// What the window keeps for one of its file dialogs.
struct TFileDialogSettings {
  QString Title;
  QString Filter;      // Qt filter text: "Name (*.ext);;Other (*.*)"
  QString InitialDir;
};

enum class TAnswer { Yes, No, Cancel };

class TFormDialogs {
 public:
  virtual ~TFormDialogs() = default;

  // Returns the file chosen in the open dialog, or empty when cancelled.
  virtual QString ChooseOpenFile(QWidget* parent,
                                 const TFileDialogSettings& settings) = 0;
  // Returns the file chosen in the save dialog, or empty when cancelled.
  virtual QString ChooseSaveFile(QWidget* parent,
                                 const TFileDialogSettings& settings) = 0;
  // A plain message with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // A question without icon, buttons Yes, No and Cancel, Yes the default.
  virtual TAnswer AskYesNoCancel(QWidget* parent, const QString& caption,
                                 const QString& text) = 0;
  // The standard critical box, for files that cannot be read or written.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

// The real dialogs.
class TQtDialogs final : public TFormDialogs {
 public:
  QString ChooseOpenFile(QWidget* parent,
                         const TFileDialogSettings& settings) override;
  QString ChooseSaveFile(QWidget* parent,
                         const TFileDialogSettings& settings) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  TAnswer AskYesNoCancel(QWidget* parent, const QString& caption,
                         const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
};

// The dialogs TQtDialogs runs, built but not shown, so that their settings,
// texts and buttons can be checked.
[[nodiscard]] std::unique_ptr<QFileDialog> MakeOpenDialog(
    QWidget* parent, const TFileDialogSettings& settings);
[[nodiscard]] std::unique_ptr<QFileDialog> MakeSaveDialog(
    QWidget* parent, const TFileDialogSettings& settings);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent,
                                                          const QString& text);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeQuestionBox(
    QWidget* parent, const QString& caption, const QString& text);

// The title of boxes that have none of their own.
[[nodiscard]] QString ProgramTitle();

}  // namespace setarmour::ui
