#pragma once

// The set as the server will see it: its pieces by body region and layer,
// whether it can ever complete, and the totals the server computes for a
// character who wears it all.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks/SuitCheck.h"

namespace setarmour {

struct SuitState;

// The combat settings of a shard's sphere.ini that change the armour total.
struct CombatSettings {
  bool known = false;             // read from the shard's sphere.ini
  bool stack_armour = false;      // CombatFlags 01000: a region sums its pieces
  bool elemental_engine = false;  // CombatFlags 08: armour is not used at all
  bool shield_scaling = false;    // CombatParryingEra 080: shields scale with Parrying
};

// Returns the settings of sphere.ini `bytes`: CombatFlags and
// CombatParryingEra in [SPHERE], numbers as the server reads them and
// joined by "|". Keys missing, or commented out, keep the server's
// defaults; bad input is read as far as it goes.
[[nodiscard]] CombatSettings ReadCombatSettings(std::string_view bytes);

// The body regions the server weighs a character's armour by.
enum class BodyRegion { kHead, kNeck, kBack, kChest, kArms, kHands, kLegs, kFeet, kShield };

// Returns the region's name ("head") and the server's weight of it, in
// percent: head 15, neck 7, back 0, chest 35, arms 14, hands 7, legs 22,
// feet 0, shield 100 (used only when shields scale).
[[nodiscard]] std::string_view RegionName(BodyRegion region);
[[nodiscard]] int RegionWeight(BodyRegion region);

struct OverviewPiece {
  int row = 0;
  std::string base_id;
  std::string name;
  std::string layer;       // as written; empty for carried
  std::string layer_name;  // "helm"; "carried" for a carried piece
  bool worn = false;
  std::vector<BodyRegion> regions;  // what its armour covers
  std::int64_t armour = 0;          // as the server reads the cell
  // Why the piece's armour counts for nothing, or empty when it counts or
  // it has none.
  std::string armour_lost;
};

struct SetOverview {
  std::vector<OverviewPiece> pieces;
  // The findings that stop the set, as CheckSuit gives them: the set can
  // complete when there are none.
  std::vector<Finding> stops;
  // Each region's armour: the best piece, or their sum when armour stacks.
  std::vector<std::pair<BodyRegion, std::int64_t>> regions;
  // The character's armour with every piece worn, over the character's own.
  std::int64_t armour_total = 0;
  // A shield whose armour grows with the wearer's Parrying: counted as at
  // Parrying 0.
  bool shield_scales = false;
  CombatSettings combat;
  std::int64_t weight_tenths = 0;  // tenths of a stone
  std::int64_t value = 0;
  std::int64_t hitpoints = 0;
  // What the full-set memo's plain lines change: "STR +5".
  std::vector<std::string> stat_changes;
};

// Returns the overview of `suit`, its stops from `findings` (CheckSuit's).
[[nodiscard]] SetOverview OverviewOf(const SuitState& suit, const std::vector<Finding>& findings,
                                     const CombatSettings& combat = {});

}  // namespace setarmour
