/*
 * Edits plain text kept as a list of lines and drawn on a grid of equal columns. Typing, input
 * methods, pastes and drops end in Edit, which swaps the selection for new text through Replace,
 * records the step for Undo and lets AfterTextChange refresh the view and emit Edited. Caret and
 * anchor are places given as line and character index, with the selection between them; MoveCaret
 * moves them and ends the current run of typing. Replace and SetText also keep the count of line
 * widths behind the horizontal scroll range, so a change to the lines that bypasses them would
 * spoil it.
 */
#include "ui/Memo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/Controls.h"
#include "ui/ScriptHighlighter.h"

namespace setarmour::ui {
namespace {

constexpr int kTabColumns = 8;
// Room around the text, as Qt's own text boxes leave.
constexpr int kMargin = 4;

// The lines of `text`: "\n", "\r\n", "\r" and the paragraph separator
// break them, as they did in Qt's own text boxes.
std::vector<QString> SplitText(const QString& text) {
  // The result holds at least one line: empty text gives one empty line, and "a\n" gives "a" and
  // an empty line. The callers that take front() or back() rely on this.
  std::vector<QString> lines;
  const QChar* data = text.constData();
  const qsizetype size = text.size();
  // Counted first: growing the vector would move every line made so far.
  lines.reserve(static_cast<std::size_t>(
      std::count(data, data + size, QLatin1Char('\n')) + 1));
  qsizetype begin = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = data[i].unicode();
    if (u != '\n' && u != '\r' && u != 0x2029) continue;
    lines.emplace_back(data + begin, i - begin);
    // "\r\n" is one break: without this step its "\n" would add an empty line.
    if (u == '\r' && i + 1 < size && data[i + 1] == QLatin1Char('\n')) ++i;
    begin = i + 1;
  }
  lines.emplace_back(data + begin, size - begin);
  return lines;
}

// The column reached after `c` is drawn at `column`. A tab goes to the next multiple of
// kTabColumns and moves at least one column: from 3 to 8, and from 8 to 16.
int NextColumn(QChar c, int column) {
  return c == QLatin1Char('\t') ? (column / kTabColumns + 1) * kTabColumns
                                : column + 1;
}

// Word moves stop where blanks, word characters and punctuation meet.
int CharClass(QChar c) {
  if (c.isSpace()) return 0;
  if (c.isLetterOrNumber() || c == QLatin1Char('_')) return 1;
  return 2;
}

bool IsCtrl(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ControlModifier) != 0;
}

// Keys the memo handles itself, so that a window shortcut on the same key
// does not take them; Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q and F9 are not among
// them.
bool IsMemoKey(const QKeyEvent& event) {
  for (const QKeySequence::StandardKey key :
       {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Copy,
        QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord}) {
    if (event.matches(key)) return true;
  }
  // Keys of the number pad carry this modifier; without it they compare like their ordinary twins.
  const Qt::KeyboardModifiers modifiers =
      event.modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_Y) return true;
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
      event.key() == Qt::Key_Z) {
    return true;
  }
  // A key that types text counts too, or a shortcut on that same key would swallow the character.
  if (!TypedText(event).isEmpty()) return true;
  if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) return false;
  switch (event.key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up:
    case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Backspace:
    case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter:
      return true;
    default:
      return false;
  }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  // Scroll bars that stay in place keep the viewport's size independent of the text, so a change
  // of their ranges does not bring on another resize.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  QPalette colours = palette();
  // paintEvent and DrawLine read these two colours back from the palette; the caret is painted in
  // the text colour as well.
  colours.setColor(QPalette::Base, QColor(0, 0, 128));
  colours.setColor(QPalette::Text, QColor(255, 255, 0));
  setPalette(colours);
  QFont font;
  font.setFamilies({QStringLiteral("Courier New"),
                    QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(11);
  setFont(font);
  // The line the memo starts with must be counted like a later one: the first edit takes its width
  // off the count again.
  CountWidth(lines_.front(), 1);
  UpdateScrollBars();
}

// Joins the lines with "\n", whatever breaks the text came with: "a\r\nb" given to SetText comes
// back as "a\nb". The size starts as the number of breaks, one fewer than the lines, so that the
// string is allocated once.
QString TMemo::Text() const {
  qsizetype size = static_cast<qsizetype>(lines_.size()) - 1;
  for (const QString& line : lines_) size += line.size();
  QString text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += lines_[i];
  }
  return text;
}

// Replaces the whole text as a fresh start: the undo and redo steps go, since their places refer
// to the old lines, and the width count is built anew. It neither checks the text with Accepts nor
// emits Edited, so filling the memo from code does not look like the user's edit.
void TMemo::SetText(const QString& text) {
  lines_ = SplitText(text);
  width_count_.clear();
  widest_ = 0;
  for (const QString& line : lines_) CountWidth(line, 1);
  undo_.clear();
  redo_.clear();
  merge_open_ = false;
  caret_ = anchor_ = TPos{};
  goal_column_ = -1;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

int TMemo::LineCount() const { return static_cast<int>(lines_.size()); }

void TMemo::SetHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  viewport()->update();
}

// Takes a line and a character index, both from 0, and pulls values out of range to the nearest
// place; the column is limited by the line already chosen.
void TMemo::MoveCaretTo(int line, int column) {
  const int l = std::clamp(line, 0, LineCount() - 1);
  const int c = std::clamp(column, 0, static_cast<int>(lines_[l].size()));
  MoveCaret({l, c}, false);
}

void TMemo::MoveCaretToStart() { MoveCaret({}, false); }

void TMemo::MoveCaretToEnd() { MoveCaret(End(), false); }

void TMemo::SelectAll() {
  // The anchor goes first: MoveCaret with `keep` set leaves it where it is and moves just the
  // caret.
  anchor_ = TPos{};
  MoveCaret(End(), true);
}

QString TMemo::SelectedText() const {
  return TextOf(SelectionStart(), SelectionEnd());
}

void TMemo::Insert(const QString& text) {
  if (text.isEmpty() || !Accepts(text)) return;
  Edit(text, false);
}

// Puts the removed text back over the inserted one, from `start` to `inserted_end`, and restores
// the caret and anchor of that time. The places fit because steps are undone strictly last to
// first, so the lines are again as that edit left them. The step then moves to the redo list.
void TMemo::Undo() {
  if (undo_.empty()) return;
  TEdit edit = std::move(undo_.back());
  undo_.pop_back();
  Replace(edit.start, edit.inserted_end, edit.removed);
  caret_ = edit.caret_before;
  anchor_ = edit.anchor_before;
  redo_.push_back(std::move(edit));
  merge_open_ = false;
  AfterTextChange();
}

// The mirror of Undo: the restored text again runs from `start` to `removed_end`, and the inserted
// text takes its place. The caret ends after it, as it did after the edit.
void TMemo::Redo() {
  if (redo_.empty()) return;
  TEdit edit = std::move(redo_.back());
  redo_.pop_back();
  Replace(edit.start, edit.removed_end, edit.inserted);
  caret_ = anchor_ = edit.inserted_end;
  undo_.push_back(std::move(edit));
  merge_open_ = false;
  AfterTextChange();
}

// The common end of Edit, Undo and Redo. The scroll ranges come before EnsureCaretVisible, because
// a scroll bar limits its value to its range: a caret on a newly added last line could not be
// reached with the old range.
void TMemo::AfterTextChange() {
  goal_column_ = -1;
  UpdateScrollBars();
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  emit Edited();
}

void TMemo::Cut() {
  if (!HasSelection()) return;
  // The copy must come first, as Edit removes the selected text.
  Copy();
  Edit(QString(), false);
}

void TMemo::Copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

// Goes through Insert, so one refused character turns the whole paste down and the text stays as
// it was.
void TMemo::Paste() { Insert(QGuiApplication::clipboard()->text()); }

// True if `text` may go in. Otherwise the reason goes out through Refused and the caller must
// leave the text alone.
bool TMemo::Accepts(const QString& text) {
  const QString message = RefusalMessage(text, {});
  if (message.isEmpty()) return true;
  emit Refused(message);
  return false;
}

// A drag in which DroppedFile finds something is turned down here, even if it also offers text.
bool TMemo::CanInsert(const QMimeData* source) const {
  return source != nullptr && source->hasText() &&
         DroppedFile(source).isEmpty();
}

// The caret may lie before or after the anchor, depending on the direction of selecting; these two
// put the ends in text order, as TextOf and Replace need them.
TMemo::TPos TMemo::SelectionStart() const { return std::min(caret_, anchor_); }

TMemo::TPos TMemo::SelectionEnd() const { return std::max(caret_, anchor_); }

QString TMemo::TextOf(TPos from, TPos to) const {
  if (from.line == to.line) {
    return lines_[from.line].mid(from.column, to.column - from.column);
  }
  // Adds up the exact length first. With lines "hello", "ab", "world", from {0, 2} to {2, 3}: 5 -
  // 2 + 3 is 6, the middle line adds 1 + 2 and the last break 1, which makes the 10 characters of
  // "llo\nab\nwor".
  qsizetype size = lines_[from.line].size() - from.column + to.column;
  for (int l = from.line + 1; l <= to.line; ++l) {
    size += 1 + (l < to.line ? lines_[l].size() : 0);
  }
  QString text;
  text.reserve(size);
  text += QStringView(lines_[from.line]).mid(from.column);
  for (int l = from.line + 1; l < to.line; ++l) {
    text += QLatin1Char('\n');
    text += lines_[l];
  }
  text += QLatin1Char('\n');
  text += QStringView(lines_[to.line]).left(to.column);
  return text;
}

TMemo::TPos TMemo::End() const {
  return {LineCount() - 1, static_cast<int>(lines_.back().size())};
}

// Removes the text between `from` and `to`, puts `text` at `from` and returns the place after it.
// `from` must not lie after `to`, and both must lie within the lines. It touches neither the caret
// nor the undo steps; the callers see to those.
TMemo::TPos TMemo::Replace(TPos from, TPos to, const QString& text) {
  const auto at = [this](int line) {
    return lines_.begin() + static_cast<std::ptrdiff_t>(line);
  };
  if (from != to) {
    // A line's width is taken off the count while its text is still the counted one; after the
    // change a different width would be taken off.
    for (int l = from.line; l <= to.line; ++l) CountWidth(lines_[l], -1);
    QString& first = lines_[from.line];
    if (from.line == to.line) {
      first.remove(from.column, to.column - from.column);
    } else {
      first.truncate(from.column);
      first += QStringView(lines_[to.line]).mid(to.column);
      lines_.erase(at(from.line + 1), at(to.line + 1));
    }
    CountWidth(first, 1);
  }
  if (text.isEmpty()) return from;
  std::vector<QString> pieces = SplitText(text);
  QString& line = lines_[from.line];
  CountWidth(line, -1);
  if (pieces.size() == 1) {
    line.insert(from.column, pieces.front());
    CountWidth(line, 1);
    return {from.line, from.column + static_cast<int>(pieces.front().size())};
  }
  // Putting "x\ny\nz" at column 2 of "abcd" makes three pieces. The last takes the tail and
  // becomes "zcd", the line is cut to "ab" and becomes "abx", and "y" and "zcd" follow as new
  // lines. The end is two lines down at column 1, so it is worked out before the tail is added.
  const TPos end{from.line + static_cast<int>(pieces.size()) - 1,
                 static_cast<int>(pieces.back().size())};
  pieces.back() += QStringView(line).mid(from.column);
  line.truncate(from.column);
  line += pieces.front();
  // `line` is finished with before the insertion below, which may move the vector's lines and
  // leave the reference dangling.
  CountWidth(line, 1);
  for (std::size_t i = 1; i < pieces.size(); ++i) CountWidth(pieces[i], 1);
  lines_.insert(at(from.line + 1), std::make_move_iterator(pieces.begin() + 1),
                std::make_move_iterator(pieces.end()));
  return end;
}

// Replaces the selection with `text`, or inserts at the caret if nothing is selected; empty text
// deletes the selection. `typing` marks input that may join the undo step before it. The text is
// not checked here: callers with foreign text ask Accepts first.
void TMemo::Edit(const QString& text, bool typing) {
  const TPos from = SelectionStart();
  const TPos to = SelectionEnd();
  if (from == to && text.isEmpty()) return;
  // Taken before Replace, which destroys it.
  QString removed = TextOf(from, to);
  const TPos end = Replace(from, to, text);
  // A new edit changes the lines that the undone steps refer to, so they can no longer be redone.
  redo_.clear();
  // Typing joins the last step if it removed nothing and starts where that step ended. "a" typed
  // at {0, 0} ends at {0, 1}; "b" starts there, so the step becomes "ab" and one Undo takes both
  // back. A caret move, an Undo or a new line in between closes the step.
  if (typing && merge_open_ && removed.isEmpty() && !undo_.empty() &&
      undo_.back().typing && undo_.back().inserted_end == from) {
    undo_.back().inserted += text;
    undo_.back().inserted_end = end;
  } else {
    undo_.push_back(
        {from, to, end, std::move(removed), text, caret_, anchor_, typing});
  }
  caret_ = anchor_ = end;
  merge_open_ = typing;
  AfterTextChange();
}

// With nothing selected, the stretch from the caret to `other` becomes the selection. At the start
// or end of the text `other` is the caret itself, and Edit then does nothing.
void TMemo::DeleteSelectionOr(TPos other) {
  if (!HasSelection()) anchor_ = other;
  Edit(QString(), false);
}

void TMemo::DeleteSelection() { Edit(QString(), false); }

// Adds a line's width to the count or takes it off; just the sign of `delta` matters.
// `width_count_[w]` is the number of lines `w` columns wide, and `widest_` the greatest width in
// use, so an edit need not measure the whole text again.
void TMemo::CountWidth(const QString& line, int delta) {
  const int width = Columns(line, static_cast<int>(line.size()));
  if (delta > 0) {
    if (static_cast<std::size_t>(width) >= width_count_.size()) {
      width_count_.resize(static_cast<std::size_t>(width) + 1);
    }
    ++width_count_[static_cast<std::size_t>(width)];
    widest_ = std::max(widest_, width);
    return;
  }
  --width_count_[static_cast<std::size_t>(width)];
  // When the last line of the greatest width goes, the next width still in use is searched
  // downwards. With lines of 12, 9 and 9 columns, removing the 12 leaves 9.
  while (widest_ > 0 && width_count_[static_cast<std::size_t>(widest_)] == 0) {
    --widest_;
  }
}

// The column at which character `upto` starts, tabs expanded: in "a\tb" the "b" is character 2 but
// stands at column 8. `upto` may equal the line's length and then gives its width.
int TMemo::Columns(const QString& line, int upto) {
  int column = 0;
  const QChar* data = line.constData();
  for (int i = 0; i < upto; ++i) column = NextColumn(data[i], column);
  return column;
}

// The place nearest to `column`, which may fall inside a tab.
int TMemo::IndexAt(const QString& line, qreal column) {
  // A character's left half counts as before it and its right half as after it. For a tab from
  // column 0 to 8, column 3 gives the place before it and column 4 the place after it. Beyond the
  // text the result is the line's end.
  int at = 0;
  const int size = static_cast<int>(line.size());
  for (int i = 0; i < size; ++i) {
    const int next = NextColumn(line[i], at);
    if (column < (at + next) / 2.0) return i;
    at = next;
  }
  return size;
}

// This and CharWidth are used as divisors, so neither goes below 1.
int TMemo::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Kept as a fraction: a width rounded to whole pixels would shift the far columns of a long line
// by many pixels.
qreal TMemo::CharWidth() const {
  return std::max<qreal>(1.0, QFontMetricsF(font()).horizontalAdvance(
                                  QLatin1Char(' ')));
}

// Counts whole lines, and at least one in a tiny window, so that a page move still moves. A
// viewport 100 pixels high with lines of 13 gives 96 / 13, so 7.
int TMemo::VisibleLines() const {
  return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

// The caret's top left corner in the viewport. The vertical scroll bar counts lines and the
// horizontal one pixels, hence the two different sums.
QPoint TMemo::CaretPoint() const {
  const qreal x = Columns(lines_[caret_.line], caret_.column) * CharWidth();
  return {static_cast<int>(std::lround(x)) - horizontalScrollBar()->value() +
              kMargin,
          kMargin + (caret_.line - verticalScrollBar()->value()) * LineHeight()};
}

TMemo::TPos TMemo::PosAt(const QPoint& point) const {
  // Rounded down, not towards zero: a point above the first row must give row -1, so that dragging
  // over the top edge reaches the line above and scrolls to it.
  const int row = static_cast<int>(
      std::floor(static_cast<double>(point.y() - kMargin) / LineHeight()));
  const int line =
      std::clamp(verticalScrollBar()->value() + row, 0, LineCount() - 1);
  const qreal column =
      (point.x() - kMargin + horizontalScrollBar()->value()) / CharWidth();
  return {line, IndexAt(lines_[line], column)};
}

// Skips blanks to the left and then one run of the same class: in "foo bar  " it goes from 9 over
// the blanks to 7 and on to 4. At a line's start it stops at the end of the line before.
TMemo::TPos TMemo::WordLeft(TPos from) const {
  if (from.column == 0) {
    if (from.line == 0) return from;
    return {from.line - 1, static_cast<int>(lines_[from.line - 1].size())};
  }
  const QString& text = lines_[from.line];
  int i = from.column;
  while (i > 0 && CharClass(text[i - 1]) == 0) --i;
  if (i > 0) {
    const int kind = CharClass(text[i - 1]);
    while (i > 0 && CharClass(text[i - 1]) == kind) --i;
  }
  return {from.line, i};
}

// Skips the run under the caret and then the blanks after it: in "foo  bar" it goes from 0 to 3
// and on to 5. At a line's end it goes to the start of the next line.
TMemo::TPos TMemo::WordRight(TPos from) const {
  const QString& text = lines_[from.line];
  const int size = static_cast<int>(text.size());
  if (from.column >= size) {
    if (from.line + 1 >= LineCount()) return from;
    return {from.line + 1, 0};
  }
  int i = from.column;
  const int kind = CharClass(text[i]);
  if (kind != 0) {
    while (i < size && CharClass(text[i]) == kind) ++i;
  }
  while (i < size && CharClass(text[i]) == 0) ++i;
  return {from.line, i};
}

TMemo::TPos TMemo::CharLeft(TPos from) const {
  if (from.column == 0) {
    if (from.line == 0) return from;
    return {from.line - 1, static_cast<int>(lines_[from.line - 1].size())};
  }
  const QString& text = lines_[from.line];
  int i = from.column - 1;
  // A character outside the basic plane takes two QChars. Stepping over both keeps the caret from
  // splitting the pair, which a Backspace would otherwise leave half deleted.
  if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --i;
  return {from.line, i};
}

TMemo::TPos TMemo::CharRight(TPos from) const {
  const QString& text = lines_[from.line];
  const int size = static_cast<int>(text.size());
  if (from.column >= size) {
    if (from.line + 1 >= LineCount()) return from;
    return {from.line + 1, 0};
  }
  int i = from.column + 1;
  // Here `i` is already one to the right, so a pair shows as its high half before `i` and its low
  // half at `i`.
  if (i < size && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) ++i;
  return {from.line, i};
}

// `keep` leaves the anchor, which extends the selection; otherwise the selection collapses to
// `to`. A move that is not `vertical` forgets the column that up and down moves aim for. Typing
// after a move starts a new undo step.
void TMemo::MoveCaret(TPos to, bool keep, bool vertical) {
  caret_ = to;
  if (!keep) anchor_ = to;
  if (!vertical) goal_column_ = -1;
  merge_open_ = false;
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
}

void TMemo::EnsureCaretVisible() {
  QScrollBar* vertical = verticalScrollBar();
  const int visible = VisibleLines();
  if (caret_.line < vertical->value()) {
    vertical->setValue(caret_.line);
  } else if (caret_.line >= vertical->value() + visible) {
    vertical->setValue(caret_.line - visible + 1);
  }
  QScrollBar* horizontal = horizontalScrollBar();
  const qreal width = CharWidth();
  const int x = static_cast<int>(std::lround(
      Columns(lines_[caret_.line], caret_.column) * width));
  // The margin on both sides is not room for text.
  const int room = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) {
    horizontal->setValue(x);
  } else if (x + static_cast<int>(std::ceil(width)) > horizontal->value() + room) {
    horizontal->setValue(x + static_cast<int>(std::ceil(width)) - room);
  }
}

// Must run when the lines, the font or the viewport's size change, as the ranges follow from them.
// The vertical range counts lines: 20 lines with 7 visible give 0 to 13. The horizontal one counts
// pixels.
void TMemo::UpdateScrollBars() {
  const int visible = VisibleLines();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, LineCount() - visible));
  vertical->setPageStep(visible);
  vertical->setSingleStep(1);
  // One column more than the widest line leaves room for the caret.
  const qreal width = CharWidth();
  const int content =
      static_cast<int>(std::ceil((widest_ + 1) * width)) + 2 * kMargin;
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, content - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(static_cast<int>(std::ceil(width)));
}

// Shows the caret at once, so that it stays visible while the user types or moves. The flash time
// covers a full cycle, so the timer runs at half of it; a time of zero or less means a steady
// caret.
void TMemo::RestartBlink() {
  caret_shown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

// Qt sends ShortcutOverride before it looks for a shortcut; accepting it makes the key arrive as
// an ordinary key press instead.
bool TMemo::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsMemoKey(*key)) {
      key->accept();
      return true;
    }
  } else if (event->type() == QEvent::KeyPress) {
    // Tab types a tab instead of moving the focus; Shift+Tab still moves it.
    auto* key = static_cast<QKeyEvent*>(event);
    // Caught before the base class, whose handling of Tab would move the focus before
    // keyPressEvent saw the key.
    if (key->key() == Qt::Key_Tab &&
        !(key->modifiers() & ~Qt::KeypadModifier)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TMemo::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.fillRect(area, palette().color(QPalette::Base));
  const int height = LineHeight();
  const qreal width = CharWidth();
  // The text's x coordinate at the viewport's left edge: -4 when not scrolled, because of the
  // margin. Adding a viewport x and dividing by the width gives a column.
  const int left = horizontalScrollBar()->value() - kMargin;
  const int first_column =
      std::max(0, static_cast<int>((left + area.left()) / width));
  const int last_column = static_cast<int>((left + area.right()) / width) + 1;
  const int top = verticalScrollBar()->value();
  const int last_row = (area.bottom() - kMargin) / height;
  for (int row = std::max(0, (area.top() - kMargin) / height); row <= last_row;
       ++row) {
    const int line = top + row;
    if (line >= LineCount()) break;
    DrawLine(painter, line, kMargin + row * height, first_column, last_column);
  }
  // Painted after the lines, which would otherwise cover it.
  if (hasFocus() && caret_shown_) {
    const QPoint caret = CaretPoint();
    const int caret_width =
        std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    painter.fillRect(QRect(caret.x(), caret.y(), caret_width, height),
                     palette().color(QPalette::Text));
  }
}

// Draws the characters of `line` that fall in [first_column, last_column],
// in runs of one colour: a tab is spaces up to the next tab stop.
void TMemo::DrawLine(QPainter& painter, int line, int y, int first_column,
                     int last_column) const {
  const QString& text = lines_[line];
  const std::vector<TSpan> spans =
      highlighted_ ? ScriptSpans(text) : std::vector<TSpan>();
  const TPos start = SelectionStart();
  const TPos end = SelectionEnd();
  const int size = static_cast<int>(text.size());
  // size + 1 stands for a place past the line break. As the start it means nothing is selected
  // here; as the end it means the selection goes on into the next line. In a line of 5 characters
  // selected from 2 onwards, the values are 2 and 6, and the break is marked too.
  int selected_from = size + 1;
  int selected_to = size + 1;
  if (HasSelection() && start.line <= line && line <= end.line) {
    selected_from = start.line == line ? start.column : 0;
    selected_to = end.line == line ? end.column : size + 1;
  }
  const qreal width = CharWidth();
  const int left = horizontalScrollBar()->value() - kMargin;
  const int ascent = fontMetrics().ascent();
  const int height = LineHeight();
  const QPalette& colours = palette();

  QString run;
  int run_column = 0;
  int run_kind = -1;
  bool run_selected = false;
  int column = 0;
  // Draws the collected run and empties it. The x comes from the run's own column, so a bold or
  // italic face of another width cannot push later runs off the grid. A selected run keeps its
  // face but takes the highlight colours.
  const auto flush = [&](int end_column) {
    if (run.isEmpty()) return;
    const qreal x = run_column * width - left;
    QFont face = font();
    QColor colour = colours.color(QPalette::Text);
    if (run_kind >= 0) {
      const TSpanStyle& style = SpanStyle(static_cast<TSpanKind>(run_kind));
      colour = style.Colour;
      face.setBold(style.Bold);
      face.setItalic(style.Italic);
    }
    if (run_selected) {
      painter.fillRect(QRectF(x, y, (end_column - run_column) * width, height),
                       colours.color(QPalette::Highlight));
      colour = colours.color(QPalette::HighlightedText);
    }
    painter.setFont(face);
    painter.setPen(colour);
    painter.drawText(QPointF(x, y + ascent), run);
    run.clear();
  };
  std::size_t span = 0;
  for (int i = 0; i < size && column <= last_column; ++i) {
    const QChar c = text[i];
    const int next = NextColumn(c, column);
    if (next > first_column) {
      // `span` just moves forward along with `i`, which relies on the spans coming in order of
      // Start.
      while (span < spans.size() && spans[span].Start + spans[span].Length <= i) {
        ++span;
      }
      const int kind = span < spans.size() && spans[span].Start <= i
                           ? static_cast<int>(spans[span].Kind)
                           : -1;
      const bool selected = i >= selected_from && i < selected_to;
      // A change of kind or selection ends the run. An empty run starts here too, which sets its
      // column for the first visible character.
      if (run.isEmpty() || kind != run_kind || selected != run_selected) {
        flush(column);
        run_column = column;
        run_kind = kind;
        run_selected = selected;
      }
      if (c == QLatin1Char('\t')) {
        run += QString(next - column, QLatin1Char(' '));
      } else {
        run += c;
      }
    }
    column = next;
  }
  // The last run has no following change to draw it.
  flush(column);
  // A selected line break shows as one selected column after the line.
  if (selected_to > size && selected_from <= size) {
    painter.fillRect(QRectF(column * width - left, y, width, height),
                     colours.color(QPalette::Highlight));
  }
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Repaints the whole viewport, since paintEvent works out positions from the scroll bars; no
// pixels are shifted.
void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

// The platform's standard keys come first, so that the switch sees just what they left. A key the
// memo does not use is ignored, which lets the parent widget have it; handled keys reach accept()
// at the end.
void TMemo::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~Qt::KeypadModifier;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const bool ctrl = IsCtrl(modifiers);
  if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (event->matches(QKeySequence::Redo) ||
             (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Y) ||
             (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
              event->key() == Qt::Key_Z)) {
    Redo();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::Cut)) {
    Cut();
  } else if (event->matches(QKeySequence::Paste)) {
    Paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    DeleteSelectionOr(WordLeft(caret_));
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    DeleteSelectionOr(WordRight(caret_));
  } else if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) {
    event->ignore();
    return;
  } else {
    switch (event->key()) {
      case Qt::Key_Left:
        if (ctrl) {
          MoveCaret(WordLeft(caret_), shift);
        } else if (HasSelection() && !shift) {
          // A plain arrow with a selection goes to its edge and does not step further.
          MoveCaret(SelectionStart(), false);
        } else {
          MoveCaret(CharLeft(caret_), shift);
        }
        break;
      case Qt::Key_Right:
        if (ctrl) {
          MoveCaret(WordRight(caret_), shift);
        } else if (HasSelection() && !shift) {
          MoveCaret(SelectionEnd(), false);
        } else {
          MoveCaret(CharRight(caret_), shift);
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        const bool page =
            event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        const bool up =
            event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const int step = page ? VisibleLines() : 1;
        // Up and down aim for the column where the series of moves began. From column 20 through a
        // line of 5 characters the caret stands at 5, and on the next long line at 20 again. The
        // goal is a column, not an index, so tabs do not throw it off.
        const int goal = goal_column_ >= 0
                             ? goal_column_
                             : Columns(lines_[caret_.line], caret_.column);
        const int line = caret_.line + (up ? -step : step);
        TPos to;
        if (line < 0) {
          to = {0, 0};
        } else if (line >= LineCount()) {
          to = End();
        } else {
          to = {line, IndexAt(lines_[line], goal)};
        }
        // The view moves by the same step, so the caret keeps its row in the window where the
        // scroll range allows it.
        if (page) {
          QScrollBar* bar = verticalScrollBar();
          bar->setValue(bar->value() + (up ? -step : step));
        }
        MoveCaret(to, shift, true);
        // Set after the move, so that the next up or down key finds it.
        goal_column_ = goal;
        break;
      }
      case Qt::Key_Home:
        MoveCaret(ctrl ? TPos{} : TPos{caret_.line, 0}, shift);
        break;
      case Qt::Key_End:
        MoveCaret(ctrl ? End()
                       : TPos{caret_.line,
                              static_cast<int>(lines_[caret_.line].size())},
                  shift);
        break;
      case Qt::Key_Backspace:
        DeleteSelectionOr(CharLeft(caret_));
        break;
      case Qt::Key_Delete:
        if (shift) {
          event->ignore();
          return;
        }
        DeleteSelectionOr(CharRight(caret_));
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
        // As typing, a tab joins the undo step of the characters around it, unlike a new line,
        // which gets a step of its own.
        Edit(QStringLiteral("\t"), true);
        break;
      default: {
        const QString typed = TypedText(*event);
        if (typed.isEmpty()) {
          event->ignore();
          return;
        }
        if (Accepts(typed)) Edit(typed, true);
        break;
      }
    }
  }
  event->accept();
}

// Takes finished text from an input method. The check comes before the selection is touched, so
// refused text leaves the memo as it was.
void TMemo::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (!commit.isEmpty() && !Accepts(commit)) {
    event->accept();
    return;
  }
  // The input method may ask to replace text near the caret: with the caret at 5, a start of -2
  // and a length of 2 select 3 to 5, which Edit then replaces. The clamps keep this within the
  // caret's line.
  if (event->replacementLength() > 0) {
    const int size = static_cast<int>(lines_[caret_.line].size());
    const int from = std::clamp(
        caret_.column + static_cast<int>(event->replacementStart()), 0, size);
    const int to = std::clamp(
        from + static_cast<int>(event->replacementLength()), 0, size);
    anchor_ = {caret_.line, from};
    caret_ = {caret_.line, to};
  }
  if (!commit.isEmpty() || HasSelection()) Edit(commit, true);
  event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // CaretPoint counts from the viewport, while the answer is expected in the memo's own
      // coordinates.
      return QRect(CaretPoint() + viewport()->pos(), QSize(1, LineHeight()));
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return caret_.column;
    case Qt::ImAnchorPosition:
      // The surrounding text is just the caret's line, so an anchor on another line has no
      // position in it and the caret's is given instead.
      return anchor_.line == caret_.line ? anchor_.column : caret_.column;
    case Qt::ImSurroundingText:
      return lines_[caret_.line];
    case Qt::ImCurrentSelection:
      return SelectedText();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  MoveCaret(PosAt(event->position().toPoint()),
            (event->modifiers() & Qt::ShiftModifier) != 0);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    // The anchor stays where the press set it. A point outside the viewport is pulled to the
    // nearest line, and MoveCaret scrolls there.
    MoveCaret(PosAt(event->position().toPoint()), true);
  }
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) event->ignore();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const TPos at = PosAt(event->position().toPoint());
  const QString& text = lines_[at.line];
  const int size = static_cast<int>(text.size());
  if (size == 0) return;
  // A double click past the line's end takes its last character: in "foo bar" column 7 becomes 6,
  // and the run from 4 to 7 is selected.
  const int pick = std::min(at.column, size - 1);
  const int kind = CharClass(text[pick]);
  int from = pick;
  int to = pick + 1;
  while (from > 0 && CharClass(text[from - 1]) == kind) --from;
  while (to < size && CharClass(text[to]) == kind) ++to;
  anchor_ = {at.line, from};
  MoveCaret({at.line, to}, true);
}

// The entries are enabled by the state at the moment of opening and run the same methods as the
// keys.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selection = HasSelection();
  const auto add = [&](const QString& text, QKeySequence::StandardKey key,
                       bool enabled) {
    QAction* action = menu.addAction(text);
    action->setShortcut(QKeySequence(key));
    action->setEnabled(enabled);
    return action;
  };
  connect(add(tr("&Undo"), QKeySequence::Undo, IsUndoAvailable()),
          &QAction::triggered, this, &TMemo::Undo);
  connect(add(tr("&Redo"), QKeySequence::Redo, IsRedoAvailable()),
          &QAction::triggered, this, &TMemo::Redo);
  menu.addSeparator();
  connect(add(tr("Cu&t"), QKeySequence::Cut, selection), &QAction::triggered,
          this, &TMemo::Cut);
  connect(add(tr("&Copy"), QKeySequence::Copy, selection), &QAction::triggered,
          this, &TMemo::Copy);
  connect(add(tr("&Paste"), QKeySequence::Paste,
              !QGuiApplication::clipboard()->text().isEmpty()),
          &QAction::triggered, this, &TMemo::Paste);
  connect(add(tr("Delete"), QKeySequence::Delete, selection),
          &QAction::triggered, this, &TMemo::DeleteSelection);
  menu.addSeparator();
  connect(add(tr("Select All"), QKeySequence::SelectAll,
              !(LineCount() == 1 && lines_.front().isEmpty())),
          &QAction::triggered, this, &TMemo::SelectAll);
  menu.exec(event->globalPos());
}

void TMemo::dragEnterEvent(QDragEnterEvent* event) {
  if (CanInsert(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (CanInsert(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TMemo::dropEvent(QDropEvent* event) {
  if (!CanInsert(event->mimeData())) {
    event->ignore();
    return;
  }
  // This also drops any selection, so the dropped text is inserted and replaces nothing.
  MoveCaret(PosAt(event->position().toPoint()), false);
  Insert(event->mimeData()->text());
  event->acceptProposedAction();
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The repaint then leaves the caret out, since paintEvent draws it just with the focus.
  blink_.stop();
  viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  // Repaints just the strip around the caret, as nothing else changes on a blink.
  viewport()->update(QRect(CaretPoint(), QSize(4, LineHeight())));
}

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Line height and character width come from the font, so the scroll ranges must be worked out
  // again.
  if (event->type() == QEvent::FontChange) {
    UpdateScrollBars();
    viewport()->update();
  }
}

}  // namespace setarmour::ui
