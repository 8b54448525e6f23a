#pragma once

// "Did you mean": the names of the server and the shard nearest in
// spelling to a name that neither defines, for the findings about such a
// name. Names are compared without regard to letter case, as the server
// matches them.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace setarmour {

class ShardIndex;

// What kind of name a finding says is not defined, which says where the
// names nearest to it come from.
enum class NameSort {
  kNone,        // not a finding about an undefined name
  kItem,        // an item definition, as the ID column names one
  kType,        // an item type: the server's and the shard's
  kKeyword,     // a line's first word or a name in "<...>": the server's
                // verbs, properties and functions, the shard's functions
                // and skills
  kTrigger,     // an item trigger after ON=
  kDefinition,  // what NEWITEM, CONSUME, RESTEST and EVENTS name: any of
                // the shard's definitions
  kDefName,     // an entry of the shard's [DEFNAME] sections, such as a
                // colour's name
};

// Returns the number of letters to change, add, remove, or swap with the
// next one, that make `a` into `b`, letter case aside; `most` + 1 as soon
// as it is more than `most`:
//   ("helm", "HLEM", 2) -> 1;  ("t_armr", "t_armor", 2) -> 1;
//   ("abc", "abcdef", 1) -> 2
[[nodiscard]] std::size_t SpellingDistance(std::string_view a, std::string_view b,
                                           std::size_t most);

// Returns how many letters a name may differ from `word` to be suggested
// for it: 0 (none) below 3 letters, which too many names are near; 1 up to
// 5 letters; 2 up to 11; 3 beyond. A leading "@" does not count.
[[nodiscard]] std::size_t SuggestionReach(std::string_view word);

// Returns at most `most` of `candidates` within SuggestionReach of `word`,
// nearest first; of names as near, those sharing a longer start with
// `word` first, then in the order of `candidates`. Each spelling comes
// once, letter case aside, and `word` itself never.
[[nodiscard]] std::vector<std::string> NearestNames(std::string_view word,
                                                    std::span<const std::string_view> candidates,
                                                    std::size_t most);

// The nearest names for the findings of one check of a suit, from the
// server's names and the shard's index, each sort gathered when first
// asked for. The index, which may be null, must outlive the suggester.
class NameSuggester {
 public:
  static constexpr std::size_t kMostSuggestions = 3;
  static constexpr std::size_t kMostLookedUp = 256;

  explicit NameSuggester(const ShardIndex* shard) : shard_(shard) {}

  // Returns up to kMostSuggestions names of `sort` nearest to `word`,
  // nearest first, as their definitions spell them (the server's verbs in
  // lower case); empty for kNone or when none is near. A suit of many
  // lines repeats its misspellings, so each is looked up once; past
  // kMostLookedUp different ones no more are, to keep checking quick.
  [[nodiscard]] std::vector<std::string> Suggest(std::string_view word, NameSort sort);

 private:
  static constexpr std::size_t kSorts = 7;
  const std::vector<std::string_view>& Candidates(NameSort sort);
  void AddShardNames(NameSort sort, std::vector<std::string_view>& names) const;

  const ShardIndex* shard_;
  std::array<std::optional<std::vector<std::string_view>>, kSorts> candidates_;
  // By the sort's number and the upper-cased word.
  std::unordered_map<std::string, std::vector<std::string>> looked_up_;
};

}  // namespace setarmour
