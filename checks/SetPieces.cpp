#include "checks/SetPieces.h"

#include <array>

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
    if (piece.base_id.empty() || piece.base_id == "0") continue;
    piece.type = StripChar(suit.SG1.Cell(ItemTable::kType, row), ' ');
    piece.layer = StripChar(suit.SG1.Cell(ItemTable::kLayer, row), ' ');
    piece.worn = !piece.layer.empty() && piece.layer != "0";
    const ServerNumber number = ReadServerNumber(piece.layer);
    const bool numbered =
        number.kind == ServerNumber::Kind::kDecimal || number.kind == ServerNumber::Kind::kHex;
    if (numbered && !number.too_large) piece.layer_number = number.value;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool IsTwoHandedOnLayer2(std::string_view type) {
  // The server's weapon types (CCPropsItemWeapon), which it treats as
  // two-handed on layer 2.
  static constexpr std::array<std::string_view, 14> kTypes = {
      "T_WEAPON_AXE",        "T_WEAPON_BOW",
      "T_WEAPON_FENCE",      "T_WEAPON_MACE_CROOK",
      "T_WEAPON_MACE_PICK",  "T_WEAPON_MACE_SHARP",
      "T_WEAPON_MACE_SMITH", "T_WEAPON_MACE_STAFF",
      "T_WEAPON_SWORD",      "T_WEAPON_THROWING",
      "T_WEAPON_WHIP",       "T_WEAPON_XBOW",
      "T_FISH_POLE",         "T_MUSICAL"};
  const std::string upper = UpperCase(type);
  for (const std::string_view known : kTypes) {
    if (upper == known) return true;
  }
  return false;
}

std::vector<Finding> NeverCompletesFindings(const std::vector<SetPiece>& pieces,
                                            std::string_view suit_key) {
  std::vector<Finding> findings;
  if (pieces.empty()) return findings;
  const auto at_layer = [](const SetPiece& piece, std::string message,
                           Finding::Severity severity = Finding::Severity::kBreaksSet) {
    return Finding{Finding::Place::kGrid, piece.row, ItemTable::kLayer + 1, std::move(message),
                   severity};
  };
  bool any_worn = false;
  for (const SetPiece& piece : pieces) any_worn = any_worn || piece.worn;
  if (!any_worn) {
    findings.push_back(at_layer(
        pieces.front(),
        "Every Layer is empty or 0, so no piece is worn: only an item's @Equip runs " +
            std::string(suit_key) +
            "_LinkSet, so the set completes only when a piece is put on by the layer its graphic "
            "gives, and never while every piece is carried; give the worn pieces their layers",
        Finding::Severity::kWarning));
  }
  const SetPiece* one_hand = nullptr;
  const SetPiece* two_hands = nullptr;
  for (const SetPiece& piece : pieces) {
    if (!piece.worn) continue;
    if (piece.layer_number == 1 && one_hand == nullptr) one_hand = &piece;
    if (piece.layer_number == 2 && two_hands == nullptr && IsTwoHandedOnLayer2(piece.type)) {
      two_hands = &piece;
    }
  }
  if (one_hand != nullptr && two_hands != nullptr) {
    const SetPiece& later = one_hand->row > two_hands->row ? *one_hand : *two_hands;
    findings.push_back(at_layer(
        later, "Layer: row " + std::to_string(two_hands->row) + " (" + two_hands->base_id + ", " +
                   two_hands->type + ") is a two-handed weapon on layer 2 and row " +
                   std::to_string(one_hand->row) + " (" + one_hand->base_id +
                   ") is worn on layer 1: the server takes the item in the other hand off when "
                   "either is equipped, so the two are never worn together and the set never "
                   "completes; carry one of them (Layer 0), or give layer 2 a shield"));
  }
  return findings;
}

}  // namespace setarmour
