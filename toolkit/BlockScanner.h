#pragma once

// Cutting marker-delimited blocks out of a long text without splitting it
// into lines: the lines between markers are handed on as spans of the text,
// and the text may come in parts, even a line at a time in pieces.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/LineBlocks.h"

namespace setarmour {

// A run of whole lines of a text, with their line breaks; the last line may
// lack its break at the end of the text.
struct LineSpan {
  std::string_view text;
  bool crlf = false;  // every line ends with CR LF: the text is as written
};

// The block rules of ExtractBlock for several blocks at once (see
// ExtractBlocksViews), over a text given in parts.
class BlockScanner {
 public:
  explicit BlockScanner(const std::vector<BlockMarkers>& blocks);

  [[nodiscard]] std::size_t size() const { return blocks_.size(); }
  // True when the next line starts inside block `b`.
  [[nodiscard]] bool inside(std::size_t b) const { return blocks_[b].inside; }
  // True once a line holding block `b`'s start marker has started it.
  [[nodiscard]] bool started(std::size_t b) const { return blocks_[b].started; }

  // Receives a block's number and a span of its lines.
  using SpanCallback = std::function<void(std::size_t block, LineSpan span)>;

  // Scans whole lines: `text` starts at a line's start and ends after a
  // line break, or at the end of all text. Each block's lines go to `add`,
  // lines that follow each other as one span. Only lines holding "[" are
  // cut out and matched, so the text is read about once.
  void ScanLines(std::string_view text, const SpanCallback& add);

  // One line given in pieces without its break: LinePiece for each piece,
  // then EndLine, which applies the line to every block and tells, for
  // each, whether the line belongs to it (`taken`; only blocks that the
  // line started inside can take it). `holds_bracket` false tells that the
  // piece holds no "[", which spares looking for markers in it; markers
  // across pieces are found either way.
  void LinePiece(std::string_view piece, bool holds_bracket = true);
  void EndLine(std::vector<bool>& taken);

 private:
  struct Block {
    std::string start;
    std::string end;
    bool inside = false;
    bool started = false;
    bool start_seen = false;  // in the line being given in pieces
    bool end_seen = false;
  };
  void Match(std::string_view text);

  std::vector<Block> blocks_;
  std::size_t longest_marker_ = 0;
  std::string carry_;  // the end of the pieces so far, for markers across them
};

// Returns, for each pair of markers, the lines that ExtractBlocksViews gives
// for SplitLineViews(text), as spans of `text`: lines that follow each other
// in the text form one span.
[[nodiscard]] std::vector<std::vector<LineSpan>> ExtractBlockSpans(
    std::string_view text, const std::vector<BlockMarkers>& blocks);

// True when the whole lines [from, to) of `text` all end with CR LF and
// hold no other line break.
[[nodiscard]] bool AllCrLf(std::string_view text, std::size_t from, std::size_t to);

}  // namespace setarmour
