#pragma once

// tiledata.mul: what the client and the server know of each graphic. The
// file holds 0x4000 land records in groups of 32, then the item records in
// groups of 32, each group after a 4-byte header. Two layouts exist: the
// older one with 32-bit flags (land records of 26 bytes, item records of
// 37) and the one since the High Seas clients with 64-bit flags (30 and
// 41). An item record is: flags, weight, layer, 4 bytes, animation, 2
// bytes (hue), 2 bytes (light), height, a name of 20 bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/Parsed.h"

namespace setarmour::client {

// Flags of an item record that the server reads.
inline constexpr std::uint64_t kTileEquip = 0x2;           // wearable, on `layer`
inline constexpr std::uint64_t kTileWet = 0x80;            // water: never picked up
inline constexpr std::uint64_t kTileStackable = 0x800;     // piles
inline constexpr std::uint64_t kTilePartialHue = 0x40000;  // hue only grey pixels
inline constexpr std::uint64_t kTileEquip2 = 0x400000;     // wearable too, as kTileEquip
// A weight of 255 marks a graphic that cannot be picked up.
inline constexpr std::uint8_t kTileImmovable = 255;

struct ItemTile {
  std::uint64_t flags = 0;
  std::uint8_t weight = 0;
  std::uint8_t layer = 0;
  std::uint16_t animation = 0;
  std::uint8_t height = 0;
  // The name up to its first NUL, leading blanks removed as the server
  // removes them.
  std::string name;
  friend bool operator==(const ItemTile&, const ItemTile&) = default;
};

// True when the server lets the graphic be worn: flag 0x2 or 0x400000.
[[nodiscard]] constexpr bool IsWearable(const ItemTile& tile) {
  return (tile.flags & (kTileEquip | kTileEquip2)) != 0;
}

// False for a graphic that cannot be picked up: weight 255, or wet.
[[nodiscard]] constexpr bool IsMovable(const ItemTile& tile) {
  return tile.weight != kTileImmovable && (tile.flags & kTileWet) == 0;
}

// The weight in stones that the server gives a definition of the graphic
// with no Weight line: the tile data's, but 1 stone for a graphic that
// cannot be picked up (weight 255, or wet), which the server still lets a
// piece of be carried.
[[nodiscard]] int ServerWeight(const ItemTile& tile);

class TileData {
 public:
  // The number of item records (0x4000, 0x8000 or 0x10000 in the clients).
  [[nodiscard]] std::size_t ItemCount() const { return item_count_; }
  // The record of item graphic `id`; nothing beyond ItemCount.
  [[nodiscard]] std::optional<ItemTile> Item(std::size_t id) const;
  // True for the layout with 64-bit flags.
  [[nodiscard]] bool Wide() const { return wide_; }

 private:
  friend Parsed<TileData> ReadTileData(std::string bytes);
  std::string bytes_;
  bool wide_ = true;
  std::size_t item_count_ = 0;
};

// Reads tiledata.mul. The layout is told by the size: the land part and
// whole groups of item records, the newer layout first. The records are
// decoded when asked for. An error names the size that fits neither.
[[nodiscard]] Parsed<TileData> ReadTileData(std::string bytes);

}  // namespace setarmour::client
