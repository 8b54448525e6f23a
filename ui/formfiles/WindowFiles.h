#pragma once

// The file the window works on: the title that names it, the folder and
// name each file dialog starts at, and the recent files the open button
// offers, kept across runs through the file history.

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "FormDialogs.h"
#include "files/SuitFile.h"
#include "formfiles/FileHistory.h"

class QMenu;
class QSettings;
class QToolButton;
class QWidget;

namespace setarmour::ui {

class TWindowFiles {
 public:
  // `window` is titled after the file and holds the menu of recent files;
  // `open` opens a file chosen there, as the open dialog's choice opens.
  // `window` outlives this. Every connection made here has `window` as its
  // receiver, so that a window disconnecting its children from itself as
  // it goes ends them before this is gone.
  TWindowFiles(QWidget& window, std::function<void(const QString&)> open);

  // Keeps the last folder and the recent files in `settings` from now on,
  // which must outlive this; until then no files are remembered.
  void UseSettings(QSettings& settings) { history_.UseSettings(settings); }

  // A narrow arrow on `panel`, just right of `open_button`, drops the menu
  // of recent files down; it is also `open_button`'s context menu.
  void BindRecentMenu(QWidget& panel, QWidget& open_button);

  // `path`, as the engine names it, was opened or saved: the title names
  // it, the save dialog starts at it, and the recent files and the last
  // folder keep it.
  void SetFile(const std::string& path);
  // The file last opened or saved, as the engine names it; empty for a
  // suit in no file.
  [[nodiscard]] const std::string& File() const { return file_; }
  // True when `path` is the file last opened or saved and it has changed
  // on disk since (another program wrote or replaced it).
  [[nodiscard]] bool ChangedOnDisk(const std::string& path) const;
  // The suit is in no file, as a new suit is: the title is the program's
  // caption and the save dialog suggests a name from the suit name.
  void ClearFile();
  // The title: the file's name and the program, or the program's caption
  // for a suit in no file; "[*]" where Qt marks unsaved changes.
  void ShowTitle();

  // The engine's name for `chosen`, a name the save dialog gave. Where it
  // names the file last opened or saved, or a file in its folder, that
  // file's own bytes are kept: a name that is no valid text in the
  // system's encoding shows in the dialog with replacement characters,
  // which would otherwise name another file.
  [[nodiscard]] std::string EngineNameOf(const QString& chosen) const;

  // `dialog` as the open dialog opens now: in the last folder where it
  // still exists, otherwise the default script folder, with no file.
  void PrepareOpenDialog(TFileDialogSettings& dialog);
  // `dialog` as the save dialog opens now: at the file last opened or
  // saved; for a suit in no file, in the open dialog's folder with the
  // name SuggestedFileName makes of `suit_name`.
  void PrepareSaveDialog(TFileDialogSettings& dialog, const QString& suit_name);

 private:
  // The menu's actions, one per recent file, made as it opens.
  void FillRecentMenu();
  // The last folder where it still exists, otherwise the default.
  [[nodiscard]] QString StartFolder();

  QWidget& window_;
  std::function<void(const QString&)> open_;
  TFileHistory history_;
  // The file last opened or saved, as the engine names it; empty for a
  // suit in no file.
  std::string file_;
  // file_ as it was then, where it could be found.
  std::optional<FileStamp> stamp_;
  QMenu* recent_menu_ = nullptr;
  QToolButton* recent_button_ = nullptr;  // drops down recent_menu_
};

}  // namespace setarmour::ui
