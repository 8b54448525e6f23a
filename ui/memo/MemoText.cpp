/*
 * Holds a memo's text as a list of lines and carries out its edits, caret moves, undo and redo.
 * Edits, moves of the selection, undo and redo all pass through Replace, while ReplaceLines and
 * ReplaceBytes swap in the whole text at once. Each of them reads what it removes and makes what
 * it needs first, and only then changes the text, calls the listener, and sets the undo steps and
 * caret. Counts of line widths and offsets of line starts are kept beside the text and must follow
 * every change of it. SetLines, which SetText uses, drops the undo history instead of adding to
 * it.
 */
#include "memo/MemoText.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "text/ControlText.h"

namespace setarmour::ui {
namespace {

// The lines of `text`: "\n", "\r\n", "\r" and the paragraph separator
// break them, as they did in Qt's own text boxes.
std::vector<QString> SplitText(QStringView text) {
  std::vector<QString> lines;
  const QChar* data = text.data();
  const qsizetype size = text.size();
  // Counted first: growing the vector would move every line made so far.
  lines.reserve(static_cast<std::size_t>(std::count(data, data + size, QLatin1Char('\n')) + 1));
  qsizetype begin = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = data[i].unicode();
    if (u != '\n' && u != '\r' && u != 0x2029) continue;
    lines.emplace_back(data + begin, i - begin);
    // The "\n" of a "\r\n" is stepped over, so "a\r\nb" gives two lines and not three.
    if (u == '\r' && i + 1 < size && data[i + 1] == QLatin1Char('\n')) ++i;
    begin = i + 1;
  }
  // What follows the last break is a line even when empty: "a\n" gives "a" and "", and an empty
  // text gives one empty line, so the list is never empty.
  lines.emplace_back(data + begin, size - begin);
  return lines;
}

// Blanks, word characters and punctuation.
int CharClass(QChar c) {
  if (c.isSpace()) return 0;
  if (c.isLetterOrNumber() || c == QLatin1Char('_')) return 1;
  return 2;
}

int Size(const QString& line) { return static_cast<int>(line.size()); }

// The place after `text` put in at `start`.
TTextPos EndOf(TTextPos start, QStringView text) {
  // Only "\n" is looked for, which is enough for text made by TextOf. From {2, 5}, "ab\ncde" ends
  // at {3, 3}: one break further down, and 6 - 2 - 1 = 3 characters after it.
  const qsizetype last_break = text.lastIndexOf(QLatin1Char('\n'));
  if (last_break < 0) {
    return {start.line, start.column + static_cast<int>(text.size())};
  }
  return {start.line + static_cast<int>(text.count(QLatin1Char('\n'))),
          static_cast<int>(text.size() - last_break - 1)};
}

// Makes room for one more element ahead of time, growing as push_back
// would, so that the push after a change cannot fail.
template <typename T>
void RoomForOneMore(std::vector<T>& list) {
  // Doubling keeps the cost of many pushes low, where reserving just one more place would move the
  // whole list each time.
  if (list.size() == list.capacity()) {
    list.reserve(std::max<std::size_t>(16, 2 * list.capacity()));
  }
}

}  // namespace

TMemoText::TMemoText() {
  // The one empty line that lines_ starts with must be counted, since the first Replace takes its
  // width off again.
  CountWidth(lines_.front(), 1);
  Changed();
}

QString TMemoText::Text() const { return TextOf({}, End()); }

void TMemoText::Changed() {
  // Versions come from one count for every memo, on the window's thread.
  static std::uint64_t last = 0;
  // The first version given is 1, so the 0 a memo is built with is never a version of any text.
  version_ = ++last;
}

void TMemoText::SetText(const QString& text) { SetLines(SplitText(text)); }

void TMemoText::SetLines(std::vector<QString> lines) {
  // End and Clamped count on there being at least one line.
  if (lines.empty()) lines.emplace_back();
  lines_ = std::move(lines);
  // LineCount asks bytes_ before lines_, so kept bytes left here would hide the new lines.
  bytes_.reset();
  Changed();
  width_count_.clear();
  widest_ = 0;
  for (const QString& line : lines_) CountWidth(line, 1);
  undo_.clear();
  redo_.clear();
  merge_open_ = false;
  caret_ = anchor_ = TTextPos{};
  starts_valid_ = 0;
}

TTextPos TMemoText::End() const { return {LineCount() - 1, LineSize(LineCount() - 1)}; }

TTextPos TMemoText::Clamped(TTextPos pos) const {
  const int line = std::clamp(pos.line, 0, LineCount() - 1);
  return {line, std::clamp(pos.column, 0, LineSize(line))};
}

QString TMemoText::TextOf(TTextPos from, TTextPos to) const {
  // This may be negative until the lines are added. From {0, 2} to {1, 1} in "abc", "de" it is 1 -
  // 2 = -1, then 3 + 1 more makes 3, the size of "c\nd".
  qsizetype size = to.column - from.column;
  for (int l = from.line; l < to.line; ++l) size += LineSize(l) + 1;
  QString text;
  text.reserve(size);
  for (int l = from.line; l <= to.line; ++l) {
    if (l > from.line) text += QLatin1Char('\n');
    AppendPart(l, l == from.line ? from.column : 0, l == to.line ? to.column : LineSize(l), text);
  }
  return text;
}

TTextPos TMemoText::SelectionStart() const { return std::min(caret_, anchor_); }

TTextPos TMemoText::SelectionEnd() const { return std::max(caret_, anchor_); }

QString TMemoText::SelectedText() const { return TextOf(SelectionStart(), SelectionEnd()); }

void TMemoText::MoveCaret(TTextPos to, bool keep) {
  caret_ = Clamped(to);
  if (!keep) anchor_ = caret_;
  // Typing after a move starts a new undo step, even if the caret has come back to where the last
  // one ended.
  merge_open_ = false;
}

void TMemoText::Select(TTextPos anchor, TTextPos caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  merge_open_ = false;
}

bool TMemoText::Edit(const QString& text, bool typing) {
  const TTextPos from = SelectionStart();
  const TTextPos to = SelectionEnd();
  if (from == to && text.isEmpty()) return false;
  QString removed = TextOf(from, to);
  // Typing joins the last step only if it removes nothing and starts just where that step's text
  // ends. The first character typed over a selection makes a step of its own, which holds the
  // removed text; those after it join that step, so one Undo brings the selection back.
  const bool merge = typing && merge_open_ && removed.isEmpty() && !undo_.empty() &&
                     undo_.back().typing && undo_.back().inserted_end == from;
  if (!merge) RoomForOneMore(undo_);
  const TTextPos end = Replace(from, to, text, removed);
  // The steps waiting to be redone hold places in the text as it was before this edit. They go
  // only after Replace has succeeded, so that a failure leaves them too.
  redo_.clear();
  if (merge) {
    // Moving the end is all a joined step needs, because Undo reads the inserted text from the
    // document.
    undo_.back().inserted_end = end;
  } else {
    // caret_ and anchor_ still hold their places from before the edit here, which Undo restores;
    // they move only afterwards.
    undo_.push_back({from, to, end, std::move(removed), caret_, anchor_, typing});
  }
  caret_ = anchor_ = end;
  merge_open_ = typing;
  return true;
}

bool TMemoText::ReplaceLines(std::vector<QString> lines) {
  if (lines.empty()) lines.emplace_back();
  const TTextPos old_end = End();
  // An end at {0, 0} means the old text is empty, and one empty line would put the same text back.
  if (old_end == TTextPos{} && lines.size() == 1 && lines.front().isEmpty()) return false;
  QString removed = TextOf({}, old_end);
  // The new widths are counted apart from the members, so running out of memory here leaves the
  // old counts matching the old lines.
  std::vector<int> width_count;
  int widest = 0;
  for (const QString& line : lines) {
    const int width = Columns(line, Size(line));
    if (static_cast<std::size_t>(width) >= width_count.size()) {
      width_count.resize(static_cast<std::size_t>(width) + 1);
    }
    ++width_count[static_cast<std::size_t>(width)];
    widest = std::max(widest, width);
  }
  RoomForOneMore(undo_);

  // Nothing below needs memory.
  lines_.swap(lines);
  bytes_.reset();
  Changed();
  width_count_.swap(width_count);
  widest_ = widest;
  starts_valid_ = 0;
  const TTextPos end = End();
  // The listener gets a view into `removed`, so this must come before the string is moved into the
  // undo step.
  if (listener_) listener_({{}, removed, {}});
  redo_.clear();
  undo_.push_back({{}, old_end, end, std::move(removed), caret_, anchor_, false});
  caret_ = anchor_ = end;
  merge_open_ = false;
  return true;
}

bool TMemoText::ReplaceBytes(std::string bytes) {
  // Bytes that cannot be kept as they are take the way of ordinary lines, with the same undo step
  // and report.
  if (!Keepable(bytes)) return ReplaceLines(PreviewLines(bytes));
  const TTextPos old_end = End();
  if (old_end == TTextPos{} && bytes.empty()) return false;
  QString removed = TextOf({}, old_end);
  int widest = 0;
  std::unique_ptr<TBytes> kept = Kept(std::move(bytes), widest);
  RoomForOneMore(undo_);

  // Nothing below needs memory.
  std::vector<QString>().swap(lines_);
  bytes_ = std::move(kept);
  Changed();
  // Widths are not counted line by line while the bytes are kept; only the widest is known, from
  // Kept.
  width_count_.clear();
  widest_ = widest;
  starts_valid_ = 0;
  // End reads the line count through bytes_, so it gives the new end only once the kept bytes are
  // in place.
  const TTextPos end = End();
  if (listener_) listener_({{}, removed, {}});
  redo_.clear();
  undo_.push_back({{}, old_end, end, std::move(removed), caret_, anchor_, false});
  caret_ = anchor_ = end;
  merge_open_ = false;
  return true;
}

bool TMemoText::MoveSelection(TTextPos to) {
  const TTextPos from = SelectionStart();
  const TTextPos till = SelectionEnd();
  to = Clamped(to);
  if (from == till || (from <= to && to <= till)) return false;
  // One replacement of the selection and the text up to `to`, the two
  // swapped: one step to undo, and nothing lost should memory run out.
  const QString moved = TextOf(from, till);
  // With "bc" selected in "abcdef" and `to` at column 5, columns 1 to 5 are replaced: "bcde" gives
  // way to "de" + "bc", making "adebcf". With `to` at column 0, "abc" gives way to "bc" + "a".
  const TTextPos start = std::min(from, to);
  const TTextPos end = std::max(till, to);
  QString removed = TextOf(start, end);
  const QString inserted = to > till ? TextOf(till, to) + moved : moved + TextOf(to, from);
  RoomForOneMore(undo_);
  const TTextPos inserted_end = Replace(start, end, inserted, removed);
  redo_.clear();
  undo_.push_back({start, end, inserted_end, std::move(removed), caret_, anchor_, false});
  if (to > till) {
    // The moved text is the tail of `inserted`, so it starts where the text before it ends: in
    // "adebcf" the anchor is at 1 + 2 = 3 and the caret at 5.
    anchor_ = EndOf(start, QStringView(inserted).left(inserted.size() - moved.size()));
    caret_ = inserted_end;
  } else {
    anchor_ = start;
    caret_ = EndOf(start, moved);
  }
  merge_open_ = false;
  return true;
}

bool TMemoText::Undo() {
  if (undo_.empty()) return false;
  TEdit& edit = undo_.back();
  // The text about to leave the document is read first, as the step will need it for Redo.
  QString inserted = TextOf(edit.start, edit.inserted_end);
  RoomForOneMore(redo_);
  Replace(edit.start, edit.inserted_end, edit.text, inserted);
  // Replace reads edit.text as the text to put in, so it may be overwritten only after that call.
  edit.text = std::move(inserted);
  caret_ = edit.caret_before;
  anchor_ = edit.anchor_before;
  // `edit` refers to the last element of undo_, so it must be moved out before pop_back ends it.
  redo_.push_back(std::move(edit));
  undo_.pop_back();
  merge_open_ = false;
  return true;
}

bool TMemoText::Redo() {
  if (redo_.empty()) return false;
  TEdit& edit = redo_.back();
  // The mirror of Undo: the document holds the older text again, so the range to replace runs to
  // removed_end, and what it held goes back into the step.
  QString removed = TextOf(edit.start, edit.removed_end);
  RoomForOneMore(undo_);
  Replace(edit.start, edit.removed_end, edit.text, removed);
  edit.text = std::move(removed);
  caret_ = anchor_ = edit.inserted_end;
  undo_.push_back(std::move(edit));
  redo_.pop_back();
  merge_open_ = false;
  return true;
}

void TMemoText::SetChangeListener(std::function<void(const TTextChange&)> listener) {
  listener_ = std::move(listener);
}

TTextPos TMemoText::Replace(TTextPos from, TTextPos to, const QString& text, QStringView removed) {
  // The changes below work on lines_, which is empty while bytes are kept.
  TakeLines();
  // The new lines are made whole before any old one changes, so that
  // running out of memory leaves the text as it was.
  std::vector<QString> pieces = SplitText(text);
  // A view into the old line, good only until lines_ changes; it is copied into the new lines
  // before that.
  const QStringView tail = QStringView(Line(to.line)).mid(to.column);
  const bool one = pieces.size() == 1;
  // Worked out before the rest of the old line is joined on. Putting "x\nyz" over the "c" of
  // "abcd" makes the lines "abx" and "yzd", with the end at {1, 2}, before the "d".
  const TTextPos end{from.line + static_cast<int>(pieces.size()) - 1,
                     one ? from.column + Size(pieces.front()) : Size(pieces.back())};
  QString first;
  first.reserve(from.column + pieces.front().size() + (one ? tail.size() : 0));
  first += QStringView(Line(from.line)).left(from.column);
  first += pieces.front();
  if (one) first += tail;
  pieces.front() = std::move(first);
  if (!one) pieces.back() += tail;
  int widest = 0;
  for (const QString& line : pieces) {
    widest = std::max(widest, Columns(line, Size(line)));
  }
  // Growing the counts to the widest new line now keeps CountWidth from having to grow them after
  // the change has begun.
  if (static_cast<std::size_t>(widest) >= width_count_.size()) {
    width_count_.resize(static_cast<std::size_t>(widest) + 1);
  }
  const auto old_lines = static_cast<std::size_t>(to.line - from.line) + 1;
  if (pieces.size() > old_lines) {
    lines_.reserve(lines_.size() + pieces.size() - old_lines);
  }

  // Nothing below needs memory.
  const auto at = [this](std::size_t line) {
    return lines_.begin() + static_cast<std::ptrdiff_t>(line);
  };
  const auto first_line = static_cast<std::size_t>(from.line);
  // The old widths come off while the old lines are still there to be measured.
  for (int l = from.line; l <= to.line; ++l) CountWidth(Line(l), -1);
  for (const QString& line : pieces) CountWidth(line, 1);
  // Lines present on both sides are overwritten in place and only the difference is erased or
  // inserted: one old line and three new ones means one overwritten and two inserted.
  const std::size_t kept = std::min(old_lines, pieces.size());
  for (std::size_t i = 0; i < kept; ++i) {
    lines_[first_line + i] = std::move(pieces[i]);
  }
  if (pieces.size() < old_lines) {
    lines_.erase(at(first_line + kept), at(first_line + old_lines));
  } else if (pieces.size() > old_lines) {
    lines_.insert(at(first_line + old_lines),
                  std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(kept)),
                  std::make_move_iterator(pieces.end()));
  }
  // The start of from.line depends only on the lines above it and stays correct; those after it
  // may have moved.
  starts_valid_ = std::min(starts_valid_, from.line + 1);
  Changed();
  // The listener already sees the new text, but the caret and the undo steps are still the old
  // ones, as the callers set them after this returns.
  if (listener_) listener_({from, removed, text});
  return end;
}

void TMemoText::CountWidth(const QString& line, int delta) {
  const int width = Columns(line, Size(line));
  if (delta > 0) {
    if (static_cast<std::size_t>(width) >= width_count_.size()) {
      width_count_.resize(static_cast<std::size_t>(width) + 1);
    }
    ++width_count_[static_cast<std::size_t>(width)];
    widest_ = std::max(widest_, width);
    return;
  }
  --width_count_[static_cast<std::size_t>(width)];
  // When the last line of the greatest width goes, the next width in use is searched for
  // downwards: with widths 3 and 7, losing the 7 steps through 6, 5 and 4 to 3. It stops at 0 even
  // if no line is counted for a moment, as in the middle of Replace.
  while (widest_ > 0 && width_count_[static_cast<std::size_t>(widest_)] == 0) {
    --widest_;
  }
}

// `upto` must not exceed the line's size. In "a\tb" the "a" ends at column 1, the tab at 8 and the
// "b" at 9.
int TMemoText::Columns(QStringView line, int upto) {
  int column = 0;
  const QChar* data = line.data();
  for (int i = 0; i < upto; ++i) column = NextColumn(data[i], column);
  return column;
}

int TMemoText::IndexAt(QStringView line, double column) {
  int at = 0;
  const int size = static_cast<int>(line.size());
  for (int i = 0; i < size; ++i) {
    const int next = NextColumn(line[i], at);
    // The middle of a character decides which side is nearer: a tab from column 0 to 8 gives index
    // 0 below column 4 and index 1 from there on. Columns past the last character give the line's
    // size.
    if (column < (at + next) / 2.0) return i;
    at = next;
  }
  return size;
}

TTextPos TMemoText::WordLeft(TTextPos from) const {
  if (from.column == 0) {
    if (from.line == 0) return from;
    return {from.line - 1, Size(Line(from.line - 1))};
  }
  const QString& text = Line(from.line);
  int i = from.column;
  while (i > 0 && CharClass(text[i - 1]) == 0) --i;
  // If only blanks stood before the caret, the move ends at the start of the line. In "foo, bar"
  // the stops from the end are 8, 5, 3 and 0.
  if (i > 0) {
    const int kind = CharClass(text[i - 1]);
    while (i > 0 && CharClass(text[i - 1]) == kind) --i;
  }
  return {from.line, i};
}

TTextPos TMemoText::WordRight(TTextPos from) const {
  const QString& text = Line(from.line);
  const int size = Size(text);
  if (from.column >= size) {
    if (from.line + 1 >= LineCount()) return from;
    return {from.line + 1, 0};
  }
  int i = from.column;
  const int kind = CharClass(text[i]);
  // On a blank only the blanks are passed. Otherwise the run and the blanks after it are, so in
  // "foo, bar" the stops are 3, 5 and 8.
  if (kind != 0) {
    while (i < size && CharClass(text[i]) == kind) ++i;
  }
  while (i < size && CharClass(text[i]) == 0) ++i;
  return {from.line, i};
}

TTextPos TMemoText::CharLeft(TTextPos from) const {
  if (from.column == 0) {
    if (from.line == 0) return from;
    return {from.line - 1, Size(Line(from.line - 1))};
  }
  const QString& text = Line(from.line);
  int i = from.column - 1;
  // Landing on the second half of a surrogate pair would split the character, so the step goes on
  // to its first half.
  if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --i;
  return {from.line, i};
}

TTextPos TMemoText::CharRight(TTextPos from) const {
  const QString& text = Line(from.line);
  const int size = Size(text);
  if (from.column >= size) {
    if (from.line + 1 >= LineCount()) return from;
    return {from.line + 1, 0};
  }
  int i = from.column + 1;
  // `i` may equal the size after the last character, so it is checked before text[i] is read.
  if (i < size && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) ++i;
  return {from.line, i};
}

std::pair<TTextPos, TTextPos> TMemoText::WordAt(TTextPos at) const {
  at = Clamped(at);
  const QString& text = Line(at.line);
  const int size = Size(text);
  if (size == 0) return {at, at};
  // At the line's end there is no character to the right, so the last one is picked: column 3 of
  // "foo" still gives the whole word.
  const int pick = std::min(at.column, size - 1);
  const int kind = CharClass(text[pick]);
  int from = pick;
  int to = pick + 1;
  while (from > 0 && CharClass(text[from - 1]) == kind) --from;
  while (to < size && CharClass(text[to]) == kind) ++to;
  return {{at.line, from}, {at.line, to}};
}

void TMemoText::CountStarts(int line) const {
  // Counting goes only as far as asked and carries on from there next time, so places near the top
  // of a long text stay cheap after an edit.
  if (line < starts_valid_) return;
  starts_.resize(static_cast<std::size_t>(LineCount()));
  if (starts_valid_ == 0) {
    starts_[0] = 0;
    starts_valid_ = 1;
  }
  // Offsets past what an int holds stay at its largest value.
  constexpr qsizetype kMax = std::numeric_limits<int>::max();
  for (int l = starts_valid_; l <= line; ++l) {
    const auto i = static_cast<std::size_t>(l);
    // Each line starts after the one before it and its break: "ab", "cde" and "f" start at 0, 3
    // and 7.
    starts_[i] = static_cast<int>(std::min(kMax, starts_[i - 1] + qsizetype{LineSize(l - 1)} + 1));
  }
  starts_valid_ = line + 1;
}

int TMemoText::CharacterCount() const { return OffsetOf(End()); }

int TMemoText::OffsetOf(TTextPos pos) const {
  pos = Clamped(pos);
  CountStarts(pos.line);
  const qsizetype offset = starts_[static_cast<std::size_t>(pos.line)] + qsizetype{pos.column};
  return static_cast<int>(std::min<qsizetype>(offset, std::numeric_limits<int>::max()));
}

TTextPos TMemoText::PosOf(int offset) const {
  if (offset <= 0) return {};
  // The search below needs the start of every line.
  CountStarts(LineCount() - 1);
  // CountStarts may return without resizing after lines were removed, so starts_ can be longer
  // than the text; the entries past LineCount() are out of date and must stay out of the search.
  const auto last = starts_.begin() + static_cast<std::ptrdiff_t>(LineCount());
  const auto after = std::upper_bound(starts_.begin(), last, offset);
  const int line = static_cast<int>(after - starts_.begin()) - 1;
  return Clamped({line, offset - starts_[static_cast<std::size_t>(line)]});
}

}  // namespace setarmour::ui
