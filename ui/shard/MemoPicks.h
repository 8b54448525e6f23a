#pragma once

// Completion in a memo: the server's verbs and properties, the shard's
// functions, defined names, skills and items, and in the memo of extra
// triggers the item triggers after "ON=@". Ctrl+Space opens the list at
// the caret; it opens by itself when "." or "<" is typed, and follows the
// word as the user types on. Up and Down choose; Enter takes the chosen
// entry (with none chosen it breaks the line as ever); Tab takes the
// chosen entry or else the first; a click takes an entry; Escape closes
// the list. Every other key types on.

#include <QObject>

#include <cstddef>

#include "checks/MemoCompletion.h"

class QCompleter;
class QKeyEvent;
class QModelIndex;
class QStandardItemModel;

namespace setarmour::ui {

class TMemo;
class TScriptFolder;

class TMemoPicks : public QObject {
  Q_OBJECT
 public:
  // Completes words in `memo` from `folder`'s names; `triggers` for the
  // memo whose lines are whole triggers.
  TMemoPicks(TMemo* memo, const TScriptFolder* folder, bool triggers);

  // The list's popup, for tests.
  [[nodiscard]] QWidget* Popup() const;

  // The most entries a list shows.
  static constexpr std::size_t kShown = 200;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The word before the caret, in the caret's line.
  [[nodiscard]] MemoWord Word() const;
  // Fills the list with what completes the word before the caret; shows
  // it when `open`, keeps it while it shows, hides it when nothing fits.
  void Refill(bool open);
  void Edited();
  void Take(const QModelIndex& index);
  // Handles a key pressed while the list shows; true when it is used up.
  bool ListKey(QKeyEvent& key);

  TMemo* memo_;
  const TScriptFolder* folder_;
  bool triggers_;
  QCompleter* completer_;
  QStandardItemModel* model_;
  bool typed_opener_ = false;  // the key just typed was "." or "<"
};

}  // namespace setarmour::ui
