#pragma once

// The checks of one item row against the client's files: what the tile
// data says of the row's graphic, and whether the client has art for it.
// Part of CheckSuit when a client folder is known.

#include <cstddef>
#include <optional>
#include <vector>

#include "checks/ValueCheck.h"

namespace setarmour {

namespace client {
class TileData;
}

// What the client's files tell the checks.
struct ClientFacts {
  // The tile data; null when the folder has none.
  const client::TileData* tiles = nullptr;
  // The item graphics the client's art has room for; nothing without art.
  std::optional<std::size_t> art_items;
};

// Returns the findings on the row's values from the client's files, in
// column order, for a row whose ID is a graphic number (hex, or decimal
// without a rest) of 1 to 0xFFFF:
// - ID: a graphic from art_items on, beyond the client's art;
// - Layer, on a worn row (a Layer that is a number, not 0): a graphic the
//   tile data does not mark as wearable, or whose layer differs;
// - Weight, when empty: the weight the server takes from the tile data.
[[nodiscard]] std::vector<ColumnFinding> CheckRowAgainstClient(const WrittenRow& row,
                                                               const ClientFacts& client);

}  // namespace setarmour
