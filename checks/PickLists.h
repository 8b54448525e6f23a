#pragma once

// What a cell of the item grid can take, from the server and the shard:
// the pick list of a column, and the entries of it that fit what the user
// has typed so far.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace setarmour {

class ShardIndex;

// The columns that offer a pick list.
enum class PickColumn {
  kId,      // the shard's item definition names and graphics
  kType,    // the server's item types and the shard's
  kLayer,   // the equipment layers by number and name
  kColour,  // the shard's colour names
};

struct Pick {
  std::string text;  // what the cell takes: "i_platemail_helm"
  std::string note;  // what it is: "platemail helm, 01412"
  std::string key;   // text and note upper-cased, for matching
};

// Makes a pick list one name at a time, each name once, letter case
// aside: a name added again is dropped.
class PickListBuilder {
 public:
  void Add(std::string_view text, std::string note);
  // The entries sorted by text, letter case aside.
  [[nodiscard]] std::vector<Pick> Sorted() &&;
  // The entries in the order added.
  [[nodiscard]] std::vector<Pick> InOrder() && { return std::move(picks_); }

 private:
  std::vector<Pick> picks_;
  std::unordered_set<std::string> seen_;  // upper-cased texts
};

// Returns the pick list of `column`, sorted by text letter case aside; the
// shard's entries need `shard`, which may be null. A name the shard defines
// twice is listed once, with its first definition.
//   kId:     "i_platemail_helm" "platemail helm, 01412" (NAME=, else
//            DESCRIPTION=, and the graphic), and "01412" "platemail helm
//            (i_platemail_helm)" for a numbered definition;
//   kType:   "t_armor" "server type", "t_custom" "shard type, 301";
//   kLayer:  "6" "helm", "0" "carried", in layer order;
//   kColour: the shard's defined names starting with "color", with their
//            number: "color_o_gold" "045e".
[[nodiscard]] std::vector<Pick> ColumnPicks(PickColumn column, const ShardIndex* shard);

// Returns the indexes into `picks` of the entries that hold `typed`,
// letter case aside: first those whose text starts with it, then those
// whose text holds it, then those whose note holds it, each in list
// order; at most `limit`. Empty `typed` gives the first `limit`.
[[nodiscard]] std::vector<std::size_t> FilterPicks(const std::vector<Pick>& picks,
                                                   std::string_view typed, std::size_t limit);

}  // namespace setarmour
