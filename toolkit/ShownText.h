#pragma once

// Text from a file or a file name made safe to show in one line of a
// message: nothing in it can move the cursor, start a terminal's escape
// sequence, break the line or turn the direction of what follows.

#include <string>
#include <string_view>

namespace setarmour {

// How the bytes of a text are to be read.
enum class TextEncoding {
  kUtf8,    // file names, and whatever goes to a terminal
  kCp1252,  // the suit's values as the window shows them
};

// Returns `text` with every character escaped that a terminal or a text
// view would act on rather than show. In UTF-8:
// - C0 controls and DEL: "\n", "\r", "\t", else "\x1b" (two hex digits);
// - C1 controls as UTF-8 (U+0080 to U+009F), line and paragraph
//   separators (U+2028, U+2029) and the direction overrides and isolates
//   (U+202A to U+202E, U+2066 to U+2069): "\u009b", "\u202e";
// - a byte 0x80 to 0x9F that is no part of a UTF-8 character (a terminal
//   in 8-bit mode reads 0x9B as CSI): "\x9b".
// Every other byte stays, backslashes and other UTF-8 or 8-bit text too.
// In Windows-1252, which has no C1 controls, separators or overrides, the
// C0 controls and DEL as above, and the five bytes it leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D), which decode to C1 controls: "\x81".
//   EscapedText("a\nb") == "a\\nb";  EscapedText("\x1b]0;t\x07") == "\\x1b]0;t\\x07"
[[nodiscard]] std::string EscapedText(std::string_view text,
                                      TextEncoding encoding = TextEncoding::kUtf8);

}  // namespace setarmour
