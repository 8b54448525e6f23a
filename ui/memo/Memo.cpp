// The memo's commands and keys: its text store driven by the keyboard, the
// clipboard and drops; input methods, focus and timers are in MemoInput.cpp.

#include "memo/Memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <new>

#include "fit/TextFit.h"
#include "memo/MemoAccessible.h"
#include "text/FileNames.h"
#include "text/TextGuard.h"

namespace setarmour::ui {
namespace {

bool IsCtrl(Qt::KeyboardModifiers modifiers) { return (modifiers & Qt::ControlModifier) != 0; }

// Keys the memo handles itself, so that a window shortcut on the same key
// does not take them; Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q and F9 are not among
// them.
bool IsMemoKey(const QKeyEvent& event) {
  // Asked before the modifier tests below, which would turn away a platform binding that holds
  // Alt, such as Alt+Backspace for Undo on Windows.
  for (const QKeySequence::StandardKey key :
       {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Copy, QKeySequence::Cut,
        QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord}) {
    if (event.matches(key)) return true;
  }
  if (IsRedoKey(event)) return true;
  // Keys of the numeric keypad carry this flag; left in, it would make the test for other
  // modifiers refuse the keypad's arrows.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  // Alt with a letter is a caption's Alt key, as in the other boxes; Ctrl
  // with it is AltGr typing a character.
  if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier)) return false;
  // Must come before the next test: a character typed with AltGr may arrive with Ctrl and Alt set,
  // which that test refuses.
  if (!TypedText(event).isEmpty()) return true;
  if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) return false;
  // Ctrl+PgUp and Ctrl+PgDn change the window's pages.
  if ((modifiers & Qt::ControlModifier) &&
      (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown)) {
    return false;
  }
  switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      return false;
  }
}

// Whether `head` + `text` + `tail` holds "[#", with which every block
// marker starts; none of them is joined to look.
bool JoinHoldsMarkerStart(QStringView head, QStringView text, QStringView tail) {
  const QLatin1String start("[#");
  if (head.contains(start) || text.contains(start) || tail.contains(start)) return true;
  const auto joins = [](QStringView left, QStringView right) {
    return left.endsWith(QLatin1Char('[')) && right.startsWith(QLatin1Char('#'));
  };
  // With no text between them, head and tail meet: "x[" and "#1" make "x[#1". Otherwise the
  // two-character start can only straddle one of the two seams, so testing each is enough.
  if (text.isEmpty()) return joins(head, tail);
  return joins(head, text) || joins(text, tail);
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Lets Qt merge keys that arrive faster than they are handled, so one key event may carry
  // several characters.
  setAttribute(Qt::WA_KeyCompression);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, QColor(0, 0, 128));
  colours.setColor(QPalette::Text, QColor(255, 255, 0));
  setPalette(colours);
  setFont(FixedWidthFont(11));
  UpdateScrollBars();
  InstallMemoAccessibility();
  ShowNotes();
  // The listener holds `this`; the store is a member of the memo, so it does not outlive the
  // object it calls.
  text_.SetChangeListener([this](const TTextChange& change) { ReportChange(change); });
}

int TMemo::LineCount() const { return text_.LineCount(); }

void TMemo::SetHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  viewport()->update();
}

void TMemo::MoveCaretTo(int line, int column) { MoveCaret(text_.Clamped({line, column}), false); }

void TMemo::ReplaceInCaretLine(int from, int to, const QString& text) {
  const int line = text_.Caret().line;
  ReplaceRange(text_.Clamped({line, from}), text_.Clamped({line, to}), text);
}

void TMemo::MoveCaretToStart() { MoveCaret({}, false); }

void TMemo::MoveCaretToEnd() { MoveCaret(text_.End(), false); }

void TMemo::SelectAll() {
  // The caret takes the far end of the selection, so the view moves to the end of the text.
  SetSelection({}, text_.End());
  OfferSelection();
}

QString TMemo::SelectedText() const { return text_.SelectedText(); }

void TMemo::Insert(const QString& text) {
  // Without the test for empty text, Edit would replace the selection by nothing: pasting from a
  // clipboard that holds no text would delete what is selected.
  if (text.isEmpty() || !Accepts(text)) return;
  Edit(text, false);
}

void TMemo::ReplaceRange(TPos from, TPos to, const QString& text) {
  // Asked before the range is selected, so that a refusal leaves the user's caret and selection as
  // they were.
  if (!Accepts(text, from, to)) return;
  text_.Select(from, to);
  if (text_.Edit(text, false)) {
    AfterTextChange();
  } else {
    // The store reports no change, but Select has already moved the selection; this shows and
    // reports it without emitting Edited.
    MoveCaret(text_.Caret(), true);
  }
}

void TMemo::SetSelection(TPos anchor, TPos caret) {
  // Goes to the store directly, so the caret's stop at the anchor is neither shown nor reported;
  // only the finished selection is.
  text_.MoveCaret(anchor, false);
  MoveCaret(caret, true);
}

void TMemo::ReportChange(const TTextChange& change) {
  // Leaves early so that no offset is worked out and no text copied for an event nobody hears.
  if (!MemoAccessibleListened()) return;
  // Called within an edit, which must not fail half-way: without memory
  // for the event, assistive technology misses this one.
  try {
    const int at = text_.OffsetOf(change.start);
    // One change makes one event: "ab" replaced by "c" is sent as a single update, not as a
    // removal followed by an insertion.
    if (change.removed.isEmpty()) {
      QAccessibleTextInsertEvent event(this, at, change.inserted.toString());
      TellMemoAccessible(event);
    } else if (change.inserted.isEmpty()) {
      QAccessibleTextRemoveEvent event(this, at, change.removed.toString());
      TellMemoAccessible(event);
    } else {
      QAccessibleTextUpdateEvent event(this, at, change.removed.toString(),
                                       change.inserted.toString());
      TellMemoAccessible(event);
    }
  } catch (const std::bad_alloc&) {
  }
}

void TMemo::ReportCaret() {
  if (!MemoAccessibleListened()) return;
  QAccessibleTextCursorEvent caret(this, text_.OffsetOf(text_.Caret()));
  TellMemoAccessible(caret);
  // Plain caret moves send no selection event. When a selection goes away, the flag is still set
  // from the last report, so one more event tells of it; after that the flag is false and moves
  // are quiet again.
  if (!text_.HasSelection() && !reported_selection_) return;
  reported_selection_ = text_.HasSelection();
  QAccessibleTextSelectionEvent selection(this, text_.OffsetOf(text_.SelectionStart()),
                                          text_.OffsetOf(text_.SelectionEnd()));
  TellMemoAccessible(selection);
}

void TMemo::Undo() {
  if (text_.Undo()) AfterTextChange();
}

void TMemo::Redo() {
  if (text_.Redo()) AfterTextChange();
}

void TMemo::AfterTextChange() {
  ReportCaret();
  goal_column_ = -1;
  // The ranges come before the scrolling: a scroll bar clamps its value to its range, so a caret
  // on a line just added at the end might otherwise stay out of view.
  UpdateScrollBars();
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  // Emitted last, when caret, scroll bars and blinking already match the new text, since a slot
  // may read or change the memo.
  emit Edited();
}

void TMemo::Cut() {
  if (!text_.HasSelection()) return;
  Copy();
  Edit(QString(), false);
}

void TMemo::Copy() const {
  // With nothing selected the clipboard keeps what it holds instead of being emptied.
  if (text_.HasSelection()) {
    QGuiApplication::clipboard()->setText(SelectedText());
  }
}

void TMemo::Paste() { Insert(QGuiApplication::clipboard()->text()); }

bool TMemo::Accepts(const QString& text) {
  return Accepts(text, text_.SelectionStart(), text_.SelectionEnd());
}

bool TMemo::Accepts(const QString& text, TPos from, TPos to) {
  QString message = RefusalMessage(text, {});
  if (message.isEmpty() && refuses_markers_) {
    // The lines the text would make where it replaces the range.
    const TPos start = text_.Clamped(std::min(from, to));
    const TPos end = text_.Clamped(std::max(from, to));
    // Head and tail are what stays of the first and last line around the range. Replacing "ab" in
    // "x[ab#y" by nothing leaves "x[" and "#y", which together hold a marker's start though
    // neither does alone.
    const QStringView head = QStringView(text_.Line(start.line)).left(start.column);
    const QStringView tail = QStringView(text_.Line(end.line)).mid(end.column);
    // Joined only where a marker may be: a long paste is not copied.
    if (JoinHoldsMarkerStart(head, text, tail)) {
      // The start alone does not refuse the text: the whole resulting text is judged here, and an
      // empty message lets it in.
      message = MarkerRefusalMessage(head.toString() + text + tail.toString());
    }
  }
  if (message.isEmpty()) return true;
  // The refusal is told here, so callers need only stop when they get false.
  emit Refused(message);
  return false;
}

bool TMemo::CanInsert(const QMimeData* source) const {
  return source != nullptr && source->hasText() && DroppedFile(source).isEmpty();
}

void TMemo::Edit(const QString& text, bool typing) {
  // The text is not checked here; Insert and keyPressEvent ask Accepts before they pass on text
  // that may be refused.
  if (text_.Edit(text, typing)) AfterTextChange();
}

void TMemo::DeleteSelectionOr(TPos other) {
  // A plain delete becomes the deletion of a selection: the stretch between `other` and the caret
  // is selected, then replaced by nothing. An existing selection wins, and `other` is ignored.
  if (!text_.HasSelection()) text_.Select(other, text_.Caret());
  Edit(QString(), false);
}

void TMemo::DeleteSelection() { Edit(QString(), false); }

int TMemo::CaretColumn() const {
  return TMemoText::Columns(text_.Line(text_.Caret().line), text_.Caret().column);
}

void TMemo::MoveCaret(TPos to, bool keep, bool vertical) {
  text_.MoveCaret(to, keep);
  ReportCaret();
  // Any move but an up or down one forgets the goal column, so the next vertical move starts from
  // where the caret then stands.
  if (!vertical) goal_column_ = -1;
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
}

void TMemo::RestartBlink() {
  caret_shown_ = true;
  const int flash = QApplication::cursorFlashTime();
  // The flash time covers a whole cycle, shown and hidden, so the timer runs for half: 1000 ms
  // gives 500 ms each. At zero or less the timer stops and the caret stays shown.
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

QString TMemo::LeaveHint() { return QStringLiteral("Tab types a tab; Ctrl+Tab leaves the box"); }

void TMemo::SetAbout(const QString& about) {
  about_ = about;
  ShowNotes();
}

void TMemo::SetNotes(const QString& notes) {
  if (notes == notes_) return;
  notes_ = notes;
  ShowNotes();
}

void TMemo::ShowNotes() {
  QStringList tip;
  if (!notes_.isEmpty()) tip << notes_;
  tip << LeaveHint();
  // Set before about_ joins the list, so the tooltip holds the notes and the hint, while about_
  // goes only into the accessible description.
  setToolTip(tip.join(QLatin1Char('\n')));
  if (!about_.isEmpty()) tip.prepend(about_);
  setAccessibleDescription(tip.join(QLatin1Char('\n')));
}

bool TMemo::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsMemoKey(*key)) {
      // Accepting the override makes Qt send the key on as an ordinary key press instead of
      // running the shortcut.
      key->accept();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    // Tab types a tab instead of moving the focus; Shift+Tab still moves
    // it, and Ctrl+Tab and Ctrl+Shift+Tab leave the memo.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Taken here because the base class's event handling would use Tab to move the focus before
    // keyPressEvent saw it.
    if (key->key() == Qt::Key_Tab && !modifiers) {
      keyPressEvent(key);
      return true;
    }
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (modifiers & Qt::ControlModifier)) {
      // Shift with Tab may arrive as Backtab or as Tab with the Shift flag; both go backwards, and
      // only Tab without Shift goes forwards.
      focusNextPrevChild(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

bool TMemo::RunCommandKey(const QKeyEvent& event) {
  // A command added here belongs in IsMemoKey too, or a window shortcut on the same key may take
  // it first.
  if (event.matches(QKeySequence::Undo)) {
    Undo();
  } else if (IsRedoKey(event)) {
    Redo();
  } else if (event.matches(QKeySequence::Copy)) {
    Copy();
  } else if (event.matches(QKeySequence::Cut)) {
    Cut();
  } else if (event.matches(QKeySequence::Paste)) {
    Paste();
  } else if (event.matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event.matches(QKeySequence::DeleteStartOfWord)) {
    DeleteSelectionOr(text_.WordLeft(text_.Caret()));
  } else if (event.matches(QKeySequence::DeleteEndOfWord)) {
    DeleteSelectionOr(text_.WordRight(text_.Caret()));
  } else {
    return false;
  }
  // Reached even when the command had nothing to do, so Undo with an empty history still uses up
  // its key.
  return true;
}

void TMemo::MoveVertically(int key, bool shift) {
  const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
  const int step = page ? VisibleLines() : 1;
  // The first vertical move takes the caret's present column, later ones the stored goal: from
  // column 20 through a line of 5 characters, the caret returns to column 20 on the next long
  // line.
  const int goal = goal_column_ >= 0 ? goal_column_ : CaretColumn();
  const int line = text_.Caret().line + (up ? -step : step);
  TPos to;
  if (line < 0) {
    to = {0, 0};
  } else if (line >= LineCount()) {
    to = text_.End();
  } else {
    to = {line, TMemoText::IndexAt(text_.Line(line), goal)};
  }
  if (page) {
    QScrollBar* bar = verticalScrollBar();
    // Scrolled before the caret moves, so that the caret keeps its height in the view where the
    // scroll range allows it.
    bar->setValue(bar->value() + (up ? -step : step));
  }
  MoveCaret(to, shift, true);
  // Kept even when the move ended at the start or end of the text: Up from column 8 of the first
  // line goes to column 0, and Down then aims for column 8 again.
  goal_column_ = goal;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const bool ctrl = IsCtrl(modifiers);
  if (RunCommandKey(*event)) {
    // A text command, done; the selection is offered below as after any key.
  } else if ((modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) &&
             TypedText(*event).isEmpty()) {
    // An ignored key goes on to the parent widget.
    event->ignore();
    return;
  } else {
    switch (event->key()) {
      case Qt::Key_Left:
        if (ctrl) {
          MoveCaret(text_.WordLeft(text_.Caret()), shift);
        } else if (text_.HasSelection() && !shift) {
          // Without Shift the selection only collapses to the side of the arrow: with columns 3 to
          // 7 selected, Left puts the caret at 3 and Right at 7.
          MoveCaret(text_.SelectionStart(), false);
        } else {
          MoveCaret(text_.CharLeft(text_.Caret()), shift);
        }
        break;
      case Qt::Key_Right:
        if (ctrl) {
          MoveCaret(text_.WordRight(text_.Caret()), shift);
        } else if (text_.HasSelection() && !shift) {
          MoveCaret(text_.SelectionEnd(), false);
        } else {
          MoveCaret(text_.CharRight(text_.Caret()), shift);
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        MoveVertically(event->key(), shift);
        break;
      case Qt::Key_Home:
        MoveCaret(ctrl ? TPos{} : TPos{text_.Caret().line, 0}, shift);
        break;
      case Qt::Key_End:
        MoveCaret(ctrl ? text_.End()
                       : TPos{text_.Caret().line,
                              static_cast<int>(text_.Line(text_.Caret().line).size())},
                  shift);
        break;
      case Qt::Key_Backspace:
        DeleteSelectionOr(text_.CharLeft(text_.Caret()));
        break;
      case Qt::Key_Delete:
        // Where the platform binds Shift+Delete to Cut, RunCommandKey has already taken it;
        // otherwise it is passed on rather than deleting.
        if (shift) {
          event->ignore();
          return;
        }
        DeleteSelectionOr(text_.CharRight(text_.Caret()));
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Shift+Return too: a plain new line.
        Edit(QStringLiteral("\n"), false);
        break;
      case Qt::Key_Tab:
        if (modifiers != Qt::NoModifier) {
          event->ignore();
          return;
        }
        Edit(QStringLiteral("\t"), true);
        break;
      default: {
        const QString typed = TypedText(*event);
        if (typed.isEmpty()) {
          event->ignore();
          return;
        }
        // A refused character still counts as handled: the event is accepted below and does not
        // reach the parent.
        if (Accepts(typed)) Edit(typed, true);
        break;
      }
    }
  }
  if (shift && text_.HasSelection()) OfferSelection();
  event->accept();
}

}  // namespace setarmour::ui
