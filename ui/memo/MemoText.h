#pragma once

// The memo's text apart from its widget: the lines, the caret and the
// selection, edits, and undo and redo. Nothing here paints or reads a key,
// so that the editing rules are tested on their own.

#include <QString>
#include <QStringView>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace setarmour::ui {

// A place between characters: `column` UTF-16 units into `line`.
struct TTextPos {
  int line = 0;
  int column = 0;
  // clang-tidy 14 takes the defaulted comparison's 0 for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  friend auto operator<=>(const TTextPos&, const TTextPos&) = default;
};

// One change of the text: at `start`, `removed` gave way to `inserted`.
struct TTextChange {
  TTextPos start;
  QStringView removed;
  QStringView inserted;
};

// Columns a tab reaches to: the next multiple of this.
inline constexpr int kTabColumns = 8;

// The lines of a memo, never fewer than one, with a caret and an anchor;
// the selection runs between them. Edits replace the selection and are
// undone and redone a step at a time. An edit, undo or redo that runs out
// of memory throws std::bad_alloc and leaves everything as it was.
class TMemoText {
 public:
  TMemoText();

  // The text with "\n" between lines, every character kept.
  [[nodiscard]] QString Text() const;
  // Replaces the text, the caret at the start and no undo history; "\n",
  // "\r\n", "\r" and the paragraph separator break lines. Reports no change.
  void SetText(const QString& text);

  // Replaces the text by `lines`, none holding a line break (an empty list
  // stands for one empty line), as SetText of them joined by "\n" does.
  void SetLines(std::vector<QString> lines);

  // A number that changes with every change of the text and is never
  // given to another text or to an earlier one of this text: equal
  // versions hold equal text.
  [[nodiscard]] std::uint64_t Version() const { return version_; }

  // Lines held: one more than the line breaks.
  [[nodiscard]] int LineCount() const {
    return static_cast<int>(bytes_ ? bytes_->starts.size() : lines_.size());
  }
  // Line `line`, which must be below LineCount(); the reference holds until
  // the text changes or ForgetDecoded.
  [[nodiscard]] const QString& Line(int line) const;
  // The characters of line `line`, which must be below LineCount().
  [[nodiscard]] int LineSize(int line) const;
  // The place after the last character.
  [[nodiscard]] TTextPos End() const;
  // `pos` with its line and then its column brought into the text.
  [[nodiscard]] TTextPos Clamped(TTextPos pos) const;
  // The text between two places, from <= to, with "\n" between lines.
  [[nodiscard]] QString TextOf(TTextPos from, TTextPos to) const;

  [[nodiscard]] TTextPos Caret() const { return caret_; }
  [[nodiscard]] TTextPos Anchor() const { return anchor_; }
  [[nodiscard]] bool HasSelection() const { return caret_ != anchor_; }
  [[nodiscard]] TTextPos SelectionStart() const;
  [[nodiscard]] TTextPos SelectionEnd() const;
  [[nodiscard]] QString SelectedText() const;

  // Moves the caret to `to`, clamped; `keep` leaves the anchor where it is,
  // extending the selection. Ends a run of typing.
  void MoveCaret(TTextPos to, bool keep);
  // Selects from `anchor` to `caret`, both clamped. Ends a run of typing.
  void Select(TTextPos anchor, TTextPos caret);

  // Replaces the selection by `text` and leaves the caret after it. Typed
  // text that follows the typing before it joins its undo step. False, and
  // nothing changes, when there is neither a selection nor text.
  bool Edit(const QString& text, bool typing);
  // Replaces the whole text by `lines` (an empty list stands for one empty
  // line; no line holds a break) as one undo step, the caret after the
  // last line, as Edit of the lines joined by "\n" over the whole text
  // does, without the joined text ever being made. The listener learns the
  // change with `inserted` empty. False, and nothing changes, when both the
  // text and `lines` are empty.
  bool ReplaceLines(std::vector<QString> lines);
  // Replaces the text by the lines of script bytes as SetLines of
  // PreviewLines(bytes) does, keeping bytes that break only at CR LF as
  // ReplaceBytes does.
  void SetBytes(std::string bytes);
  // Replaces the whole text by the lines of script bytes as ReplaceLines of
  // PreviewLines(bytes) does. Bytes whose lines all end with CR LF (but
  // perhaps the last) are kept as they are, each line decoded only when
  // asked for, until an edit changes the text: a long script is held once,
  // as its bytes.
  bool ReplaceBytes(std::string bytes);
  // The bytes ReplaceBytes kept, while no edit has changed the text since;
  // null otherwise. The text is those bytes decoded, CR LF a line break.
  [[nodiscard]] const std::string* Bytes() const { return bytes_ ? &bytes_->bytes : nullptr; }
  // Forgets the lines decoded from the kept bytes; no reference to a line
  // may be in use.
  void ForgetDecoded() const;
  // How many lines decoded from the kept bytes are held.
  [[nodiscard]] std::size_t DecodedLines() const { return bytes_ ? bytes_->decoded.size() : 0; }

  // Moves the selected text to `to` as one undo step and selects it there.
  // False, and nothing changes, with no selection or with `to` inside it
  // or at its edges.
  bool MoveSelection(TTextPos to);

  [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
  [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
  // Takes back the last step and restores the caret and selection before
  // it; false when there is nothing to undo.
  bool Undo();
  // Makes the last undone step again, the caret after it; false when
  // there is nothing to redo.
  bool Redo();

  // Called after every change of the text but SetText, in the middle of
  // the edit: it must not throw.
  void SetChangeListener(std::function<void(const TTextChange&)> listener);

  // The widest line in columns, tabs counted to their stop.
  [[nodiscard]] int WidestColumns() const { return widest_; }
  // The column after a character that starts at `column`.
  [[nodiscard]] static int NextColumn(QChar c, int column) {
    return c == QLatin1Char('\t') ? (column / kTabColumns + 1) * kTabColumns : column + 1;
  }
  // The column at which the first `upto` characters of `line` end.
  [[nodiscard]] static int Columns(QStringView line, int upto);
  // The place in `line` nearest to `column`, which may fall inside a tab.
  [[nodiscard]] static int IndexAt(QStringView line, double column);

  // Word moves stop where blanks, word characters and punctuation meet,
  // and at line ends.
  [[nodiscard]] TTextPos WordLeft(TTextPos from) const;
  [[nodiscard]] TTextPos WordRight(TTextPos from) const;
  // One character either way, a surrogate pair as one; across line ends.
  [[nodiscard]] TTextPos CharLeft(TTextPos from) const;
  [[nodiscard]] TTextPos CharRight(TTextPos from) const;
  // The run of one character class around `at`: the word, the blanks or
  // the punctuation a double click picks. Empty on an empty line.
  [[nodiscard]] std::pair<TTextPos, TTextPos> WordAt(TTextPos at) const;

  // Characters counted through the whole text, a line break as one.
  [[nodiscard]] int CharacterCount() const;
  // The count of characters before `pos`.
  [[nodiscard]] int OffsetOf(TTextPos pos) const;
  // The place `offset` characters in, clamped to the text.
  [[nodiscard]] TTextPos PosOf(int offset) const;

 private:
  // One undoable change: at `start`, the text up to `removed_end` gave way
  // to the text up to `inserted_end`. Of the two, only the one not in the
  // document is kept: what the change removed while it waits to be undone,
  // what it inserted while it waits to be redone.
  struct TEdit {
    TTextPos start;
    TTextPos removed_end;
    TTextPos inserted_end;
    QString text;
    TTextPos caret_before;
    TTextPos anchor_before;
    bool typing = false;
  };

  // The script bytes ReplaceBytes kept, where each line starts in them
  // (every line but the last ends with CR LF), and the lines decoded so far.
  struct TBytes {
    std::string bytes;
    std::vector<std::uint32_t> starts;
    mutable std::unordered_map<int, QString> decoded;
  };
  // Whether ReplaceBytes and SetBytes keep `bytes` as they are.
  [[nodiscard]] static bool Keepable(std::string_view bytes);
  // The bytes kept, with their lines found; `widest` their widest line in
  // columns.
  [[nodiscard]] static std::unique_ptr<TBytes> Kept(std::string bytes, int& widest);
  // Characters `from` to `to` of line `line` appended to `text`.
  void AppendPart(int line, int from, int to, QString& text) const;
  // The kept bytes turned into lines, before an edit changes them; nothing
  // changes should memory run out.
  void TakeLines();

  // Replaces [from, to) by `text` and returns the end of the new text;
  // `removed` is what [from, to) held, for the listener.
  TTextPos Replace(TTextPos from, TTextPos to, const QString& text, QStringView removed);
  void CountWidth(const QString& line, int delta);
  // Offsets of line starts are counted up to `line` when first asked for.
  void CountStarts(int line) const;

  // Gives the text a version of its own.
  void Changed();

  // The lines, or while bytes_ is set none.
  std::vector<QString> lines_{QString()};
  std::unique_ptr<TBytes> bytes_;
  // How many lines are each width in columns, and the widest, so that an
  // edit updates the horizontal range without a rescan.
  std::vector<int> width_count_;
  int widest_ = 0;
  TTextPos caret_;
  TTextPos anchor_;
  std::vector<TEdit> undo_;
  std::vector<TEdit> redo_;
  // Whether the next typed text may join the last undo step.
  bool merge_open_ = false;
  std::function<void(const TTextChange&)> listener_;
  std::uint64_t version_ = 0;
  // Offsets of line starts, correct for the first `starts_valid_` lines.
  mutable std::vector<int> starts_;
  mutable int starts_valid_ = 0;
};

}  // namespace setarmour::ui
