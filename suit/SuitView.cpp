/*
 * Gives the generator read access to a suit without copying its text. A MemoView holds either a
 * pointer to a line list or spans of script text, and its methods test the list pointer first,
 * then fall back to the spans. ViewOf builds the list form from a SuitState, so the suit must stay
 * alive and unchanged while the view is used.
 */
#include "suit/SuitView.h"

namespace setarmour {

void MemoView::WriteTo(ChunkedWriter& out) const {
  if (lines_ != nullptr) {
    for (const std::string& line : *lines_) out.Line(line);
    return;
  }
  for (const LineSpan& span : spans_) {
    if (span.crlf) {
      out.Text(span.text);
    } else {
      for (std::string_view line : SplitLineViews(span.text)) out.Line(line);
    }
  }
}

LineList MemoView::Lines() const {
  if (lines_ != nullptr) return *lines_;
  LineList lines;
  for (const LineSpan& span : spans_) {
    for (std::string_view line : SplitLineViews(span.text)) lines.emplace_back(line);
  }
  return lines;
}

void MemoView::ForEachLine(const std::function<bool(std::string_view line)>& visit) const {
  if (lines_ != nullptr) {
    for (const std::string& line : *lines_) {
      if (!visit(line)) return;
    }
    return;
  }
  // Lines cut as SplitLines cuts them, one at a time: a memo of many
  // short lines makes no list of them.
  for (const LineSpan& span : spans_) {
    const std::string_view text = span.text;
    std::size_t at = 0;
    // Stopping at the end of the text means a final line break adds no empty line: "a\r\n\nb"
    // gives "a", an empty line and "b", while "a\r\n" gives just "a".
    while (at < text.size()) {
      std::size_t stop = text.find_first_of("\r\n", at);
      if (stop == std::string_view::npos) stop = text.size();
      if (!visit(text.substr(at, stop - at))) return;
      at = stop + 1;
      // CR LF counts as one break, so the LF after a CR is skipped too; otherwise each such pair
      // would yield an extra empty line.
      if (stop + 1 < text.size() && text[stop] == '\r' && text[stop + 1] == '\n') ++at;
    }
  }
}

bool MemoView::LineCursor::Next(std::string_view& line) {
  if (memo_->lines_ != nullptr) {
    if (part_ >= memo_->lines_->size()) return false;
    line = (*memo_->lines_)[part_++];
    return true;
  }
  while (part_ < memo_->spans_.size()) {
    const std::string_view text = memo_->spans_[part_].text;
    // A used-up or empty span yields no line; the cursor moves to the start of the next one.
    if (at_ >= text.size()) {
      ++part_;
      at_ = 0;
      continue;
    }
    std::size_t stop = text.find_first_of("\r\n", at_);
    if (stop == std::string_view::npos) stop = text.size();
    line = text.substr(at_, stop - at_);
    // The position is moved before returning, as the next call resumes here. The cutting must stay
    // the same as in ForEachLine.
    at_ = stop + 1;
    if (stop + 1 < text.size() && text[stop] == '\r' && text[stop + 1] == '\n') ++at_;
    return true;
  }
  return false;
}

bool MemoView::Holds(std::string_view text) const {
  if (lines_ != nullptr) {
    for (const std::string& line : *lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  for (const LineSpan& span : spans_) {
    if (span.text.find(text) != std::string_view::npos) return true;
  }
  return false;
}

// Follows the same branches as WriteTo, so a change to one needs the same change in the other. A
// line "ab" counts 4 bytes with its CR LF; a span marked crlf already contains its line ends.
std::size_t MemoView::WrittenBytes() const {
  std::size_t bytes = 0;
  if (lines_ != nullptr) {
    for (const std::string& line : *lines_) bytes += line.size() + 2;
    return bytes;
  }
  for (const LineSpan& span : spans_) {
    if (span.crlf) {
      bytes += span.text.size();
    } else {
      for (std::string_view line : SplitLineViews(span.text)) bytes += line.size() + 2;
    }
  }
  return bytes;
}

SuitView ViewOf(const SuitState& suit) {
  SuitView view;
  view.Edit1 = suit.Edit1;
  view.SG1 = &suit.SG1;
  view.CheckBox1 = suit.CheckBox1;
  view.CheckBox2 = suit.CheckBox2;
  view.Edit3 = suit.Edit3;
  view.Edit4 = suit.Edit4;
  view.memos = {MemoView(suit.Memo1), MemoView(suit.Memo2), MemoView(suit.Memo3),
                MemoView(suit.Memo4), MemoView(suit.Memo5)};
  return view;
}

}  // namespace setarmour
