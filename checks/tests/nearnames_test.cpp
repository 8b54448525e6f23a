/*
 * Checks the spelling suggestions from the bottom up. First come the distance between two words,
 * the reach allowed for a word's length and the ranking of candidates; then CheckSuit is run on a
 * suit with one misspelt name, to see that the finding carries the word, its column and the
 * nearest names. The last test asks a NameSuggester directly, by sort of name. The Shard fixture
 * loads one script into both ShardNames and ShardIndex, because the checks take definitions from
 * the first and suggestions from the second.
 */
#include "checks/NearNames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "checks/ShardIndex.h"
#include "checks/ShardNames.h"
#include "checks/SuitCheck.h"
#include "suit/SuitState.h"

namespace setarmour {
namespace {

using Names = std::vector<std::string>;

TEST(NearNames, SpellingDistanceCountsEachChangeOnce) {
  struct Row {
    std::string_view a, b;
    // most bounds the search, and anything further counts as most + 1: "abc" to "abcdef" needs
    // three insertions, but with most 1 the answer is 2. Callers can therefore test for a result
    // above most, not rely on its size.
    std::size_t most, distance;
  };
  // Case costs nothing, and swapping two neighbouring letters is one change, so "hlem" is 1 away
  // from "helm" and not 2.
  const Row rows[] = {
      {"helm", "helm", 2, 0},
      {"helm", "HELM", 2, 0},
      {"helm", "hlem", 2, 1},
      {"t_armr", "t_armor", 2, 1},
      {"t_armor", "t_armr", 2, 1},
      {"sysmesage", "sysmessage", 2, 1},
      {"abc", "abcdef", 1, 2},
      {"abc", "xyz", 2, 3},
      {"", "ab", 5, 2},
      {"ab", "", 5, 2},
      {"ca", "ac", 2, 1},
      {"kitten", "sitting", 5, 3},
      {"@Clik", "@Click", 1, 1},
      {"i_platemal_helm", "i_platemail_helm", 3, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + std::string(row.b));
    EXPECT_EQ(SpellingDistance(row.a, row.b, row.most), row.distance);
  }
}

// The steps are at 3, 6 and 12 letters. A leading "@" does not count towards the length: "@ab" has
// three characters but reaches 0, as "ab" does.
TEST(NearNames, ReachGrowsWithTheWord) {
  EXPECT_EQ(SuggestionReach(""), 0u);
  EXPECT_EQ(SuggestionReach("ab"), 0u);
  EXPECT_EQ(SuggestionReach("@ab"), 0u);
  EXPECT_EQ(SuggestionReach("abc"), 1u);
  EXPECT_EQ(SuggestionReach("abcde"), 1u);
  EXPECT_EQ(SuggestionReach("abcdef"), 2u);
  EXPECT_EQ(SuggestionReach("abcdefghijk"), 2u);
  EXPECT_EQ(SuggestionReach("abcdefghijkl"), 3u);
}

TEST(NearNames, NearestFirstThenTheLongerSharedStart) {
  const std::vector<std::string_view> candidates = {"xhelm", "helms",  "HELM", "helm",
                                                    "hel",   "Helmet", "holm", "i_helm"};
  struct Row {
    std::string word;
    std::size_t most;
    Names names;
  };
  // "helm" has four letters and so a reach of 1, which drops "Helmet" and "i_helm" at 2. The rest
  // are all 1 away and go by shared start: "helms" 4 letters, "hel" 3, "holm" 1, "xhelm" 0. For
  // "helmt" three names tie on both counts and keep the candidates' order. "HELM" and "helm" are
  // one name, shown in the spelling met first.
  const Row rows[] = {
      // The word itself is never suggested; one spelling of each name.
      {"helm", 5, {"helms", "hel", "holm", "xhelm"}},
      {"Helm", 2, {"helms", "hel"}},
      {"hlem", 3, {"HELM"}},
      {"helmt", 3, {"helms", "HELM", "Helmet"}},
      {"hm", 3, {}},
      {"nothing", 3, {}},
      {"helm", 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(NearestNames(row.word, candidates, row.most), row.names);
  }
}

// A shard of a few definitions, in both the checks' names and the index.
struct Shard {
  ShardNames names;
  ShardIndex index;
  CheckContext context;
  explicit Shard(std::string_view script) {
    names.AddScript(script, "items.scp");
    index.AddScript(script, "items.scp");
    // The context points at this object's own members, so a copied Shard would still refer to the
    // one it came from, and the Shard must outlive each check that uses its context.
    context.shard = &names;
    context.index = &index;
  }
};

constexpr std::string_view kScript =
    "[ITEMDEF 01412]\nDEFNAME=i_platemail_helm\nNAME=platemail helm\n"
    "[ITEMDEF i_platemail_gorget]\nID=01413\n"
    "[TYPEDEFS]\nt_dragon_scale 300\n"
    "[DEFNAME colors]\ncolor_o_gold 045e\ncolor_o_silver 0481\n"
    "[FUNCTION f_bless_wearer]\nsrc.str += 5\n"
    "[EVENTS e_glowing]\n"
    "[CHARDEF c_dragon_red]\n";

// A suit whose only filled row is correct, so that a test can spoil one cell or memo and know
// where the finding comes from.
SuitState OneRow() {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "S";
  // The texts go by column index: their order must match ItemTable's, and there must be at least
  // kColumns of them, since the loop below reads one for each column.
  const char* good[] = {"helm", "0140a", "t_armor", "Helm", "6",   "0.5",
                        "200",  "30",    "",        "40",   "0481"};
  for (int c = 0; c < ItemTable::kColumns; ++c) suit.SG1.Cell(c, 1) = good[c];
  return suit;
}

// Every finding about a name that neither the server nor the shard
// defines offers the nearest names, with the word's place.
TEST(NearNames, UndefinedNamesOfferTheNearest) {
  using T = ItemTable;
  using Place = Finding::Place;
  struct Case {
    std::string title;
    int column;  // a grid column of row 1, or -1 for a memo
    int memo;    // 1 to 5
    std::string text;
    std::string word;
    // Counted from 1, as the word's place in the cell or memo line: in "src.say <src.nmae>" the
    // word is at offset 13, so 14. A 0 marks a row where no finding may name a word.
    int word_column;
    Names suggestions;
  };
  const Case cases[] = {
      {"an item of the shard",
       T::kId,
       0,
       "i_platemal_helm",
       "i_platemal_helm",
       1,
       {"i_platemail_helm"}},
      {"blanks around the name",
       T::kId,
       0,
       "  i_platemail_gorgt",
       "i_platemail_gorgt",
       3,
       {"i_platemail_gorget"}},
      {"a server type", T::kType, 0, "t_armr", "t_armr", 1, {"t_armor"}},
      {"a shard type", T::kType, 0, "t_dragon_scal", "t_dragon_scal", 1, {"t_dragon_scale"}},
      {"a shard type as written", T::kType, 0, "t_dragon_scale", "", 0, {}},
      {"a colour name", T::kColour, 0, "color_o_gld", "color_o_gld", 1, {"color_o_gold"}},
      {"a verb", -1, 3, "src.sysmesage hello", "sysmesage", 5, {"sysmessage", "sysmessagef"}},
      {"a shard function", -1, 3, "f_bless_waerer", "f_bless_waerer", 1, {"f_bless_wearer"}},
      {"a property in <...>", -1, 3, "src.say <src.nmae>", "nmae", 14, {"name"}},
      {"a definition named",
       -1,
       4,
       "src.newitem i_platemail_hlm",
       "i_platemail_hlm",
       13,
       {"i_platemail_helm"}},
      {"an event list", -1, 5, "events +e_glowng", "e_glowng", 9, {"e_glowing"}},
      {"a [DEFNAME] entry",
       -1,
       3,
       "src.color <def.color_o_silvr>",
       "color_o_silvr",
       16,
       {"color_o_silver"}},
      {"a trigger", -1, 5, "on=@Clik", "@Clik", 4, {"@Click"}},
      {"nothing near", -1, 3, "zzqqxx", "zzqqxx", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Built afresh for each case, along with the suit, so that no case sees another's changes.
    Shard shard(kScript);
    SuitState suit = OneRow();
    if (c.column >= 0) {
      suit.SG1.Cell(c.column, 1) = c.text;
    } else {
      LineList* memos[] = {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
      // The memo numbers start at 1 and the array at 0.
      memos[c.memo - 1]->push_back(c.text);
    }
    const std::vector<Finding> findings = CheckSuit(suit, shard.context);
    if (c.word_column == 0) {
      // A name of the shard is no finding at all.
      for (const Finding& f : findings) EXPECT_TRUE(f.word.empty()) << f.message;
      continue;
    }
    const Finding* found = nullptr;
    // Findings without a word are passed over; if several had one, the last would be compared.
    for (const Finding& f : findings) {
      if (!f.word.empty()) found = &f;
    }
    // Stops here on a missing finding, as the lines below read through the pointer.
    ASSERT_NE(found, nullptr);
    // Relies on the memo places following each other in the enum: memo 3 is kMemo1 + 2.
    EXPECT_EQ(found->place, c.column >= 0
                                ? Place::kGrid
                                : static_cast<Place>(static_cast<int>(Place::kMemo1) + c.memo - 1));
    EXPECT_EQ(found->word, c.word);
    EXPECT_EQ(found->word_column, c.word_column);
    EXPECT_EQ(found->suggestions, c.suggestions) << found->message;
  }
}

// Findings about what is not a name offer nothing, and the words of a
// finding are those without suggestions.
TEST(NearNames, OtherFindingsOfferNothing) {
  Shard shard(kScript);
  SuitState suit = OneRow();
  // The three entries are a layer, a weight and a return line, none of them a name that could be
  // misspelt.
  suit.SG1.Cell(ItemTable::kLayer, 1) = "11";
  suit.SG1.Cell(ItemTable::kWeight, 1) = "1.5.5";
  suit.Memo1.push_back("return 1");
  const std::vector<Finding> findings = CheckSuit(suit, shard.context);
  // Without this the loop would pass on an empty list and prove nothing.
  ASSERT_FALSE(findings.empty());
  for (const Finding& f : findings) {
    EXPECT_TRUE(f.word.empty()) << f.message;
    EXPECT_EQ(f.word_column, 0) << f.message;
    EXPECT_TRUE(f.suggestions.empty()) << f.message;
  }
  SuitState typo = OneRow();
  typo.SG1.Cell(ItemTable::kType, 1) = "t_armr";
  // A copy that keeps the shard's names and drops only the index, so the same findings must appear
  // and just the source of suggestions differs.
  CheckContext no_index = shard.context;
  no_index.index = nullptr;
  const std::vector<Finding> with = CheckSuit(typo, shard.context);
  const std::vector<Finding> without = CheckSuit(typo, no_index);
  // The loop reads both lists with one index, so their sizes have to match first.
  ASSERT_EQ(with.size(), without.size());
  for (std::size_t i = 0; i < with.size(); ++i) {
    EXPECT_EQ(with[i].message, without[i].message);
    // The server's names are suggested without the shard's index.
    EXPECT_EQ(with[i].suggestions, without[i].suggestions);
  }
}

TEST(NearNames, ASuggesterLooksEachWordUpOnce) {
  Shard shard(kScript);
  NameSuggester suggester(&shard.index);
  // The sort limits which names are candidates: the same misspelling finds the helm as an item,
  // but nothing as a type or with kNone.
  EXPECT_EQ(suggester.Suggest("i_platemal_helm", NameSort::kItem), Names{"i_platemail_helm"});
  EXPECT_EQ(suggester.Suggest("I_PLATEMAL_HELM", NameSort::kItem), Names{"i_platemail_helm"});
  EXPECT_EQ(suggester.Suggest("i_platemal_helm", NameSort::kNone), Names{});
  // Items are no types, nor colours.
  EXPECT_EQ(suggester.Suggest("i_platemal_helm", NameSort::kType), Names{});
  // kDefinition reaches beyond items, here to a [CHARDEF].
  EXPECT_EQ(suggester.Suggest("c_dragon_rad", NameSort::kDefinition), Names{"c_dragon_red"});
  NameSuggester server_only(nullptr);
  EXPECT_EQ(server_only.Suggest("i_platemal_helm", NameSort::kItem), Names{});
  // With a null index the server's own names are still offered, in the server's spelling.
  EXPECT_EQ(server_only.Suggest("@Equp", NameSort::kTrigger), Names{"@EQUIP"});
}

}  // namespace
}  // namespace setarmour
