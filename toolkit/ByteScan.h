#pragma once

// Looking through a long text for the few bytes that a saved script's
// reader stops at, or past a run of one byte, many bytes at a time.

#include <cstddef>
#include <string_view>

namespace setarmour {

// True for the bytes FindLineStop stops at: NUL, CR, LF and "[".
[[nodiscard]] constexpr bool IsLineStop(char c) {
  return c == '\0' || c == '\r' || c == '\n' || c == '[';
}

// Returns the position of the first NUL, CR, LF or "[" in `text` at or
// after `from`, or text.size() when there is none (also when `from` is past
// the end). One pass over the bytes, where searching for each byte alone
// would take four.
[[nodiscard]] std::size_t FindLineStop(std::string_view text, std::size_t from = 0);

// Returns the position of the first byte other than `c` in `text` at or
// after `from`, or text.size() when there is none (also when `from` is past
// the end). Many bytes at a time, for long runs of one byte.
//   FindByteOtherThan(",,,a,", ',') == 3;  FindByteOtherThan(",,", ',') == 2
[[nodiscard]] std::size_t FindByteOtherThan(std::string_view text, char c, std::size_t from = 0);

// True where the searches here may use AVX2: an x86-64 build by GCC or
// Clang, on a processor that has it.
[[nodiscard]] bool ProcessorHasAvx2();

}  // namespace setarmour
