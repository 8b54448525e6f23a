/*
 * Copies text while replacing control and direction characters with visible escapes. EscapedText
 * walks the input from left to right and decides for each byte whether it is printable ASCII, a
 * high byte of the given encoding, or a control. In UTF-8 it decodes a whole character first and
 * falls back to judging the single byte when decoding fails.
 */
#include "toolkit/ShownText.h"

#include <cstddef>
#include <cstdint>

namespace setarmour {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Returns the length of the well-formed UTF-8 character at `at` and its
// code point, or 0 when the bytes there are no such character (a lone
// continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t least = 0;
  // 0xC0 and 0xC1 could start only overlong forms, and 0xF5 upwards only code points past
  // U+10FFFF, so none of them is taken as a lead byte.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    least = 0x80;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    least = 0x800;
    code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    least = 0x10000;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3fu);
  }
  // E0 82 85 decodes to 0x85, below the 0x800 that three bytes must reach, so it is refused as
  // overlong.
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

// Every code point listed here is below 0x10000, so the caller can write it with exactly four hex
// digits.
bool IsShownEscaped(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

void AppendByteEscape(std::string& shown, unsigned char byte) {
  shown += "\\x";
  shown.push_back(kHex[byte >> 4]);
  shown.push_back(kHex[byte & 0xfu]);
}

}  // namespace

std::string EscapedText(std::string_view text, TextEncoding encoding) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      shown.push_back(c);
      ++at;
      continue;
    }
    if (byte >= 0x80 && encoding == TextEncoding::kCp1252) {
      if (byte == 0x81 || byte == 0x8d || byte == 0x8f || byte == 0x90 || byte == 0x9d) {
        AppendByteEscape(shown, byte);
      } else {
        shown.push_back(c);
      }
      ++at;
      continue;
    }
    if (byte >= 0x80) {
      std::uint32_t code = 0;
      if (const std::size_t length = Utf8Length(text, at, code); length > 0) {
        if (IsShownEscaped(code)) {
          shown += "\\u";
          // Takes the highest four bits first: 0x202E gives 2, 0, 2, e.
          for (int shift = 12; shift >= 0; shift -= 4) {
            shown.push_back(kHex[(code >> static_cast<unsigned>(shift)) & 0xfu]);
          }
        } else {
          shown.append(text.substr(at, length));
        }
        at += length;
        continue;
      }
      if (byte >= 0xa0) {
        shown.push_back(c);  // 8-bit text such as Windows-1252
      } else {
        AppendByteEscape(shown, byte);
      }
      // Steps over one byte only, so the bytes after a broken lead are judged afresh: a final E2
      // 80 keeps E2 and shows 80 as "\x80".
      ++at;
      continue;
    }
    // Only bytes below 0x20 and 0x7F get this far, in both encodings.
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      AppendByteEscape(shown, byte);
    }
    ++at;
  }
  return shown;
}

}  // namespace setarmour
