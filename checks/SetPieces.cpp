/*
 * Gathers the filled rows of a suit's item grid into plain records, settling once whether a piece
 * is worn and on which layer.
 */
#include "checks/SetPieces.h"

#include "checks/ServerKnowledge.h"
#include "suit/SuitState.h"
#include "toolkit/Fields.h"

namespace setarmour {

std::vector<SetPiece> SetPieces(const SuitState& suit) {
  std::vector<SetPiece> pieces;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    SetPiece piece;
    piece.row = row;
    piece.base_id = StripChar(suit.SG1.Cell(ItemTable::kBaseId, row), ' ');
    // Skipped rows make a piece's index differ from its row, so go back to the grid by the row
    // field.
    if (piece.base_id.empty() || piece.base_id == "0") continue;
    piece.type = StripChar(suit.SG1.Cell(ItemTable::kType, row), ' ');
    piece.layer = StripChar(suit.SG1.Cell(ItemTable::kLayer, row), ' ');
    piece.worn = !piece.layer.empty() && piece.layer != "0";
    const ServerNumber number = ReadServerNumber(piece.layer);
    const bool numbered =
        number.kind == ServerNumber::Kind::kDecimal || number.kind == ServerNumber::Kind::kHex;
    // A number too large for the server keeps -1, as a name does.
    if (numbered && !number.too_large) piece.layer_number = number.value;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace setarmour
