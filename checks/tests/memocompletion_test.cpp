/*
 * Checks completion in a script memo in two steps: finding the word at the caret, then listing
 * what can complete it. The first tests run tables of lines and carets, with offsets counted from
 * 0 and ends exclusive. The last builds a small shard index, asks MemoPicks for the list of one
 * word kind and narrows it by a typed start. The kind WordBeforeCaret reports is the same enum
 * MemoPicks takes, so the two halves have to agree on what a kind means.
 */
#include "checks/MemoCompletion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/ShardIndex.h"

namespace setarmour {
namespace {

TEST(MemoCompletion, TheWordBeforeTheCaret) {
  struct Case {
    std::string line;
    std::size_t caret;
    // Whether the memo accepts triggers. It decides between two readings of the same text:
    // "ON=@Cl" gives kTrigger with it and kWord without it.
    bool triggers;
    // Offset of the word's first character, after any opener. In "  src.sysm" the dot is at 5, so
    // the word starts at 6; after a bare "src." it is empty and starts at the caret.
    std::size_t start;
    MemoWordKind kind;
    // The character right before the word, or 0 where the word starts the line.
    char opener;
  };
  using K = MemoWordKind;
  const Case cases[] = {
      {"sysm", 4, false, 0, K::kWord, 0},
      {"  src.sysm", 10, false, 6, K::kProperty, '.'},
      {"src.", 4, false, 4, K::kProperty, '.'},
      {"IF (<src.dex> > 5)", 12, false, 9, K::kProperty, '.'},
      {"IF (<ev", 7, false, 5, K::kWord, '<'},
      {"IF (<", 5, false, 5, K::kWord, '<'},
      {"ON=@Cl", 6, true, 4, K::kTrigger, '@'},
      {" on = @", 7, true, 7, K::kTrigger, '@'},
      {"ON=@Cl", 6, false, 4, K::kWord, '@'},  // not in the triggers' memo
      {"SAY @Cl", 7, true, 5, K::kWord, '@'},
      {"f_bless 5", 7, false, 0, K::kWord, 0},       // the caret within the line
      {"src.str", 99, false, 4, K::kProperty, '.'},  // past the end: the end
      {"", 0, false, 0, K::kWord, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.caret));
    const MemoWord word = WordBeforeCaret(c.line, c.caret, c.triggers);
    EXPECT_EQ(word.start, c.start);
    // A caret past the end is pulled back to the line's length: 99 in "src.str" becomes 7.
    EXPECT_EQ(word.caret, std::min(c.caret, c.line.size()));
    EXPECT_EQ(word.kind, c.kind);
    EXPECT_EQ(word.opener, c.opener);
  }
}

TEST(MemoCompletion, TheNameAroundTheCaret) {
  struct Case {
    std::string line;
    // The name runs from first up to but not including second. A caret touching either end of a
    // name still selects it, so 3 in "src.sysmessage hi" gives 0 to 3; between two blanks the
    // range is empty, at the caret.
    std::size_t caret, first, second;
  };
  const Case cases[] = {
      {"src.sysmessage hi", 6, 4, 14},
      {"src.sysmessage hi", 4, 4, 14},
      {"src.sysmessage hi", 3, 0, 3},
      {"a b", 1, 0, 1},
      {"a  b", 2, 2, 2},
      {"f_bless", 99, 0, 7},
      {"<f_x>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.caret));
    EXPECT_EQ(NameAround(c.line, c.caret), std::pair(c.first, c.second));
  }
}

// The texts of the entries starting with `typed`.
std::vector<std::string> Starting(const std::vector<Pick>& picks, const std::string& typed,
                                  std::size_t limit = 50) {
  std::vector<std::string> texts;
  // The result holds indexes into picks, so they are valid for this same list only.
  for (const std::size_t i : PicksStartingWith(picks, typed, limit)) {
    texts.push_back(picks[i].text + ": " + picks[i].note);
  }
  return texts;
}

TEST(MemoCompletion, WhatCompletesEachKindOfWord) {
  ShardIndex shard;
  shard.AddScript(
      "[FUNCTION f_bless_set]\n[FUNCTION sysmessage_red]\n"
      "[DEFNAME colours]\ncolor_o_gold 045e\n"
      "[SKILL 0]\nKEY=Alchemy\n[ITEMDEF 01412]\nDEFNAME=i_platemail_helm\nNAME=platemail helm\n",
      "a.scp");

  const std::vector<Pick> words = MemoPicks(MemoWordKind::kWord, &shard);
  // Case is ignored, and server and shard entries come in one list.
  EXPECT_EQ(Starting(words, "sysmes"),
            (std::vector<std::string>{"SYSMESSAGE: server", "SYSMESSAGEF: server",
                                      "SYSMESSAGELOC: server", "SYSMESSAGELOCEX: server",
                                      "SYSMESSAGEUA: server", "sysmessage_red: shard function"}));
  EXPECT_EQ(Starting(words, "F_B"), (std::vector<std::string>{"f_bless_set: shard function"}));
  EXPECT_EQ(Starting(words, "color_o"),
            (std::vector<std::string>{"color_o_gold: shard name, 045e"}));
  EXPECT_EQ(Starting(words, "i_plate"),
            (std::vector<std::string>{"i_platemail_helm: shard item, platemail helm"}));
  // The limit cuts the six matches above to two.
  EXPECT_EQ(Starting(words, "sysmes", 2).size(), 2u);
  EXPECT_TRUE(Starting(words, "zzzz").empty());

  // After a ".": properties, the shard's skills among them.
  const std::vector<Pick> properties = MemoPicks(MemoWordKind::kProperty, &shard);
  EXPECT_EQ(Starting(properties, "alch"), (std::vector<std::string>{"Alchemy: shard skill"}));
  EXPECT_FALSE(Starting(properties, "DEX").empty());
  EXPECT_TRUE(Starting(properties, "f_bless").empty());

  // Triggers: the item's, by the name after "@".
  const std::vector<Pick> triggers = MemoPicks(MemoWordKind::kTrigger, &shard);
  // The typed start leaves out the "@", and so do the entries.
  EXPECT_EQ(Starting(triggers, "equi"),
            (std::vector<std::string>{"EQUIP: item trigger", "EQUIPTEST: item trigger"}));

  // Without the shard, the server's alone.
  EXPECT_TRUE(Starting(MemoPicks(MemoWordKind::kWord, nullptr), "f_bless").empty());
  EXPECT_FALSE(Starting(MemoPicks(MemoWordKind::kWord, nullptr), "SYSMESSAGE").empty());
}

}  // namespace
}  // namespace setarmour
