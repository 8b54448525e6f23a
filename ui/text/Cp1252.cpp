#include "text/Cp1252.h"

#include <array>

namespace setarmour::ui {
namespace {

// 0x80 to 0x9F, where the code page differs from Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 256> MakeTable() {
  std::array<char16_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    table[b] = static_cast<char16_t>(b);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    // Overwrites the 32 entries that differ from Latin-1: byte 0x80 becomes U+20AC, while 0x41
    // keeps U+0041.
    table[0x80 + i] = kHighControls[i];
  }
  return table;
}

constexpr std::array<char16_t, 256> kToUnicode = MakeTable();

// Calls `f` with each code point of `text` and its index; stops when `f`
// returns false.
template <typename F>
void ForEachCodePoint(QStringView text, F f) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = text[i].unicode();
    // Joins a pair into one code point and steps over its second half. A lone surrogate is passed
    // on as it is and finds no byte.
    if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (!f(c)) return;
  }
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char b) { return kToUnicode[b]; }

std::optional<unsigned char> UnicodeToCp1252(char32_t c) {
  // These ranges have the same value in both. The rest is searched for: U+20AC is at index 0 and
  // gives 0x80, while U+0080 is not in the list and gives nothing.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<unsigned char>(c);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

QString DecodeCp1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) {
    *out++ = QChar(kToUnicode[static_cast<unsigned char>(b)]);
  }
  return text;
}

// Written in place, one byte per UTF-16 unit: a character outside Latin-1
// and the range where the code page differs is looked up on its own, and a
// surrogate, half of a character beyond the code page, refuses the text.
bool AppendCp1252(QStringView text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(text.size()));
  char* to = out.data() + start;
  for (const QChar q : text) {
    const char16_t u = q.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      *to++ = static_cast<char>(u);
      continue;
    }
    const std::optional<unsigned char> b =
        QChar::isSurrogate(u) ? std::nullopt : UnicodeToCp1252(u);
    if (!b) {
      out.resize(static_cast<std::size_t>(to - out.data()));
      return false;
    }
    *to++ = static_cast<char>(*b);
  }
  return true;
}

std::optional<std::string> EncodeCp1252(QStringView text) {
  std::string bytes;
  // Enough for the whole result, since a code point gives one byte and takes one or two UTF-16
  // units.
  bytes.reserve(static_cast<std::size_t>(text.size()));
  if (!AppendCp1252(text, bytes)) return std::nullopt;
  return bytes;
}

std::optional<char32_t> FirstNonCp1252(QStringView text) {
  std::optional<char32_t> found;
  ForEachCodePoint(text, [&](char32_t c) {
    // Tests whether there is a byte, not its value, so U+0000 counts as encodable.
    if (UnicodeToCp1252(c)) return true;
    found = c;
    return false;
  });
  return found;
}

}  // namespace setarmour::ui
