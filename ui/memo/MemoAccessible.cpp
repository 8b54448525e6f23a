/*
 * Presents a memo to Qt's accessibility layer by translating between offsets into the whole text
 * and the line and column positions the text store works in. Text is read from the store, while
 * caret moves, selections and edits go through the memo's own methods. The three look-ups around
 * an offset share TextNear, which finds characters, words, sentences and lines itself and leaves
 * other kinds of boundary to Qt's default. The factory must be installed before Qt can make the
 * interface for a memo. The memo's events go to Qt and to one listener held in a file-wide
 * pointer.
 */
#include "memo/MemoAccessible.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

#include "memo/Memo.h"

namespace setarmour::ui {
namespace {

// Nothing there: both offsets -1 and no text, as Qt answers.
QString Nothing(int* start, int* end) {
  *start = *end = -1;
  return {};
}

// Line `line` with its line break, or nothing for a line out of the text.
QString LineText(const TMemoText& store, int line, int* start, int* end) {
  if (line < 0 || line >= store.LineCount()) return Nothing(start, end);
  const TTextPos from{line, 0};
  // Reaching to the start of the next line takes in the line break; the last line has none and
  // stops at the end of the text.
  const TTextPos to = line + 1 < store.LineCount() ? TTextPos{line + 1, 0} : store.End();
  *start = store.OffsetOf(from);
  *end = store.OffsetOf(to);
  return store.TextOf(from, to);
}

// Characters, words and sentences are pieces of one line, found there by
// Qt's rules; a line break is a piece of its own.
std::optional<QTextBoundaryFinder::BoundaryType> PieceType(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::CharBoundary:
      return QTextBoundaryFinder::Grapheme;
    case QAccessible::WordBoundary:
      return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
      return QTextBoundaryFinder::Sentence;
    default:
      return std::nullopt;
  }
}

// The offsets of the piece that holds character `offset`, which must be in
// the text.
std::pair<int, int> PieceAt(const TMemoText& store, QTextBoundaryFinder::BoundaryType type,
                            int offset) {
  const TTextPos at = store.PosOf(offset);
  const QString& line = store.Line(at.line);
  // The column after the last character is the line break, which is not in `line`, so it is
  // answered as one offset without the finder.
  if (at.column >= line.size()) return {offset, offset + 1};
  QTextBoundaryFinder finder(type, line);
  finder.setPosition(at.column);
  // From inside a piece the finder steps back to its start; on a boundary it must not, or the
  // piece before would be answered. In "ab cd" by words, offset 4 steps back to 3, while offset 3
  // stays.
  const int from =
      finder.isAtBoundary() ? at.column : static_cast<int>(finder.toPreviousBoundary());
  finder.setPosition(at.column);
  const int to = static_cast<int>(finder.toNextBoundary());
  const int start = offset - at.column;
  // The finder answers -1 when no boundary is left, which becomes the line's start or end. Both
  // columns are shifted by the offset of the line's first character.
  return {start + std::max(from, 0), start + (to < 0 ? static_cast<int>(line.size()) : to)};
}

QString PieceText(const TMemoText& store, std::pair<int, int> piece, int* start, int* end) {
  *start = piece.first;
  *end = piece.second;
  return store.TextOf(store.PosOf(piece.first), store.PosOf(piece.second));
}

TAccessibleListener g_listener = nullptr;

bool ByLine(QAccessible::TextBoundaryType type) {
  return type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
}

// Which piece or line a look-up of Qt's text interface asks for, by where
// it stands from the offset.
enum class TNear { Before = -1, At = 0, After = 1 };

// The character, word or sentence, or the line, before, at or after
// `offset` (-1 stands for the end of the text, as Qt takes it); nothing for
// a kind of boundary the memo leaves to Qt.
std::optional<QString> TextNear(const TMemoText& store, int offset,
                                QAccessible::TextBoundaryType type, TNear near, int* start,
                                int* end) {
  const int count = store.CharacterCount();
  // This is one past the last character: Before then finds the last piece, while At and After find
  // none.
  if (offset == -1) offset = count;
  if (const auto piece = PieceType(type)) {
    switch (near) {
      case TNear::Before: {
        if (offset <= 0 || offset > count) return Nothing(start, end);
        // The piece before ends where this one starts, so the character at here - 1 lies in it. In
        // "ab cd" by words, offset 4 has its piece at 3, and the character at 2 gives the space
        // between the words.
        const int here = offset == count ? count : PieceAt(store, *piece, offset).first;
        if (here == 0) return Nothing(start, end);
        return PieceText(store, PieceAt(store, *piece, here - 1), start, end);
      }
      case TNear::At:
        if (offset < 0 || offset >= count) return Nothing(start, end);
        return PieceText(store, PieceAt(store, *piece, offset), start, end);
      case TNear::After: {
        if (offset < 0 || offset >= count) return Nothing(start, end);
        // The end of a piece is also the first offset of the next one, unless the text ends there.
        const int next = PieceAt(store, *piece, offset).second;
        if (next >= count) return Nothing(start, end);
        return PieceText(store, PieceAt(store, *piece, next), start, end);
      }
    }
  }
  if (ByLine(type)) {
    // Unlike pieces, lines accept an offset equal to the count, where a caret at the end of the
    // text stands.
    if (count == 0 || offset < 0 || offset > count) return Nothing(start, end);
    // The enum's values -1, 0 and 1 serve as the step in lines; LineText answers nothing for a
    // line before the first or after the last.
    return LineText(store, store.PosOf(offset).line + static_cast<int>(near), start, end);
  }
  return std::nullopt;
}

QAccessibleInterface* MakeMemoAccessible(const QString& key, QObject* object) {
  // Qt asks with the object's class name and then those of its base classes; a null answer lets it
  // go on looking.
  if (key != QLatin1String(TMemo::staticMetaObject.className())) return nullptr;
  auto* memo = qobject_cast<TMemo*>(object);
  return memo != nullptr ? new TMemoAccessible(memo) : nullptr;
}

}  // namespace

TMemoAccessible::TMemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText) {}

TMemo* TMemoAccessible::Memo() const { return static_cast<TMemo*>(widget()); }

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The caller turns the void pointer straight into the interface it asked for, so the cast must
  // first pick that base, whose address can differ from `this`.
  if (type == QAccessible::TextInterface) {
    return static_cast<QAccessibleTextInterface*>(this);
  }
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TMemoAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TMemoAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return Memo()->Text();
  return QAccessibleWidget::text(kind);
}

void TMemoAccessible::selection(int index, int* start, int* end) const {
  *start = *end = 0;
  const TMemoText& store = Memo()->text_;
  if (index != 0 || !store.HasSelection()) return;
  *start = store.OffsetOf(store.SelectionStart());
  *end = store.OffsetOf(store.SelectionEnd());
}

int TMemoAccessible::selectionCount() const { return Memo()->text_.HasSelection() ? 1 : 0; }

void TMemoAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void TMemoAccessible::removeSelection(int index) {
  if (index != 0) return;
  // The caret is moved to its own place, so dropping the selection leaves it where it was.
  Memo()->MoveCaret(Memo()->text_.Caret(), false);
}

void TMemoAccessible::setSelection(int index, int start, int end) {
  if (index != 0) return;
  const TMemoText& store = Memo()->text_;
  Memo()->SetSelection(store.PosOf(start), store.PosOf(end));
}

int TMemoAccessible::cursorPosition() const {
  const TMemoText& store = Memo()->text_;
  return store.OffsetOf(store.Caret());
}

void TMemoAccessible::setCursorPosition(int position) {
  Memo()->MoveCaret(Memo()->text_.PosOf(position), false);
}

QString TMemoAccessible::text(int start, int end) const {
  if (end < start) return {};
  const TMemoText& store = Memo()->text_;
  return store.TextOf(store.PosOf(start), store.PosOf(end));
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                          int* start, int* end) const {
  // An answer of "nothing there" is an empty string inside the optional and is returned as it is.
  // Only an empty optional, for a boundary TextNear does not handle, goes on to Qt's version.
  if (std::optional<QString> text =
          TextNear(Memo()->text_, offset, type, TNear::Before, start, end)) {
    return *std::move(text);
  }
  return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
  if (std::optional<QString> text =
          TextNear(Memo()->text_, offset, type, TNear::After, start, end)) {
    return *std::move(text);
  }
  return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                      int* end) const {
  if (std::optional<QString> text = TextNear(Memo()->text_, offset, type, TNear::At, start, end)) {
    return *std::move(text);
  }
  return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
}

int TMemoAccessible::characterCount() const { return Memo()->text_.CharacterCount(); }

QRect TMemoAccessible::characterRect(int offset) const {
  const TMemoText& store = Memo()->text_;
  // An offset equal to the count passes: it is the place after the last character, where CharRect
  // gives a box one column wide.
  if (offset < 0 || offset > store.CharacterCount()) return {};
  const QRect box = Memo()->CharRect(store.PosOf(offset));
  return {Memo()->viewport()->mapToGlobal(box.topLeft()), box.size()};
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QWidget* view = Memo()->viewport();
  const QPoint at = view->mapFromGlobal(point);
  // PosAt gives a position for points outside the view too, so they must be turned away first.
  if (!view->rect().contains(at)) return -1;
  return Memo()->text_.OffsetOf(Memo()->PosAt(at));
}

void TMemoAccessible::scrollToSubstring(int start, int end) {
  const TMemoText& store = Memo()->text_;
  // The end is brought into view first and the start last, so that the start is the one left
  // visible when the range is larger than the view.
  Memo()->EnsureVisible(store.PosOf(end));
  Memo()->EnsureVisible(store.PosOf(start));
  Memo()->viewport()->update();
}

QString TMemoAccessible::attributes(int offset, int* start, int* end) const {
  const int count = Memo()->text_.CharacterCount();
  if (offset < 0 || offset > count) return Nothing(start, end);
  *start = 0;
  *end = count;
  return {};
}

void TMemoAccessible::deleteText(int start, int end) { replaceText(start, end, QString()); }

void TMemoAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void TMemoAccessible::replaceText(int start, int end, const QString& text) {
  const TMemoText& store = Memo()->text_;
  // Offsets given in reverse are put in order. An insertion arrives as an empty range and a
  // deletion as an empty text, so all three edits end in this one call.
  Memo()->ReplaceRange(store.PosOf(std::min(start, end)), store.PosOf(std::max(start, end)), text);
}

void InstallMemoAccessibility() {
  // The initialiser of the static runs on the first call only, so later calls do not add the
  // factory again.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeMemoAccessible);
    return true;
  }();
  static_cast<void>(installed);
}

void SetMemoAccessibleListener(TAccessibleListener listener) { g_listener = listener; }

// The memo's fill methods ask this first, because a text update event needs both the old and the
// new text built in full.
bool MemoAccessibleListened() { return g_listener != nullptr || QAccessible::isActive(); }

void TellMemoAccessible(QAccessibleEvent& event) {
  QAccessible::updateAccessibility(&event);
  // The event belongs to the caller, and in SetText it lives on the stack, so a listener must not
  // keep the pointer.
  if (g_listener != nullptr) g_listener(&event);
}

}  // namespace setarmour::ui
