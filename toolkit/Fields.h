#pragma once

// Field and character operations on 8-bit text. Every function takes its
// input by view and returns new text; none changes its input. Characters are
// bytes; upper-casing touches a to z only.
//
// A field, for a given separator, is a maximal run of non-separator
// characters: separators at either end are ignored and a run of separators
// counts as one, so ",a,,b," has exactly the two fields "a" and "b".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

// Field numbers, field counts and text positions are 16-bit, as the row and
// settings formats were always read.
using FieldNumber = std::uint16_t;

// Returns `c` with a to z turned into A to Z; every other byte unchanged.
[[nodiscard]] constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Returns the text of field `n` (counted from 1) with separator `sep`, or
// empty when the text is empty, `n` is 0 or the text has fewer than `n`
// fields. The separator is upper-cased first; the text is not, so a
// lower-case letter as separator matches only its capital.
//   GetField("a,,b", 2, ',') == "b"
//   GetField(" a, b,", 2, ',') == " b"
[[nodiscard]] std::string GetField(std::string_view text, FieldNumber n, char sep);

// Returns the number of fields, at least 1 (an empty text, or one made only
// of separators, gives 1) and at most 65535.
//   CountFields("file.scp", '.') == 2;  CountFields("file.", '.') == 1
[[nodiscard]] FieldNumber CountFields(std::string_view text, char sep);

// Returns the first `max_fields` fields of `text` in one pass, as views into
// it, under the same rules as GetField (the separator is upper-cased).
// Field k of the text is element k - 1; there are no empty elements.
[[nodiscard]] std::vector<std::string_view> SplitFields(std::string_view text, char sep,
                                                        std::size_t max_fields = SIZE_MAX);

// Returns the text without any `c` (exact comparison).
[[nodiscard]] std::string StripChar(std::string_view text, char c);

// Returns the text without leading and trailing `c`; empty when the text is
// empty or made only of `c`. Characters in the middle stay.
[[nodiscard]] std::string TrimChar(std::string_view text, char c);

// Returns the characters from position `start` (counted from 1; 0 counts as
// 1) up to, not including, the first `stop`, or to the end. Empty when the
// text is empty or `start` is past its end.
//   CopyUntil("Edit1=x ;note", 0, ';') == "Edit1=x "
[[nodiscard]] std::string CopyUntil(std::string_view text, FieldNumber start, char stop);

// Returns the text with every character whose upper-cased form equals the
// upper-cased `find` replaced by `replacement`. Same length as the input.
//   ReplaceChar("Dark Plate", ' ', '_') == "Dark_Plate"
[[nodiscard]] std::string ReplaceChar(std::string_view text, char find, char replacement);

// Returns the text with a to z turned into A to Z.
[[nodiscard]] std::string UpperCase(std::string_view text);

// Returns "TRUE" or "FALSE".
[[nodiscard]] std::string BoolToText(bool value);

// Returns true when the text, with blanks removed and upper-cased, contains a
// "T" or a "Y" anywhere: true for "true", "Yes" and "Extra"; false for
// "FALSE", "no", "0" and empty text.
[[nodiscard]] bool TextToBool(std::string_view text);

// Returns the text without leading and trailing characters of code 32 or
// less (blanks and control characters).
[[nodiscard]] std::string Trim(std::string_view text);

}  // namespace setarmour
