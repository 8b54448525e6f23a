#pragma once

// Synthetic client files for the Sphere server: flat empty maps, no statics
// and no multis, and a tile table that knows only the graphics the tests
// wear. No real client data is used.

#include <cstdint>
#include <filesystem>
#include <span>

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

// Writes map0.mul to map5.mul, staidx/statics, multi.idx/multi.mul and
// tiledata.mul into `folder`, which must exist. The maps are sparse files of
// zeros. In the tile table the graphics of WornGraphics are wearable on
// their layer and the gold coins are stackable; every other tile is empty.
// Returns false when a file cannot be written.
bool WriteClientFiles(const std::filesystem::path& folder);

}  // namespace setarmour::servertest
