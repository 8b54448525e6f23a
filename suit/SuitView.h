#pragma once

// What the generator reads of a suit: its fields, and its memos either as
// the window's line lists or as the spans of a saved script's bytes that
// hold them, which are written without being cut into lines.

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "suit/SuitState.h"
#include "toolkit/BlockScanner.h"
#include "toolkit/ChunkedWriter.h"

namespace setarmour {

// The lines of one memo.
class MemoView {
 public:
  MemoView() = default;
  // The lines of a list, which must outlive the view.
  explicit MemoView(const LineList& lines) : lines_(&lines) {}
  // The lines of spans, cut as SplitLines cuts them; the text they view
  // must outlive the view.
  explicit MemoView(std::vector<LineSpan> spans) : spans_(std::move(spans)) {}

  // Writes every line followed by CR LF; a span already so written passes
  // whole.
  void WriteTo(ChunkedWriter& out) const;

  // Returns the lines.
  [[nodiscard]] LineList Lines() const;
  // Hands each line to `visit`, in order, without copying it, until
  // `visit` returns false.
  void ForEachLine(const std::function<bool(std::string_view line)>& visit) const;
  // The lines one at a time, as ForEachLine hands them, for a caller that
  // walks two memos side by side. The view must outlive it.
  class LineCursor {
   public:
    explicit LineCursor(const MemoView& memo) : memo_(&memo) {}
    // Sets `line` to the next line and returns true, or returns false at
    // the end.
    bool Next(std::string_view& line);

   private:
    const MemoView* memo_;
    std::size_t part_ = 0;  // the line of the list, or the span
    std::size_t at_ = 0;    // where the next line starts in the span
  };

  // Returns true when a line holds `text` (which holds no line break); one
  // search through the bytes, without cutting them into lines.
  [[nodiscard]] bool Holds(std::string_view text) const;

  // Returns the bytes WriteTo writes.
  [[nodiscard]] std::size_t WrittenBytes() const;

 private:
  const LineList* lines_ = nullptr;
  std::vector<LineSpan> spans_;
};

struct SuitView {
  std::string_view Edit1;
  const ItemTable* SG1 = nullptr;
  bool CheckBox1 = false;
  bool CheckBox2 = false;
  std::string_view Edit3;
  std::string_view Edit4;
  std::array<MemoView, 5> memos;  // Memo1 to Memo5
};

// Returns the view of a suit, which must outlive it.
[[nodiscard]] SuitView ViewOf(const SuitState& suit);

}  // namespace setarmour
