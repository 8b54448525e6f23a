#pragma once

// A suit's pieces as the set functions see them.

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace setarmour
