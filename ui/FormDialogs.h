#pragma once

// The window's modal dialogs and message boxes, behind one interface so
// that tests answer them without a modal window.

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class QAbstractButton;
class QFileDialog;
class QMessageBox;
class QWidget;

namespace setarmour {
class ShardIndex;
}

namespace setarmour::ui {

// What the window keeps for one of its file dialogs.
struct TFileDialogSettings {
  QString Title;
  QString Filter;  // Qt filter text: "Name (*.ext);;Other (*.*)"
  QString InitialDir;
  QString FileName;  // the file chosen when the dialog opens, if any
};

enum class TAnswer { Yes, No, Cancel };

// The answer to the question asked before new suit, open or closing would
// drop changes not yet saved.
enum class TUnsavedAnswer { Save, Discard, Cancel };

// The answer to the question asked before saving a preview that is older
// than the suit: Generate replaces the preview first, SaveAsItIs keeps it.
enum class TStaleAnswer { Generate, SaveAsItIs, Cancel };

// Which answers that question offers besides Cancel: an empty preview is
// never saved as it is over an existing file.
enum class TStaleChoices { GenerateOrAsIs, GenerateOnly };

class TFormDialogs {
 public:
  virtual ~TFormDialogs() = default;

  // Returns the file chosen in the open dialog, or empty when cancelled.
  virtual QString ChooseOpenFile(QWidget* parent, const TFileDialogSettings& settings) = 0;
  // Returns the file chosen in the save dialog, or empty when cancelled.
  virtual QString ChooseSaveFile(QWidget* parent, const TFileDialogSettings& settings) = 0;
  // A plain message with an OK button; `details`, when not empty, behind
  // the box's Show Details button.
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& details) = 0;
  // The list of every keyboard shortcut.
  virtual void ShowShortcuts(QWidget* parent) = 0;
  // The About box, `settings_place` naming where the settings are kept;
  // true when the user chose to reset them.
  virtual bool ShowAbout(QWidget* parent, const QString& settings_place) = 0;
  // A question without icon, buttons Yes, No and Cancel, Yes the default.
  virtual TAnswer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
  // The standard critical box, for files that cannot be read or written.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // The overwrite question when the file holds the set live on the shard:
  // the warning icon, Overwrite the File or Cancel, Cancel the default.
  // Yes or Cancel.
  virtual TAnswer AskOverwriteLiveSet(QWidget* parent, const QString& caption,
                                      const QString& text) = 0;
  // Save, Discard or Cancel, Save the default and Escape cancelling.
  virtual TUnsavedAnswer AskUnsaved(QWidget* parent, const QString& text) = 0;
  // Generate first, save as it is (when `choices` offers it), or Cancel;
  // Generate the default and Escape cancelling.
  virtual TStaleAnswer AskStalePreview(QWidget* parent, const QString& text,
                                       TStaleChoices choices) = 0;
  // The shard's items chosen for the suit, as indexes into index.Items(),
  // or none when cancelled; by default the window's own dialog.
  virtual std::vector<std::size_t> ChooseShardItems(QWidget* parent, const ShardIndex& index);
};

// The real dialogs.
class TQtDialogs final : public TFormDialogs {
 public:
  QString ChooseOpenFile(QWidget* parent, const TFileDialogSettings& settings) override;
  QString ChooseSaveFile(QWidget* parent, const TFileDialogSettings& settings) override;
  void ShowMessage(QWidget* parent, const QString& text, const QString& details) override;
  void ShowShortcuts(QWidget* parent) override;
  bool ShowAbout(QWidget* parent, const QString& settings_place) override;
  TAnswer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  TAnswer AskOverwriteLiveSet(QWidget* parent, const QString& caption,
                              const QString& text) override;
  TUnsavedAnswer AskUnsaved(QWidget* parent, const QString& text) override;
  TStaleAnswer AskStalePreview(QWidget* parent, const QString& text,
                               TStaleChoices choices) override;
};

// The dialogs TQtDialogs runs, built but not shown, so that their settings,
// texts and buttons can be checked. Every button of the boxes has its Alt
// letter, whatever the platform's own captions.
[[nodiscard]] std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent,
                                                          const TFileDialogSettings& settings);
[[nodiscard]] std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent,
                                                          const TFileDialogSettings& settings);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text,
                                                          const QString& details = {});
[[nodiscard]] std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& caption,
                                                           const QString& text);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeLiveSetBox(QWidget* parent, const QString& caption,
                                                          const QString& text);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeUnsavedBox(QWidget* parent, const QString& text);
[[nodiscard]] std::unique_ptr<QMessageBox> MakeStaleBox(QWidget* parent, const QString& text,
                                                        TStaleChoices choices);
// What a click on `button` of a box from MakeStaleBox answers; Cancel for
// anything else, such as the box closed with Escape.
[[nodiscard]] TStaleAnswer StaleAnswerOf(const QMessageBox& box, QAbstractButton* button);

// The title of boxes that have none of their own.
[[nodiscard]] QString ProgramTitle();

}  // namespace setarmour::ui
