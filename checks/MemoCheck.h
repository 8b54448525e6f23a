#pragma once

// The server checks of the memos' script lines, read as the server reads
// them where Generate writes them: Memo1 in every item's @Equip and Memo2
// in its @UnEquip, each before the call of the set's check, Memo3 and
// Memo4 at the end of the link and delink functions, and Memo5 in @Create
// before the item's ON=@Equip line. Part of CheckSuit.

#include <array>
#include <string>
#include <vector>

#include "checks/NearNames.h"
#include "checks/SuitCheck.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {

class ShardNames;

// What the memos' lines are read against.
struct MemoContext {
  std::string suit_key;                // the suit name with blanks as _
  std::string first_item;              // the first item's definition name
  std::vector<std::string> own_names;  // the suit's items, functions, stone
  const ShardNames* shard = nullptr;   // null without the shard's names
};

struct MemoFinding {
  int memo;    // 1 to 5
  int line;    // counted from 1
  int column;  // counted from 1
  std::string message;
  Finding::Severity severity = Finding::Severity::kBreaksSet;
  // For a line that names what neither the server nor the shard defines:
  // the name, its column in the line (counted from 1), and what kind of
  // name it should be.
  std::string word = {};
  int word_column = 0;
  NameSort sort = NameSort::kNone;
};

// Returns the findings on the script lines of the five memos (Memo1 to
// Memo5, in that order), memo by memo in line order. Each message names the memo and its line, says
// what the server does with it, in the server's own words where it logs, and what to write instead.
// Lines the saved form or the section structure trips over ("[" first, a block marker) are
// CheckSuit's own.
//
// What is read:
// - the first word: a verb, property or function of the server or, with
//   the shard's names, of the shard (a name the server does not know logs
//   "Undefined keyword 'NAME'.");
// - "<...>" holding one name, alone or after SRC. or SERV.: a name neither
//   the server nor the shard knows logs "Can't resolve <...>.", and so
//   does a name the server knows only on an item read on the character
//   (SRC, or any name in Memo3 and Memo4), or one it knows only on a
//   character read on the item (in Memo1, Memo2 and Memo5);
// - with the shard's names, the definition named to NEWITEM, CONSUME,
//   RESTEST and EVENTS: "Undefined symbol 'NAME' ...";
// - blocks: an IF, WHILE or FOR... left open before the call of the set's
//   check takes the call into the block; a DORAND or DOSWITCH
//   left open runs later sections' lines or hangs the server; a closing
//   word, ELSE or RETURN outside any block, or in Memo3 and Memo4 an ON=
//   line, ends the trigger or function there;
// - ON= lines: a trigger an item does not have never runs; a trigger named
//   twice logs "Duplicate trigger"; in Memo1 and Memo2 an ON= line moves
//   the call of the set function into another trigger.
// - in Memo3 and Memo4, "+=" or "-=" on a character's STR, DEX, INT,
//   MAXHITS, MAXSTAM or MAXMANA ("src.str += 5"): the server reads the stat
//   with its modifiers and writes the base, so a modifier active then stays
//   in the base; MODSTR and its kin keep the stats exact (a warning).
[[nodiscard]] std::vector<MemoFinding> CheckMemoLines(const std::array<const LineList*, 5>& memos,
                                                      const MemoContext& context);

}  // namespace setarmour
