/*
 * Checks the drop-down lists of the grid's columns: what ColumnPicks gathers for a column from the
 * server's words and the shard's index, and how FilterPicks narrows and orders that list for typed
 * text. One shard script serves both tests, and entries are compared as text and note together,
 * because the filter searches the note as well.
 */
#include "checks/PickLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/ShardIndex.h"

namespace setarmour {
namespace {

// "text: note" of every entry.
std::vector<std::string> Shown(const std::vector<Pick>& picks) {
  std::vector<std::string> shown;
  for (const Pick& pick : picks) shown.push_back(pick.text + ": " + pick.note);
  return shown;
}

// Each section is there for one rule: an item with number and name, one whose ID= points at
// another item, one without a DEFNAME, one with nothing to note, a repeated definition, a type the
// server already has, and a [DEFNAME] entry that is no colour.
const char kShard[] =
    "[ITEMDEF 01412]\nDEFNAME=i_platemail_helm\nNAME=platemail helm\n"
    "[ITEMDEF i_helm_insight]\nID=i_platemail_helm\nNAME=Helm of Insight\n"
    "[ITEMDEF 01415]\nDESCRIPTION=Plate Tunic\n"
    "[ITEMDEF i_Bare]\n"
    "[ITEMDEF I_PLATEMAIL_HELM]\nNAME=defined again\n"
    "[TYPEDEFS]\nt_custom 301\nt_armor 13\n[TYPEDEF t_set_token]\n"
    "[DEFNAME colours]\ncolor_o_gold 045e\nCOLOR_DARK 0455\nnot_a_colour 1\n";

TEST(PickLists, WhatEachColumnOffers) {
  ShardIndex shard;
  shard.AddScript(kShard, "a.scp");
  // The item 01412 is listed under its number and under its defname. i_helm_insight gets the same
  // number by way of its ID=, which names i_platemail_helm. The repeated definition adds no entry
  // and leaves the first name in place.
  EXPECT_EQ(Shown(ColumnPicks(PickColumn::kId, &shard)),
            (std::vector<std::string>{
                "01412: platemail helm (i_platemail_helm)",
                "01415: Plate Tunic",
                "i_Bare: ",
                "i_helm_insight: Helm of Insight, 01412",
                "i_platemail_helm: platemail helm, 01412",
            }));
  // Only the names starting with "color" are offered, in either case, so not_a_colour is absent.
  EXPECT_EQ(Shown(ColumnPicks(PickColumn::kColour, &shard)),
            (std::vector<std::string>{"COLOR_DARK: 0455", "color_o_gold: 045e"}));

  const std::vector<Pick> types = ColumnPicks(PickColumn::kType, &shard);
  const std::vector<std::string> shown = Shown(types);
  auto has = [&shown](const std::string& line) {
    return std::find(shown.begin(), shown.end(), line) != shown.end();
  };
  EXPECT_TRUE(has("t_armor: server type"));  // the server's, listed once
  EXPECT_TRUE(has("t_custom: shard type, 301"));
  EXPECT_TRUE(has("t_set_token: shard type"));
  EXPECT_FALSE(has("t_armor: shard type, 13"));

  const std::vector<std::string> layers = Shown(ColumnPicks(PickColumn::kLayer, nullptr));
  // Has to hold before the entries up to 24 are read; each layer's number is also its index.
  ASSERT_EQ(layers.size(), 25u);
  EXPECT_EQ(layers[0], "0: carried");
  EXPECT_EQ(layers[6], "6: helm");
  EXPECT_EQ(layers[13], "13: chest");
  EXPECT_EQ(layers[24], "24: legs");

  // Without the shard's index, only the server's words.
  EXPECT_TRUE(ColumnPicks(PickColumn::kId, nullptr).empty());
  EXPECT_TRUE(ColumnPicks(PickColumn::kColour, nullptr).empty());
  EXPECT_FALSE(ColumnPicks(PickColumn::kType, nullptr).empty());
}

TEST(PickLists, FilteredAsTheUserTypes) {
  ShardIndex shard;
  shard.AddScript(kShard, "a.scp");
  const std::vector<Pick> picks = ColumnPicks(PickColumn::kId, &shard);
  struct Case {
    std::string typed;
    std::size_t limit;
    std::vector<std::string> texts;
  };
  // Three ranks, each keeping the list's order. For "helm", i_helm_insight and i_platemail_helm
  // hold it in their text, and 01412 comes after them although it is first in the list, since only
  // its note has it.
  const Case cases[] = {
      {"", 10, {"01412", "01415", "i_Bare", "i_helm_insight", "i_platemail_helm"}},
      {"", 2, {"01412", "01415"}},
      {"I_P", 10, {"i_platemail_helm", "01412"}},
      // text that starts with it, then text that holds it, then the note
      {"helm", 10, {"i_helm_insight", "i_platemail_helm", "01412"}},
      {"HELM", 1, {"i_helm_insight"}},
      {"tunic", 10, {"01415"}},
      {"1412", 10, {"01412", "i_helm_insight", "i_platemail_helm"}},
      {"nothing", 10, {}},
      {"helm, 0", 10, {"i_platemail_helm"}},  // in the note only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> texts;
    // The indexes arrive in ranked order and refer to picks, which must stay unchanged meanwhile.
    for (const std::size_t i : FilterPicks(picks, c.typed, c.limit)) texts.push_back(picks[i].text);
    EXPECT_EQ(texts, c.texts);
  }
}

}  // namespace
}  // namespace setarmour
