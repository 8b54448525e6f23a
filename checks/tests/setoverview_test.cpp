/*
 * Checks the summary of a suit: armour for each body region and in total, the pieces whose armour
 * is lost and why, the sums of the columns and the stat changes of the set effect. SuitOf turns
 * short rows into a suit, OverviewOf computes everything from that suit, the given findings and
 * the combat settings, and small helpers turn the result into strings to compare. The settings
 * change how the same rows are totalled, and the last test reads them from the text of sphere.ini.
 */
#include "checks/SetOverview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suit/SuitState.h"

namespace setarmour {
namespace {

// The cells as the user would type them. The last three default to empty, so an armour case can
// leave them out.
struct Row {
  const char* base_id;
  const char* type;
  const char* layer;
  const char* armour;
  const char* weight = "";
  const char* value = "";
  const char* hitpoints = "";
};

SuitState SuitOf(const std::vector<Row>& rows) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "S";
  // Items go from row 1 on, in the order given, which is also the order the pieces are expected
  // in.
  int r = 1;
  for (const Row& row : rows) {
    suit.SG1.Cell(ItemTable::kBaseId, r) = row.base_id;
    // The same id for each piece, so results differ by type, layer and armour alone.
    suit.SG1.Cell(ItemTable::kId, r) = "01412";
    suit.SG1.Cell(ItemTable::kType, r) = row.type;
    suit.SG1.Cell(ItemTable::kName, r) = row.base_id;
    suit.SG1.Cell(ItemTable::kLayer, r) = row.layer;
    suit.SG1.Cell(ItemTable::kArmour, r) = row.armour;
    suit.SG1.Cell(ItemTable::kWeight, r) = row.weight;
    suit.SG1.Cell(ItemTable::kValue, r) = row.value;
    suit.SG1.Cell(ItemTable::kHitpoints, r) = row.hitpoints;
    ++r;
  }
  return suit;
}

// "region armour" of every region with armour.
std::vector<std::string> Regions(const SetOverview& overview) {
  std::vector<std::string> shown;
  for (const auto& [region, armour] : overview.regions) {
    // Regions without armour are skipped, so an expected list names just what is protected.
    if (armour != 0)
      shown.push_back(std::string(RegionName(region)) + " " + std::to_string(armour));
  }
  return shown;
}

// "base_id: why" of every piece whose armour counts for nothing.
std::vector<std::string> Lost(const SetOverview& overview) {
  std::vector<std::string> shown;
  for (const OverviewPiece& piece : overview.pieces) {
    // An empty reason means nothing was lost, so the piece is left out.
    if (!piece.armour_lost.empty()) shown.push_back(piece.base_id + ": " + piece.armour_lost);
  }
  return shown;
}

// Six pieces cover eight regions: the chest piece also guards the back, and the legs also the
// feet.
const std::vector<Row> kPlate = {
    {"helm", "t_armor", "6", "30"},   {"gorget", "t_armor", "10", "30"},
    {"chest", "t_armor", "13", "40"}, {"arms", "t_armor", "19", "30"},
    {"gloves", "t_armor", "7", "30"}, {"legs", "t_armor", "24", "30"}};

TEST(SetOverview, ArmourAsTheServerTotalsIt) {
  CombatSettings stacked;
  stacked.stack_armour = true;
  CombatSettings elemental;
  elemental.elemental_engine = true;
  CombatSettings scaling;
  scaling.shield_scaling = true;
  struct Case {
    std::string title;
    std::vector<Row> rows;
    CombatSettings combat;
    // The total is cut to a whole number: 15% of a helm's 30 is 4.5, which gives 4.
    std::int64_t total;
    std::vector<std::string> regions;
    std::vector<std::string> lost;
  };
  // Normally the best piece of a region counts, so chest 40 under robe 10 stays 40; stacked, it
  // becomes 50 and the total goes from 17 to 21. A shield normally guards the hands, but with
  // scaling on it has a region of its own. An armour of 65566 is read as 30, what is left after
  // 65536.
  const Case cases[] = {
      {"a helm: 15% of the head", {{"helm", "t_armor", "6", "30"}}, {}, 4, {"head 30"}, {}},
      {"plate: every region by its weight",
       kPlate,
       {},
       33,
       {"head 30", "neck 30", "back 40", "chest 40", "arms 30", "hands 30", "legs 30", "feet 30"},
       {}},
      {"the best piece of a region",
       {{"chest", "t_armor", "13", "40"}, {"robe", "t_clothing", "22", "10"}},
       {},
       17,
       {"back 40", "chest 40", "arms 10", "legs 10"},
       {}},
      {"stacked armour sums a region",
       {{"chest", "t_armor", "13", "40"}, {"robe", "t_clothing", "22", "10"}},
       stacked,
       21,
       {"back 50", "chest 50", "arms 10", "legs 10"},
       {}},
      {"a shield guards the hands", {{"shield", "t_shield", "2", "20"}}, {}, 1, {"hands 20"}, {}},
      {"a scaling shield at Parrying 0",
       {{"shield", "t_shield", "2", "20"}},
       scaling,
       1,
       {"shield 1"},
       {}},
      {"armour that counts for nothing",
       {{"ring", "t_armor", "8", "5"},
        {"token", "t_normal", "", "5"},
        {"cap", "t_normal", "6", "5"},
        {"cap2", "t_custom_armor", "6", "5"},
        {"sword", "t_weapon_sword", "1", "5"}},
       {},
       0,
       {},
       {"ring: layer 8 covers no body region", "token: carried, not worn",
        "cap: its type is not one of the server's armour types",
        "cap2: its type is not one of the server's armour types",
        "sword: its type is not one of the server's armour types"}},
      {"the elemental engine",
       {{"helm", "t_armor", "6", "30"}},
       elemental,
       0,
       {},
       {"helm: the elemental engine uses resistances, not armour"}},
      {"feet and back weigh nothing",
       {{"shoes", "t_armor", "3", "10"}, {"cape", "t_clothing", "20", "10"}},
       {},
       1,
       {"back 10", "arms 10", "feet 10"},
       {}},
      {"armour as the server reads it",
       {{"helm", "t_armor", "6", "65566"}},
       {},
       4,
       {"head 30"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // No findings are passed, as the armour does not depend on them here.
    const SetOverview overview = OverviewOf(SuitOf(c.rows), {}, c.combat);
    EXPECT_EQ(overview.armour_total, c.total);
    EXPECT_EQ(Regions(overview), c.regions);
    EXPECT_EQ(Lost(overview), c.lost);
  }
}

TEST(SetOverview, PiecesTotalsAndTheSetEffect) {
  SuitState suit = SuitOf({{"helm", "t_armor", "6", "30", "5", "200", "40"},
                           {"token", "t_normal", "0", "", "1.5", "100", ""}});
  // Just the plain changes outside a condition are added up. STR gets 5 and loses 2 through
  // modstr, giving +3; the <eval 2> is not a plain number and is left out. DEX counts despite its
  // trailing comment, while INT stands inside the IF and is not shown.
  suit.Memo3 = {
      "src.str += 5", "src.dex+=10 // quick", "IF (<src.int> < 10)", "src.int += 3",
      "ENDIF",        "src.modstr -= 2",      "src.str += <eval 2>", "src.sysmessage Full set"};
  const Finding stop{Finding::Place::kGrid, 1, 5, "stops", Finding::Severity::kBreaksSet};
  const Finding warning{Finding::Place::kGrid, 1, 7, "warns", Finding::Severity::kWarning};
  // Of the two findings only the one that breaks the set may end up in stops, though the warning
  // is passed first.
  const SetOverview overview = OverviewOf(suit, {warning, stop});
  // Guards the two indexed reads below.
  ASSERT_EQ(overview.pieces.size(), 2u);
  EXPECT_EQ(overview.pieces[0].layer_name, "helm");
  EXPECT_TRUE(overview.pieces[0].worn);
  EXPECT_EQ(overview.pieces[0].regions, std::vector<BodyRegion>{BodyRegion::kHead});
  EXPECT_EQ(overview.pieces[1].layer_name, "carried");
  EXPECT_FALSE(overview.pieces[1].worn);
  // Weights are summed in tenths, which keeps the fraction without floating point: 5 and 1.5 make
  // 65.
  EXPECT_EQ(overview.weight_tenths, 65);
  EXPECT_EQ(overview.value, 300);
  // The token's empty cell adds nothing.
  EXPECT_EQ(overview.hitpoints, 40);
  EXPECT_EQ(overview.stat_changes, (std::vector<std::string>{"STR +3", "DEX +10"}));
  ASSERT_EQ(overview.stops.size(), 1u);
  EXPECT_EQ(overview.stops[0].message, "stops");
}

TEST(SetOverview, CombatSettingsFromSphereIni) {
  struct Case {
    std::string ini;
    bool stack, elemental, scaling;
  };
  // Flags combine: 01000 alone stacks armour, 08 alone turns on the elemental engine, and 01008
  // does both. Values joined with "|" are combined too, so the 080 after "01|" is seen. Lines
  // commented out or outside [SPHERE] change nothing, and the case of section and key does not
  // matter.
  const Case cases[] = {
      {"", false, false, false},
      {"[SPHERE]\r\n//CombatFlags=01000\r\nCombatParryingEra=01|010\r\n", false, false, false},
      {"[SPHERE]\r\nCombatFlags=01008\r\nCombatParryingEra=01|080\r\n", true, true, true},
      {"[SPHERE]\r\nCombatFlags = 01000 // stacked\r\n", true, false, false},
      {"[OTHER]\r\nCombatFlags=01008\r\n", false, false, false},
      {"[sphere]\r\ncombatflags=08\r\n", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    const CombatSettings settings = ReadCombatSettings(c.ini);
    // Holds even for an empty text: having read the settings is what counts, not having found a
    // key.
    EXPECT_TRUE(settings.known);
    EXPECT_EQ(settings.stack_armour, c.stack);
    EXPECT_EQ(settings.elemental_engine, c.elemental);
    EXPECT_EQ(settings.shield_scaling, c.scaling);
  }
}

}  // namespace
}  // namespace setarmour
