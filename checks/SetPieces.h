#pragma once

// A suit's pieces as the set functions see them, and the findings of a
// set whose pieces can never all be worn together.

#include <cstdint>
#include <string>
#include <vector>

#include "checks/SuitCheck.h"

namespace setarmour {

struct SuitState;

// One item row (a BaseID neither empty nor "0"), its cells as Generate
// writes them: blanks removed.
struct SetPiece {
  int row = 0;  // item row, from 1
  std::string base_id;
  std::string type;
  std::string layer;
  // Worn: the Layer is neither empty nor "0", so the link function tests
  // the piece on its layer; otherwise it only has to be carried.
  bool worn = false;
  // The layer as the server reads it; -1 when it is no number.
  std::int64_t layer_number = -1;
};

// Returns the suit's item rows in row order.
[[nodiscard]] std::vector<SetPiece> SetPieces(const SuitState& suit);

// Returns true when a piece of built-in type `type` on layer 2 is a
// two-handed weapon: the server takes the other hand's item off when it is
// equipped, and it off when the other hand takes an item (the weapon types,
// fishing poles and musical instruments).
[[nodiscard]] bool IsTwoHandedOnLayer2(std::string_view type);

// Returns the findings on the item rows of a set that can never complete,
// at the Layer cell they name: a two-handed weapon on layer 2 with a worn
// piece on layer 1 (at the later of the two). And a warning when no piece
// is worn (at the first piece): only @Equip runs the link function, so the
// set completes only when a piece goes on by its graphic's own layer,
// never from the pack. Two worn pieces on one layer are CheckSuit's own.
[[nodiscard]] std::vector<Finding> NeverCompletesFindings(const std::vector<SetPiece>& pieces,
                                                          std::string_view suit_key);

}  // namespace setarmour
