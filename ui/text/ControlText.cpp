#include "text/ControlText.h"

#include <algorithm>
#include <cstddef>

#include "text/Cp1252.h"

namespace setarmour::ui {

QString LinesText(const LineList& lines) {
  QString text;
  for (const std::string& line : lines) {
    text += DecodeCp1252(line);
    text += QLatin1Char('\n');
  }
  return text;
}

// One pass: replacing each CR LF in place would move the rest of the text
// every time, which grows with the square of the preview's length.
QString PreviewText(std::string_view bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lines.push_back(bytes[i]);
  }
  return DecodeCp1252(lines);
}

std::vector<QString> PreviewLines(std::string_view bytes) {
  const std::size_t size = bytes.size();
  std::size_t breaks = 0;
  for (const char b : bytes) breaks += b == '\n' || b == '\r' ? 1 : 0;
  std::vector<QString> lines;
  lines.reserve(breaks + 1);
  // The length of the break at `i` in bytes: CR LF, CR or LF, or none.
  const auto break_at = [&](std::size_t i) -> std::size_t {
    if (i >= size) return 0;
    if (bytes[i] == '\n') return 1;
    if (bytes[i] != '\r') return 0;
    return i + 1 < size && bytes[i + 1] == '\n' ? 2 : 1;
  };
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i < size) {
    std::size_t length = break_at(i);
    if (length == 0) {
      ++i;
      continue;
    }
    lines.push_back(DecodeCp1252(bytes.substr(begin, i - begin)));
    // A lone CR shows as CR, and the break after it as "\n": one break.
    if (length == 1 && bytes[i] == '\r') {
      const std::size_t next = break_at(i + 1);
      if (next == 2 || (next == 1 && bytes[i + 1] == '\n')) length += next;
    }
    i += length;
    begin = i;
  }
  lines.push_back(DecodeCp1252(bytes.substr(begin)));
  return lines;
}

// Every LF follows a CR, and there are as many CRs as such pairs.
bool BreaksOnlyAtCrLf(std::string_view bytes) {
  const auto crs = std::count(bytes.begin(), bytes.end(), '\r');
  std::ptrdiff_t pairs = 0;
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    if (at == 0 || bytes[at - 1] != '\r') return false;
    ++pairs;
  }
  return pairs == crs;
}

std::string MemoBytesOf(const LineList& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) AppendLine(bytes, line);
  return bytes;
}

}  // namespace setarmour::ui
