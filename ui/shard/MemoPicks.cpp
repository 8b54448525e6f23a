/*
 * Completes the word before a memo's caret from the script folder's names. Key presses reach
 * eventFilter before the memo or the popup, which opens the list, takes an entry or notes a typed
 * "." or "<". The memo's Edited signal then runs Refill, which reads the word afresh, fills the
 * model and shows or hides the popup. Take puts the chosen text in place of the word.
 */
#include "shard/MemoPicks.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formfiles/ScriptFolder.h"
#include "memo/Memo.h"
#include "text/Cp1252.h"

namespace setarmour::ui {

namespace {

// Holds the bare completion, apart from the shown text, which may have a note after it.
constexpr int kTextRole = Qt::UserRole;

bool IsOpenKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Space && (key.modifiers() & Qt::ControlModifier);
}

}  // namespace

TMemoPicks::TMemoPicks(TMemo* memo, const TScriptFolder* folder, bool triggers)
    : QObject(memo),
      memo_(memo),
      folder_(folder),
      triggers_(triggers),
      completer_(new QCompleter(this)),
      model_(new QStandardItemModel(this)) {
  completer_->setModel(model_);
  // Refill has already picked the entries, so the completer shows the model as it stands and does
  // no matching of its own.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCompletionRole(kTextRole);
  completer_->setMaxVisibleItems(12);
  completer_->setWidget(memo_);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          &TMemoPicks::Take);
  connect(memo_, &TMemo::Edited, this, &TMemoPicks::Edited);
  memo_->installEventFilter(this);
  // Installed after popup() has made the list, so this filter sees the list's keys before the
  // completer's own filter does.
  completer_->popup()->installEventFilter(this);
}

QWidget* TMemoPicks::Popup() const { return completer_->popup(); }

MemoWord TMemoPicks::Word() const {
  const QString& line = memo_->Line(memo_->CaretLine());
  const std::string bytes = EncodeCp1252(line).value_or(std::string());
  // The caret index serves as a byte offset because Cp1252 has one byte for each character.
  return WordBeforeCaret(bytes, static_cast<std::size_t>(memo_->CaretIndex()), triggers_);
}

void TMemoPicks::Edited() {
  // The mark counts for one edit: it is cleared as it is read, so a later edit that no key caused
  // does not open the list.
  const bool opener = std::exchange(typed_opener_, false);
  if (completer_->popup()->isVisible() || opener) Refill(opener);
}

void TMemoPicks::Refill(bool open) {
  QAbstractItemView* popup = completer_->popup();
  const bool showing = popup->isVisible();
  const MemoWord word = Word();
  const QString line = memo_->Line(memo_->CaretLine());
  // What stands from the word's start to the caret: with start 3 and caret 6, the three characters
  // from index 3.
  const QString typed =
      line.mid(static_cast<qsizetype>(word.start), static_cast<qsizetype>(word.caret - word.start));
  // A word that has ended, with nothing that opens one before the caret,
  // closes the list.
  if (!open && typed.isEmpty() && word.opener == 0) {
    popup->hide();
    return;
  }
  // Without the memory for the list, no list shows; typing goes on.
  try {
    const std::vector<Pick>& picks = folder_->Picks(word.kind);
    const std::vector<std::size_t> shown =
        PicksStartingWith(picks, EncodeCp1252(typed).value_or(std::string()), kShown);
    model_->clear();
    for (const std::size_t i : shown) {
      const Pick& pick = picks[i];
      const QString text = DecodeCp1252(pick.text);
      auto* item = new QStandardItem(
          pick.note.empty() ? text : text + QStringLiteral("  ") + DecodeCp1252(pick.note));
      item->setData(text, kTextRole);
      model_->appendRow(item);
    }
  } catch (const std::bad_alloc&) {
    // A half-filled list is emptied, so that the row count below hides the popup.
    model_->clear();
  }
  if (model_->rowCount() == 0 || !(open || showing)) {
    popup->hide();
    return;
  }
  // Room for the widest entry, the scroll bar and the frame on both sides. The clamp below keeps
  // it usable: a wanted width of 90 becomes 160 and one of 700 becomes 480.
  const int wanted = popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() +
                     2 * popup->frameWidth();
  QRect caret = memo_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  caret.setWidth(std::clamp(wanted, 160, 480));
  completer_->complete(caret);
  // Nothing is chosen until the user chooses.
  popup->setCurrentIndex(QModelIndex());
}

void TMemoPicks::Take(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The word is read again, as it may have grown since the list was first opened; the whole of it
  // up to the caret is replaced.
  const MemoWord word = Word();
  // Hidden before the text changes, so that an edit reported by the replacement finds no list
  // showing and does not refill it.
  completer_->popup()->hide();
  memo_->ReplaceInCaretLine(static_cast<int>(word.start), static_cast<int>(word.caret),
                            index.data(kTextRole).toString());
}

bool TMemoPicks::ListKey(QKeyEvent& key) {
  QAbstractItemView* popup = completer_->popup();
  const QModelIndex chosen = popup->currentIndex();
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (chosen.isValid()) {
        Take(chosen);
        return true;
      }
      // With nothing chosen Enter belongs to the memo. The list is hidden first, so when the key
      // comes back through eventFilter it is not taken for a list key again.
      popup->hide();
      QCoreApplication::sendEvent(memo_, &key);
      return true;
    case Qt::Key_Tab:
      if (key.modifiers() != Qt::NoModifier) return false;
      // The first entry exists, as Refill hides the list when it has no rows.
      Take(chosen.isValid() ? chosen : popup->model()->index(0, 0));
      return true;
    default:
      return false;
  }
}

bool TMemoPicks::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == completer_->popup() && completer_->popup()->isVisible()) {
    // Swallowed, since the list is open already.
    if (IsOpenKey(*key)) return true;
    if (ListKey(*key)) return true;
  }
  if (watched == memo_ || watched == completer_->popup()) {
    if (IsOpenKey(*key)) {
      Refill(true);
      return true;
    }
    // Set anew at each key that gets here, so a "." that changed nothing is forgotten at the next
    // key. The popup's keys count too, because typing arrives there while the list shows.
    typed_opener_ = key->text() == QStringLiteral(".") || key->text() == QStringLiteral("<");
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace setarmour::ui
