// What a message may show of a text from a file or a file name.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "toolkit/NulSearch.h"
#include "toolkit/ShownText.h"

namespace setarmour {
namespace {

// Uses the default encoding, UTF-8. The last cases hold malformed sequences, where each byte must
// be judged alone.
TEST(EscapedText, EscapesWhatATerminalOrViewWouldActOn) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x85b" would
  // be read as one escape. Text holding a NUL is given with its length, as the constructor would
  // otherwise stop there.
  const Case cases[] = {
      {"plain", "plain.scp", "plain.scp"},
      {"line breaks and tabs", "a\nb\tc\r", "a\\nb\\tc\\r"},
      {"other C0 and DEL", std::string("nul\0esc\x1b\x7f", 9), "nul\\x00esc\\x1b\\x7f"},
      {"a title sequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"C1 as UTF-8",
       "a\xc2\x85"
       "b\xc2\x9b"
       "c",
       "a\\u0085b\\u009bc"},
      {"raw C1 bytes",
       "a\x9b"
       "31m\x85",
       "a\\x9b31m\\x85"},
      {"direction overrides",
       "\xe2\x80\xae"
       "txt.exe\xe2\x80\xac",
       "\\u202etxt.exe\\u202c"},
      {"direction isolates",
       "\xe2\x81\xa6"
       "x\xe2\x81\xa9",
       "\\u2066x\\u2069"},
      {"line and paragraph separators",
       "a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a\\u2028b\\u2029"},
      {"other UTF-8 stays", "R\xc3\xbcstung \xe2\x82\xac \xe2\x80\x94 \xf0\x9f\x9b\xa1",
       "R\xc3\xbcstung \xe2\x82\xac \xe2\x80\x94 \xf0\x9f\x9b\xa1"},
      {"8-bit text stays", "c:\\sphere\\\xe9t\xe9.scp", "c:\\sphere\\\xe9t\xe9.scp"},
      {"an overlong C1 is bytes", "\xe0\x82\x85", "\xe0\\x82\\x85"},
      {"a cut character at the end", "a\xe2\x80", "a\xe2\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapedText(c.text), c.shown);
  }
}

// 0x80, 0x9B and 0x85 are ordinary characters here, though the UTF-8 reading would escape each of
// them as a stray byte.
TEST(EscapedText, InWindows1252OnlyControlsAndUndefinedBytes) {
  EXPECT_EQ(EscapedText("\x80 \x9b \x85 \xe9", TextEncoding::kCp1252), "\x80 \x9b \x85 \xe9");
  EXPECT_EQ(EscapedText("a\tb\x1b\x7f\x81\x9d", TextEncoding::kCp1252),
            "a\\tb\\x1b\\x7f\\x81\\x9d");
}

// The expected position must not depend on how the text is cut into pieces.
TEST(NulSearch, TellsLineAndColumnAcrossPiecesAndBreaks) {
  struct Case {
    const char* name;
    std::string text;
    bool found;
    std::size_t line;
    std::size_t column;
  };
  const Case cases[] = {
      {"none", "a\r\nb\n", false, 3, 1},
      {"first byte", std::string("\0", 1), true, 1, 1},
      {"CR LF lines", std::string("ab\r\ncd\r\nx\0", 10), true, 3, 2},
      {"lone CR and LF", std::string("a\rb\nc\r\rd\0", 9), true, 5, 2},
      {"after a break at the end", std::string("ab\r\0", 4), true, 2, 1},
      {"the first of two", std::string("a\0\n\0", 4), true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and a byte at a time, so that every break is split.
    for (const std::size_t piece : {c.text.size(), std::size_t{1}}) {
      // A search keeps its state between feeds, so each piece size needs a new one.
      NulSearch search;
      for (std::size_t at = 0; at < c.text.size(); at += piece) {
        // In single bytes, the LF of a CR LF arrives alone and must not count as a second break.
        // Bytes fed after the first NUL must leave the result unchanged.
        search.Feed(std::string_view(c.text).substr(at, piece));
      }
      EXPECT_EQ(search.found(), c.found);
      EXPECT_EQ(search.line(), c.line);
      EXPECT_EQ(search.column(), c.column);
    }
  }
}

// Texts of breaks, NULs and other bytes in every arrangement the word-wide
// count meets (breaks at each place in a word and across words, CR LF
// split between words and pieces, long runs of no break at all), against
// a count a byte at a time.
TEST(NulSearch, AgreesWithAByteByByteCount) {
  std::mt19937 random(5);
  const char alphabet[] = {'a', '\r', '\n', '\r', '\n', 'b', '\0'};
  for (int round = 0; round < 4000; ++round) {
    // Short texts in small pieces; long ones, mostly of other bytes, in
    // pieces that hold whole words and runs of them.
    const bool long_text = round % 2 == 1;
    std::string text(random() % (long_text ? 600 : 70), 'a');
    for (char& c : text) {
      if (long_text && random() % 16 != 0) continue;
      c = alphabet[random() % (round % 3 == 0 ? 7 : 6)];
    }
    // Byte by byte: the line and column of the first NUL, or of the end.
    std::size_t line = 1;
    std::size_t column = 0;
    bool found = false;
    for (std::size_t at = 0; at < text.size() && !found; ++at) {
      if (text[at] == '\0') {
        found = true;
      } else if (text[at] == '\n' ||
                 (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
        ++line;
        column = 0;
      } else if (text[at] != '\r') {
        ++column;
      }
    }
    SCOPED_TRACE(round);
    NulSearch search;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t piece = 1 + random() % (long_text ? 300 : 40);
      search.Feed(std::string_view(text).substr(at, piece));
      at += piece;
    }
    EXPECT_EQ(search.found(), found);
    EXPECT_EQ(search.line(), line);
    EXPECT_EQ(search.column(), column + 1);
  }
}

}  // namespace
}  // namespace setarmour
