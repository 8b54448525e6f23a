#pragma once

// Windows-1252, the code page saved scripts are written in. The controls
// hold Unicode text and files hold bytes; this codec converts between them.
// The five byte values the code page leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same value, so every
// byte of an opened file survives open and save unchanged.

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace setarmour::ui {

// Returns the character byte `b` stands for.
[[nodiscard]] char16_t Cp1252ToUnicode(unsigned char b);

// Returns the byte for `c`, or nothing when the code page has no such
// character.
[[nodiscard]] std::optional<unsigned char> UnicodeToCp1252(char32_t c);

// Returns the text the bytes stand for; total, one character per byte.
[[nodiscard]] QString DecodeCp1252(std::string_view bytes);

// Returns the bytes of `text`, or nothing when it holds a character the
// code page cannot hold.
[[nodiscard]] std::optional<std::string> EncodeCp1252(QStringView text);

// Appends the bytes of `text` to `out`; false, with `out` holding an
// unspecified start of them, when `text` holds a character the code page
// cannot hold.
[[nodiscard]] bool AppendCp1252(QStringView text, std::string& out);

// Returns the first character of `text` (a whole code point, surrogate
// pairs joined) that the code page cannot hold, or nothing.
[[nodiscard]] std::optional<char32_t> FirstNonCp1252(QStringView text);

}  // namespace setarmour::ui
