#pragma once

// Finding the first NUL byte of a text that comes in piece by piece, with
// the line and column it stands at, for a reader that cannot take one.

#include <cstddef>
#include <string_view>

namespace setarmour {

// Lines break at CR LF, a lone CR or a lone LF, as the saved script's
// reader breaks them, also where a break is split between two pieces.
//   NulSearch search; search.Feed("ab\r"); search.Feed("\nc\0");
//   search.found() && search.line() == 2 && search.column() == 2
class NulSearch {
 public:
  // Looks through the next bytes; after a NUL is found, does nothing.
  void Feed(std::string_view bytes);
  // Takes `count` next bytes that the caller has looked through and found
  // to hold no NUL, CR or LF (FindLineStop), without looking at them.
  void Skip(std::size_t count);

  // True once a NUL was fed.
  [[nodiscard]] bool found() const { return found_; }
  // The line of the first NUL, from 1; of the text's end before one is found.
  [[nodiscard]] std::size_t line() const { return line_; }
  // The byte column of the first NUL on its line, from 1.
  [[nodiscard]] std::size_t column() const { return column_ + 1; }

 private:
  bool found_ = false;
  bool after_cr_ = false;  // the last byte fed was a CR
  std::size_t line_ = 1;
  std::size_t column_ = 0;  // bytes of the current line before the NUL
};

}  // namespace setarmour
