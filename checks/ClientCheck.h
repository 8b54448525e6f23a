#pragma once

// The checks of one item row against the client's files: what the tile
// data says of the row's graphic, and whether the client has art for it.
// Part of CheckSuit when a client folder is known.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "checks/ValueCheck.h"

namespace setarmour {

class ShardIndex;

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

// Returns the graphic that the shard's item definition `name` shows
// (letter case and blanks aside), as the server takes it for an ID= that
// names it: the definition's own number, or that of the definition its ID=
// names; nothing when the index defines no such item or it leads to no
// number.
[[nodiscard]] std::optional<std::int64_t> DefinedGraphic(const ShardIndex& index,
                                                         std::string_view name);

// Returns the findings on the row's values from the client's files, in
// column order, for a row whose ID is a graphic number (hex, or decimal
// without a rest) of 1 to 0xFFFF, or, with `index`, a definition name that
// shows such a graphic (DefinedGraphic):
// - ID: a graphic from art_items on, beyond the client's art;
// - Layer, on a worn row (a Layer that is a number, not 0): a graphic the
//   tile data does not mark as wearable, or whose layer differs;
// - Weight, when empty: the weight the server takes from the tile data;
//   none for a definition name when a definition on the way to the graphic
//   gives WEIGHT=, which the server takes instead.
// A name the index does not know gets none: another check tells of it.
[[nodiscard]] std::vector<ColumnFinding> CheckRowAgainstClient(const WrittenRow& row,
                                                               const ClientFacts& client,
                                                               const ShardIndex* index = nullptr);

}  // namespace setarmour
