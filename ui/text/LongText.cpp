/*
 * Cuts long values down to what the window shows and words the status that says so. The Shown
 * functions keep at most kShownLength characters and add an ellipsis when they cut.
 * LongValueStatus() applies the same limit, so a value of exactly that length is shown whole and
 * gives no status.
 */
#include "text/LongText.h"

#include <array>
#include <string>
#include <utility>

#include "text/Cp1252.h"
#include "toolkit/ShownText.h"

namespace setarmour::ui {
namespace {

constexpr QChar kEllipsis(0x2026);

}  // namespace

QString ShownPart(const QString& text) {
  if (text.size() <= kShownLength) return text;
  qsizetype keep = kShownLength;
  // Cutting between the halves of a surrogate pair would leave a broken character, so the whole
  // pair goes.
  if (text[keep - 1].isHighSurrogate()) --keep;
  return text.first(keep) + kEllipsis;
}

QString ShownBytes(std::string_view bytes) {
  const auto shown = static_cast<std::size_t>(kShownLength);
  if (bytes.size() <= shown) return DecodeCp1252(bytes);
  return DecodeCp1252(bytes.substr(0, shown)) + kEllipsis;
}

QString ShownMessage(std::string_view bytes) {
  // Escapes before cutting, so the limit counts the longer, escaped text.
  return ShownBytes(EscapedText(bytes, TextEncoding::kCp1252));
}

QString LongValueStatus(const QString& what, std::size_t length) {
  if (length <= static_cast<std::size_t>(kShownLength)) return {};
  return QStringLiteral(
             "%1 holds %2 characters, more than the server reads in one "
             "line (%3); only its start is shown")
      .arg(what)
      .arg(length)
      .arg(kShownLength);
}

QString LongValuesStatus(const SuitState& suit) {
  const std::array<std::pair<const char*, const std::string*>, 3> boxes = {
      {{"The suit name", &suit.Edit1},
       {"The category", &suit.Edit3},
       {"The subsection", &suit.Edit4}}};
  // Reports only the first long value, the boxes before the grid.
  for (const auto& [what, value] : boxes) {
    QString status = LongValueStatus(QLatin1String(what), value->size());
    if (!status.isEmpty()) return status;
  }
  // Row 0 is not checked. Columns are reported from 1, so Cell(0, 3) reads "Row 3, column 1".
  for (int r = 1; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      QString status = LongValueStatus(QStringLiteral("Row %1, column %2").arg(r).arg(c + 1),
                                       suit.SG1.Cell(c, r).size());
      if (!status.isEmpty()) return status;
    }
  }
  return {};
}

}  // namespace setarmour::ui
