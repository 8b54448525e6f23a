#include "text/ControlText.h"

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

}  // namespace setarmour::ui
