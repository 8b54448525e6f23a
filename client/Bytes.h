#pragma once

// Little-endian numbers at a byte offset, as the client's files store them.
// Each returns nothing when the number does not fit in the bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace setarmour::client {

// The unsigned number of `N` bytes at `offset`; nothing past the end.
template <typename Unsigned>
[[nodiscard]] std::optional<Unsigned> LoadLittle(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(Unsigned)) return std::nullopt;
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    value |= static_cast<Unsigned>(
        static_cast<Unsigned>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i));
  }
  return value;
}

// As LoadLittle, for callers that checked the size already: 0 past the end.
template <typename Unsigned>
[[nodiscard]] Unsigned LittleAt(std::string_view bytes, std::size_t offset) {
  return LoadLittle<Unsigned>(bytes, offset).value_or(0);
}

}  // namespace setarmour::client
