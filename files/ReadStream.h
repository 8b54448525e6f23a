#pragma once

// Reading an input of unknown length, such as a pipe or a terminal: the
// part of a read that every platform shares.

#include <cstddef>
#include <string>

#include "files/SuitFile.h"

namespace setarmour {

// Reads a stream into `bytes` through `read_up_to(at, want, got)`, the
// platform's read: it fills `bytes` from `at` until it holds `want` bytes
// or the input ends, sets `got` to the bytes it then holds and returns the
// system's error code, 0 for none. The buffer grows by doubling, one byte
// past kMaxInputBytes at most, so that a longer input is told apart: `got`
// is then above kMaxInputBytes. Returns the first error, or 0; `bytes` may
// be longer than `got`. Throws std::bad_alloc when memory runs out.
template <typename ReadUpTo>
[[nodiscard]] auto ReadStream(std::string& bytes, std::size_t& got, ReadUpTo read_up_to) {
  const std::size_t most = static_cast<std::size_t>(kMaxInputBytes) + 1;
  std::size_t want = std::size_t{1} << 16;
  for (;;) {
    bytes.resize(want);
    std::size_t now = 0;
    const auto error = read_up_to(got, want, now);
    got = now;
    if (error != 0 || got < want || want == most) return error;
    want = want > most / 2 ? most : want * 2;
  }
}

}  // namespace setarmour
