#pragma once

// Synthetic client files for the Sphere server: flat empty maps, no statics
// and no multis, and a tile table that knows only the graphics the tests
// wear. No real client data is used.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace setarmour::servertest {

// An item graphic and the layer its tile record names.
struct WornGraphic {
  std::uint16_t graphic;
  std::uint8_t layer;
};

// The graphics the tests wear, on the layers the game's own client files
// give them: plate pieces, a helmet, weapons and a shield, jewellery,
// clothing, and the two backpacks (layer 21, without which a saved
// character's pack is deleted when the world loads).
[[nodiscard]] std::span<const WornGraphic> WornGraphics();

// Graphics for the checks against the client's tile data, whose
// definitions in the server's script pack are empty, so that all they are
// comes from the tile data: an item record of its own each.
struct TileGraphic {
  std::uint16_t graphic;
  std::uint64_t flags;
  std::uint8_t weight;
  std::uint8_t layer;
};
// 0x18a0, not wearable, 7 stones; 0x18a1, wearable on layer 6, 9 stones;
// 0x18a2, not wearable and not movable (weight 255).
[[nodiscard]] std::span<const TileGraphic> CheckGraphics();

// The bytes of the tile table that WriteClientFiles writes.
[[nodiscard]] std::string TileDataBytes();

// Writes map0.mul to map5.mul, staidx/statics, multi.idx/multi.mul and
// tiledata.mul into `folder`, which must exist. The maps are sparse files of
// zeros. In the tile table the graphics of WornGraphics are wearable on
// their layer, the graphics of CheckGraphics have their records, and the
// gold coins are stackable; every other tile is empty.
// Returns false when a file cannot be written.
bool WriteClientFiles(const std::filesystem::path& folder);

}  // namespace setarmour::servertest
