#pragma once

// "Put on the Shard": the previewed script saved into the shard's script
// folder and its line added to spheretables.scp where none loads it yet,
// after a question that shows the script's file, the exact line and the
// table it goes into. The command is on the shard's menu of the top panel
// and on Ctrl+Shift+P.

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/ShardPlacement.h"
#include "unsaved/SaveQuestions.h"

class QLabel;
class QPushButton;
class QRect;
class QSettings;
class QToolButton;

namespace setarmour::ui {

class TFormDialogs;

// The question's text for `plan`: where the script goes and whether it
// replaces a file there, then the line added to spheretables.scp and its
// number, or the line that loads the script already, or why it cannot be
// put there.
[[nodiscard]] QString PlacementQuestion(const ShardPlacement& plan);

// What the server does with the script once it is there, as measured in
// it: a file newly listed, or new in a listed folder, is loaded only when
// the server starts again, since its resync reads only files it loaded
// before; a listed file that was replaced is read again by a resync where
// the server loaded it at its start.
[[nodiscard]] QString RestartAdvice(const ShardPlacement& plan);

// The box after the writes: what was written, and what was not.
[[nodiscard]] QString PlacedReport(const ShardPlacement& plan, const PlacementResult& result);

// The question before anything is written. "Change the File..." asks for
// another file of the shard's script folder and shows the question again
// for it; "Put on the Shard" is offered only where the script can go.
class TPlacementDialog : public QDialog {
  Q_OBJECT
 public:
  // Asks about `plan`; `choose` returns the plan for another file, or
  // nothing when the user cancelled or the file was refused (and told).
  using TChoose = std::function<std::optional<ShardPlacement>()>;
  TPlacementDialog(ShardPlacement plan, TChoose choose, QWidget* parent);

  [[nodiscard]] const ShardPlacement& Plan() const { return plan_; }
  [[nodiscard]] QString Text() const;
  [[nodiscard]] QPushButton* PutButton() const { return put_; }
  [[nodiscard]] QPushButton* ChangeButton() const { return change_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

 private:
  void Show();
  void Change();

  ShardPlacement plan_;
  TChoose choose_;
  QLabel* text_;
  QPushButton* put_;
  QPushButton* change_;
  QPushButton* cancel_;
};

// What the command needs of the window.
struct TPlacementSteps {
  // The save's questions (a stale preview, then `choose` in place of the
  // save dialog, a refused target, the overwrite questions) with the
  // window's steps; the choice, or nothing when one was cancelled.
  std::function<std::optional<TSaveChoice>(std::function<QString()> choose)> ask;
  // Generate, when the preview is empty; false when it wrote none.
  std::function<bool()> fill_preview;
  // The file the window works on, as the engine names it; empty for none.
  std::function<std::string()> file;
  // The suit's name, for the file's default name.
  std::function<QString()> suit_name;
  // The window now works on `path`, which holds the preview.
  std::function<void(const TSaveChoice& choice)> saved;
  std::function<void(const QString& text)> status;
  // The system call the saves write with; nullptr is the real one.
  std::function<WriteCall()> write_call;
  // The window's dialogs and boxes, and its settings (null until it has
  // some), which keep the script folder chosen.
  std::function<TFormDialogs&()> dialogs;
  std::function<QSettings*()> settings;
};

class TShardPlacement : public QObject {
  Q_OBJECT
 public:
  // Adds the shard's menu to `panel` at `place`, with its entries, and the
  // key Ctrl+Shift+P to `window`, which outlives this.
  TShardPlacement(QWidget& window, QWidget& panel, const QRect& place, TPlacementSteps steps);
  // Replaces the dialogs of the command (tests): the folder dialog, the
  // save dialog inside the shard's script folder (given the folder and the
  // file it starts at), and the question, which returns true for "Put on
  // the Shard".
  void UseFolderChooser(std::function<QString()> choose);
  void UseFileChooser(std::function<QString(const QString& folder, const QString& file)> choose);
  void UseQuestion(std::function<bool(TPlacementDialog& dialog)> ask);

  [[nodiscard]] QToolButton* MenuButton() const { return button_; }
  // The script folder chosen by the user, as the settings keep it; empty
  // until chosen.
  [[nodiscard]] QString ChosenFolder() const;

 public slots:
  // Puts the previewed script on the shard.
  void PutOnShard();
  // Asks for the shard's script folder.
  void ChooseFolder();

 private:
  // The script folder in use: the one of the file worked on, else the one
  // chosen, else asked for; empty when cancelled.
  [[nodiscard]] std::string ScriptFolder();
  // The plan for the file `chosen` of the save dialog inside `folder`, or
  // nothing (told) when it is outside it.
  [[nodiscard]] std::optional<ShardPlacement> PlanFor(const std::string& folder,
                                                      const QString& chosen);
  // The question, with "Change the File..." choosing inside `folder`.
  [[nodiscard]] std::optional<ShardPlacement> Ask(const std::string& folder, ShardPlacement plan);
  void Write(const ShardPlacement& plan, const TSaveChoice& choice);

  [[nodiscard]] TFormDialogs& Dialogs() const { return steps_.dialogs(); }

  QWidget& window_;
  TPlacementSteps steps_;
  QToolButton* button_ = nullptr;
  // The folder chosen, where the window has no settings.
  QString folder_;
  std::function<QString()> choose_folder_;
  std::function<QString(const QString&, const QString&)> choose_file_;
  std::function<bool(TPlacementDialog&)> ask_;
};

}  // namespace setarmour::ui
