// The memo's text kept as a script's bytes: each line found where it
// starts, decoded only when asked for, and turned into lines of text
// before an edit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memo/MemoText.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"

namespace setarmour::ui {

// The text is held in one of two forms: lines_ while bytes_ is null, or raw bytes whose lines are
// decoded on first use and cached. The reference points into that form, so it must not be used
// after ForgetDecoded or a change of the text.
const QString& TMemoText::Line(int line) const {
  if (!bytes_) return lines_[static_cast<std::size_t>(line)];
  auto found = bytes_->decoded.find(line);
  if (found == bytes_->decoded.end()) {
    const std::size_t start = bytes_->starts[static_cast<std::size_t>(line)];
    found = bytes_->decoded
                .emplace(line,
                         DecodeCp1252(std::string_view(bytes_->bytes)
                                          .substr(start, static_cast<std::size_t>(LineSize(line)))))
                .first;
  }
  return found->second;
}

int TMemoText::LineSize(int line) const {
  if (!bytes_) return static_cast<int>(lines_[static_cast<std::size_t>(line)].size());
  const auto at = static_cast<std::size_t>(line);
  // The next line's start less the two bytes of CR LF, or the end of the bytes for the last line.
  // For "ab\r\ncd" the starts are 0 and 4, so the sizes are 4 - 2 - 0 = 2 and 6 - 4 = 2. A byte is
  // one character in this code page, so the size counts both.
  const std::size_t end =
      at + 1 < bytes_->starts.size() ? bytes_->starts[at + 1] - 2 : bytes_->bytes.size();
  return static_cast<int>(end - bytes_->starts[at]);
}

void TMemoText::AppendPart(int line, int from, int to, QString& text) const {
  if (!bytes_) {
    text += QStringView(lines_[static_cast<std::size_t>(line)]).mid(from, to - from);
    return;
  }
  // As mid() takes a part of a line: within the line.
  const int size = LineSize(line);
  // `from` is clamped first and then bounds `to` from below; a negative length would turn huge in
  // the cast to size_t.
  from = std::clamp(from, 0, size);
  to = std::clamp(to, from, size);
  const std::size_t start = bytes_->starts[static_cast<std::size_t>(line)];
  text += DecodeCp1252(
      std::string_view(bytes_->bytes)
          .substr(start + static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

void TMemoText::ForgetDecoded() const {
  if (bytes_) bytes_->decoded.clear();
}

// Finds the line starts and the widest line in one pass. The bytes must have passed Keepable,
// since each CR is taken to have an LF after it and the starts are stored in 32 bits.
std::unique_ptr<TMemoText::TBytes> TMemoText::Kept(std::string bytes, int& widest) {
  auto kept = std::make_unique<TBytes>();
  kept->starts.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  kept->starts.push_back(0);
  widest = 0;
  // Line by line: every CR starts a CR LF; a line without a tab is as
  // many columns wide as it has bytes.
  const std::string_view all(bytes);
  for (std::size_t start = 0;;) {
    // With no CR left, find() answers npos and min() turns it into the end. A closing CR LF is
    // followed by one empty line: "a\r\n" gives starts 0 and 3.
    const std::size_t end = std::min(all.find('\r', start), all.size());
    const std::string_view line = all.substr(start, end - start);
    int column = static_cast<int>(line.size());
    if (line.find('\t') != std::string_view::npos) {
      column = 0;
      for (const char c : line) column = NextColumn(QLatin1Char(c), column);
    }
    widest = std::max(widest, column);
    if (end == all.size()) break;
    start = end + 2;
    kept->starts.push_back(static_cast<std::uint32_t>(start));
  }
  // Moved only now, because `all` looks into this string during the loop.
  kept->bytes = std::move(bytes);
  return kept;
}

bool TMemoText::Keepable(std::string_view bytes) {
  return BreaksOnlyAtCrLf(bytes) && bytes.size() <= std::numeric_limits<std::uint32_t>::max();
}

void TMemoText::SetBytes(std::string bytes) {
  if (!Keepable(bytes)) {
    SetLines(PreviewLines(bytes));
    return;
  }
  int widest = 0;
  std::unique_ptr<TBytes> kept = Kept(std::move(bytes), widest);
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<QString>().swap(lines_);
  bytes_ = std::move(kept);
  Changed();
  width_count_.clear();
  widest_ = widest;
  undo_.clear();
  redo_.clear();
  merge_open_ = false;
  caret_ = anchor_ = TTextPos{};
  starts_valid_ = 0;
}

void TMemoText::TakeLines() {
  if (!bytes_) return;
  std::vector<QString> lines;
  lines.reserve(bytes_->starts.size());
  std::vector<int> width_count;
  for (int l = 0; l < LineCount(); ++l) {
    lines.push_back(DecodeCp1252(std::string_view(bytes_->bytes)
                                     .substr(bytes_->starts[static_cast<std::size_t>(l)],
                                             static_cast<std::size_t>(LineSize(l)))));
    const int width = Columns(lines.back(), static_cast<int>(lines.back().size()));
    if (static_cast<std::size_t>(width) >= width_count.size()) {
      width_count.resize(static_cast<std::size_t>(width) + 1);
    }
    ++width_count[static_cast<std::size_t>(width)];
  }
  // The lines are built aside and swapped in here because LineSize reads bytes_ throughout the
  // loop; the bytes may go only after it.
  lines_.swap(lines);
  width_count_.swap(width_count);
  bytes_.reset();
}

}  // namespace setarmour::ui
