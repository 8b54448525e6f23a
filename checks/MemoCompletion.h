#pragma once

// Completion in the memos: the word the caret is in, what kind of word
// the line wants there, and the names of the server and the shard that
// can complete it.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/PickLists.h"

namespace setarmour {

class ShardIndex;

// What the line wants at a word.
enum class MemoWordKind {
  kWord,      // a verb, function or defined name: at the start, after "<"
  kProperty,  // after a ".": "src.STR", "<src.DEX>"
  kTrigger,   // after "ON=@" in the memo of extra triggers
};

// The word before the caret: [start, caret) of the line.
struct MemoWord {
  std::size_t start = 0;
  std::size_t caret = 0;
  MemoWordKind kind = MemoWordKind::kWord;
  // The character before the word: '.', '<', '@', or 0 for another.
  char opener = 0;
};

// Returns the word of `line` that ends at `caret` (clamped to the line):
// letters, digits and "_" before it. `triggers` is true in the memo whose
// lines are whole triggers, where "ON=@" (letter case and blanks aside)
// starts a trigger's name.
//   "src.st", 6          -> start 4, kProperty, '.'
//   "<src.dex> + <ev", 15 -> start 13, kWord, '<'
//   "ON=@Cl", 6, triggers -> start 4, kTrigger, '@'
[[nodiscard]] MemoWord WordBeforeCaret(std::string_view line, std::size_t caret, bool triggers);

// Returns the name the caret at `caret` of `line` stands in or touches:
// letters, digits and "_" on both sides of it, as [first, second) of the
// line; an empty range where it touches none.
//   "src.sysmessage hi", 6 -> [4, 14);  "a b", 1 -> [0, 1)
[[nodiscard]] std::pair<std::size_t, std::size_t> NameAround(std::string_view line,
                                                             std::size_t caret);

// Returns the names that can stand as `kind`, sorted by text letter case
// aside, with what each is; the shard's need `shard`, which may be null.
//   kWord:     the server's keywords, the shard's functions, defined
//              names, skills, item and character definitions, types and
//              event lists;
//   kProperty: the server's keywords and the shard's skills;
//   kTrigger:  the item triggers, without their "@".
[[nodiscard]] std::vector<Pick> MemoPicks(MemoWordKind kind, const ShardIndex* shard);

// Returns the indexes into `picks` of the entries whose text starts with
// `typed`, letter case aside, in list order; at most `limit`.
[[nodiscard]] std::vector<std::size_t> PicksStartingWith(const std::vector<Pick>& picks,
                                                         std::string_view typed, std::size_t limit);

}  // namespace setarmour
