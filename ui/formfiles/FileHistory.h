#pragma once

// The files the user works on, kept across runs in the program's settings:
// the folder the file dialogs start in and the recent files the open
// button offers. No widget: the window asks and tells.

#include <QString>
#include <QStringList>

class QSettings;

namespace setarmour::ui {

class TFileHistory {
 public:
  // The most recent files kept.
  static constexpr int kMostRecent = 8;

  // Keeps the history in `settings` from now on, which must outlive this
  // or be replaced again; until then nothing is kept, and the history is
  // empty.
  void UseSettings(QSettings& settings) { settings_ = &settings; }

  // The folder of the file last opened or saved, or empty.
  [[nodiscard]] QString LastFolder();
  // The files last opened or saved, the newest first, each once.
  [[nodiscard]] QStringList RecentFiles();
  // `file`, an absolute path, was opened or saved: it comes first among
  // the recent files and its folder is the last folder.
  void Remember(const QString& file);
  // `file` no longer opens: it leaves the recent files.
  void Forget(const QString& file);

 private:
  QSettings* settings_ = nullptr;
};

// Where the file dialogs start with no history: the shard's script folder
// "c:\sphere\scripts" where it exists, otherwise the home folder.
[[nodiscard]] QString DefaultScriptFolder();

// The file name Save suggests for a suit named `suit_name`: the name
// trimmed, blanks made underscores as the script's own names are, without
// the characters no file name may hold, and ".scp"; "suit.scp" when
// nothing is left.
//   "Dark Plate" -> "Dark_Plate.scp";  " a/b? " -> "ab.scp"
[[nodiscard]] QString SuggestedFileName(const QString& suit_name);

}  // namespace setarmour::ui
