/*
 * Cuts the lines between marker pairs out of a text, keeping an open or closed state per block
 * from call to call. ScanLines takes whole lines and hands spans to a callback; LinePiece gathers
 * marker sightings within one line and EndLine applies them. Both routes change the same state, so
 * a line begun in pieces must be ended before ScanLines goes on. ExtractBlockSpans runs the first
 * route over a whole text.
 */
#include "toolkit/BlockScanner.h"

#include <algorithm>
#include <cstring>

namespace setarmour {

BlockScanner::BlockScanner(const std::vector<BlockMarkers>& blocks) {
  blocks_.reserve(blocks.size());
  for (const BlockMarkers& markers : blocks) {
    Block block;
    block.start = NormaliseMarker(markers.start);
    block.end = NormaliseMarker(markers.end);
    longest_marker_ = std::max({longest_marker_, block.start.size(), block.end.size()});
    blocks_.push_back(std::move(block));
  }
}

// On x86-64 under ELF, AllCrLf is also built for AVX2, which the loader
// picks where the processor has it.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define SETARMOUR_ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define SETARMOUR_ALSO_FOR_AVX2
#endif

SETARMOUR_ALSO_FOR_AVX2 bool AllCrLf(std::string_view text, std::size_t from, std::size_t to) {
  if (from == to) return true;
  const char* p = text.data();
  // A LF at the front has no CR before it within the range, and a last byte other than LF leaves a
  // line unended. Starting at from + 1 afterwards keeps p[i - 1] inside the range.
  if (p[to - 1] != '\n' || p[from] == '\n') return false;
  // 64 bytes at a time, which compilers turn into vector instructions.
  std::size_t i = from + 1;
  for (; i + 64 <= to; i += 64) {
    unsigned char odd = 0;
    for (std::size_t k = 0; k < 64; ++k) {
      // A LF without a CR before it, or a CR without a LF after it, makes the two tests differ:
      // for the LF of "a\n" they give true and false, so odd becomes 1.
      odd |= static_cast<unsigned char>((p[i + k] == '\n') != (p[i + k - 1] == '\r'));
    }
    if (odd != 0) return false;
  }
  for (; i < to; ++i) {
    if ((p[i] == '\n') != (p[i - 1] == '\r')) return false;
  }
  return true;
}

void BlockScanner::ScanLines(std::string_view text, const SpanCallback& add) {
  // The lines [from, to) hold no "[": they belong to every open block.
  auto add_run = [&](std::size_t from, std::size_t to) {
    if (from == to) return;
    int crlf = -1;  // worked out once, if an open block needs it
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if (!blocks_[b].inside) continue;
      if (crlf < 0) crlf = AllCrLf(text, from, to) ? 1 : 0;
      add(b, LineSpan{text.substr(from, to - from), crlf == 1});
    }
  };

  const std::size_t size = text.size();
  const char* data = text.data();
  auto is_break = [&](std::size_t i) { return data[i] == '\r' || data[i] == '\n'; };
  std::size_t run = 0;  // where the lines not yet given to a block start
  while (run < size) {
    // Normalised markers hold a "[", so a line without one cannot open or close a block.
    const void* hit = std::memchr(data + run, '[', size - run);
    if (hit == nullptr) break;
    const auto bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    // The line that holds the bracket, and where the next one starts.
    std::size_t line_start = bracket;
    while (line_start > run && !is_break(line_start - 1)) --line_start;
    std::size_t line_end = bracket;
    while (line_end < size && !is_break(line_end)) ++line_end;
    std::size_t next = line_end;
    if (next < size) {
      next += data[next] == '\r' && next + 1 < size && data[next + 1] == '\n' ? 2 : 1;
    }
    add_run(run, line_start);

    const std::string_view line = text.substr(line_start, line_end - line_start);
    // Only CR LF is two bytes long: for "[A]\r\nb" line_end is 3 and next is 5, while a lone LF
    // would give 4.
    const LineSpan span{text.substr(line_start, next - line_start), next == line_end + 2};
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      Block& block = blocks_[b];
      // The order matters: closing first keeps the end line out, adding before opening keeps the
      // start line out, and a line with both markers closes an open block and opens it again.
      if (block.inside && ContainsMarker(line, block.end)) block.inside = false;
      if (block.inside) add(b, span);
      if (!block.inside && ContainsMarker(line, block.start)) {
        block.inside = true;
        block.started = true;
      }
    }
    run = next;
  }
  add_run(run, size);
}

void BlockScanner::Match(std::string_view text) {
  if (std::memchr(text.data(), '[', text.size()) == nullptr) return;
  for (Block& block : blocks_) {
    if (!block.start_seen) block.start_seen = ContainsMarker(text, block.start);
    if (!block.end_seen) block.end_seen = ContainsMarker(text, block.end);
  }
}

void BlockScanner::LinePiece(std::string_view piece, bool holds_bracket) {
  if (piece.empty()) return;
  // A marker may begin in the carried end of the earlier pieces.
  if (!carry_.empty()) {
    std::string junction = carry_;
    junction.append(piece.substr(0, std::min(piece.size(), longest_marker_)));
    Match(junction);
  }
  if (holds_bracket) Match(piece);
  // A marker cut by a piece boundary has at most its length less one in the earlier pieces: 7
  // bytes for the 8 of "[#ITEMS]".
  const std::size_t keep = longest_marker_ > 0 ? longest_marker_ - 1 : 0;
  if (piece.size() >= keep) {
    carry_.assign(piece.substr(piece.size() - keep));
  } else {
    // Short pieces add up, so a marker spread over "[#", "ITE" and "MS]" is still found whole in
    // the junction.
    carry_.append(piece);
    if (carry_.size() > keep) carry_.erase(0, carry_.size() - keep);
  }
}

void BlockScanner::EndLine(std::vector<bool>& taken) {
  taken.assign(blocks_.size(), false);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    Block& block = blocks_[b];
    if (block.inside && block.end_seen) block.inside = false;
    taken[b] = block.inside;
    if (!block.inside && block.start_seen) {
      block.inside = true;
      block.started = true;
    }
    // Sightings and carried bytes end with the line, so no marker matches across a line break.
    block.start_seen = false;
    block.end_seen = false;
  }
  carry_.clear();
}

std::vector<std::vector<LineSpan>> ExtractBlockSpans(std::string_view text,
                                                     const std::vector<BlockMarkers>& blocks) {
  std::vector<std::vector<LineSpan>> result(blocks.size());
  BlockScanner scanner(blocks);
  scanner.ScanLines(text, [&](std::size_t b, LineSpan span) {
    std::vector<LineSpan>& spans = result[b];
    if (!spans.empty()) {
      LineSpan& last = spans.back();
      // The spans view one text, so touching addresses mean consecutive lines: a bracket line
      // inside an open block joins the runs around it, while a skipped marker line leaves a gap.
      if (last.text.data() + last.text.size() == span.text.data()) {
        last.text = std::string_view(last.text.data(), last.text.size() + span.text.size());
        last.crlf = last.crlf && span.crlf;
        return;
      }
    }
    spans.push_back(span);
  });
  return result;
}

}  // namespace setarmour
