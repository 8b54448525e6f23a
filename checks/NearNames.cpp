/*
 * Finds the known names spelled most like a misspelt one. A lookup makes a key from the sort and
 * the word, answers from the cache when it can, and otherwise gathers the sort's candidates,
 * measures each with a bounded edit distance and keeps the closest few. Candidates are views into
 * the server's names, the lowered keywords kept here and the shard index, so the index must stay
 * unchanged while a suggester uses them. Lookups write to both caches without a lock, so threads
 * cannot share a suggester unguarded.
 */
#include "checks/NearNames.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "checks/ServerKnowledge.h"
#include "checks/ServerNames.h"
#include "checks/ShardIndex.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The letters `a` and `b` start with alike, letter case aside.
std::size_t SharedStart(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && Upper(a[n]) == Upper(b[n])) ++n;
  return n;
}

// The server's keywords in lower case, as the memos mostly write them.
const std::vector<std::string>& LowerKeywords() {
  // Built on the first call and never changed after, so the views that Candidates takes of these
  // strings stay valid.
  static const std::vector<std::string> lowered = [] {
    std::vector<std::string> names;
    names.reserve(ServerKeywords().size());
    for (const std::string& keyword : ServerKeywords()) {
      std::string name = keyword;
      for (char& c : name) c = Lower(c);
      names.push_back(std::move(name));
    }
    return names;
  }();
  return lowered;
}

// A name a definition can be suggested by: it starts with a letter or "_".
bool IsSuggestable(std::string_view name) {
  if (name.empty()) return false;
  const char c = name.front();
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// SpellingDistance, with `rows` the room for three rows of its table,
// kept from call to call so that a long list of names allocates once.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t most,
                     std::vector<std::size_t>& rows) {
  const std::size_t longer = std::max(a.size(), b.size());
  // Each letter of difference in length costs at least one step, so such pairs are settled without
  // the table: "abc" and "abcdef" differ by 3, which with `most` 1 gives 2.
  if (longer - std::min(a.size(), b.size()) > most) return most + 1;
  const std::size_t width = b.size() + 1;
  // Values left from an earlier call do no harm: `last` is filled below, and `before` is read only
  // from the second letter on, when it holds a finished row.
  rows.resize(3 * width);
  // Two rows back too, for a swap of neighbours.
  std::size_t* before = rows.data();
  std::size_t* last = before + width;
  std::size_t* row = last + width;
  // Making nothing into the first j letters of `b` takes j additions.
  for (std::size_t j = 0; j < width; ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    std::size_t best = row[0];
    const char ai = Upper(a[i - 1]);
    for (std::size_t j = 1; j < width; ++j) {
      const char bj = Upper(b[j - 1]);
      // In order: remove a letter of `a`, add one of `b`, or change one into the other, which is
      // free when they match.
      std::size_t cost = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (ai == bj ? 0 : 1)});
      // For "helm" and "HLEM" at i = 3, j = 3, the pairs "el" and "LE" cross, so the cost is that
      // of "h" against "H", 0, plus 1.
      if (i > 1 && j > 1 && ai == Upper(b[j - 2]) && Upper(a[i - 2]) == bj) {
        cost = std::min(cost, before[j - 2] + 1);
      }
      row[j] = cost;
      best = std::min(best, cost);
    }
    // Later rows cannot come back under the limit. A swap does jump over this row, but it costs no
    // less than the cell it passes diagonally here.
    if (best > most) return most + 1;
    // The two swaps turn the rows round: the finished row becomes `last`, and the oldest one is
    // written over next.
    std::swap(before, last);
    std::swap(last, row);
  }
  return std::min(last[b.size()], most + 1);
}

}  // namespace

std::size_t SpellingDistance(std::string_view a, std::string_view b, std::size_t most) {
  std::vector<std::size_t> rows;
  return Distance(a, b, most, rows);
}

std::size_t SuggestionReach(std::string_view word) {
  // The "@" is dropped for the reach alone; NearestNames still compares it. "@Damag" counts as 5
  // letters and gets 1, not 2.
  if (!word.empty() && word.front() == '@') word.remove_prefix(1);
  if (word.size() < 3) return 0;
  if (word.size() <= 5) return 1;
  if (word.size() <= 11) return 2;
  return 3;
}

std::vector<std::string> NearestNames(std::string_view word,
                                      std::span<const std::string_view> candidates,
                                      std::size_t most) {
  const std::size_t reach = SuggestionReach(word);
  if (reach == 0 || most == 0) return {};
  struct Near {
    std::size_t distance;
    std::size_t shared;  // negated in the order: longer first
    std::size_t order;
  };
  std::vector<Near> near;
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::size_t distance = Distance(word, candidates[i], reach, rows);
    if (distance == 0 || distance > reach) continue;
    near.push_back({distance, SharedStart(word, candidates[i]), i});
  }
  std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
    // `shared` is taken from the other side so that the longer start sorts first. `order` settles
    // the remaining ties, so the result does not depend on std::sort being stable.
    return std::make_tuple(a.distance, b.shared, a.order) <
           std::make_tuple(b.distance, a.shared, b.order);
  });
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Near& n : near) {
    if (names.size() == most) break;
    const std::string_view name = candidates[n.order];
    // Spellings that differ only in case tie on distance and shared start, so the earliest
    // candidate is the one kept.
    if (!seen.insert(UpperCase(name)).second) continue;
    names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> NameSuggester::Suggest(std::string_view word, NameSort sort) {
  if (sort == NameSort::kNone) return {};
  std::string key = std::to_string(static_cast<int>(sort)) + ":" + UpperCase(word);
  if (const auto known = looked_up_.find(key); known != looked_up_.end()) return known->second;
  // Checked after the cache, so words already looked up are still answered when it is full.
  if (looked_up_.size() >= kMostLookedUp) return {};
  std::vector<std::string> names = NearestNames(word, Candidates(sort), kMostSuggestions);
  // An empty answer is stored too, so a word with nothing near it is not measured again.
  return looked_up_.emplace(std::move(key), std::move(names)).first->second;
}

const std::vector<std::string_view>& NameSuggester::Candidates(NameSort sort) {
  // The optional tells a list not yet gathered from one gathered and found empty. The sort's
  // number is the index, so a new sort needs kSorts raised.
  std::optional<std::vector<std::string_view>>& kept = candidates_[static_cast<std::size_t>(sort)];
  if (kept) return *kept;
  std::vector<std::string_view> names;
  switch (sort) {
    case NameSort::kType:
      names.assign(BuiltinTypes().begin(), BuiltinTypes().end());
      break;
    case NameSort::kKeyword:
      names.assign(LowerKeywords().begin(), LowerKeywords().end());
      break;
    case NameSort::kTrigger:
      names.assign(ItemEvents().begin(), ItemEvents().end());
      break;
    case NameSort::kNone:
    case NameSort::kItem:
    case NameSort::kDefinition:
    case NameSort::kDefName:
      break;
  }
  AddShardNames(sort, names);
  return kept.emplace(std::move(names));
}

// The shard's names of `sort`, after the server's: its item definitions by
// name, its entries by kind.
void NameSuggester::AddShardNames(NameSort sort, std::vector<std::string_view>& names) const {
  if (shard_ == nullptr || sort == NameSort::kTrigger || sort == NameSort::kNone) return;
  if (sort == NameSort::kItem || sort == NameSort::kDefinition) {
    for (const ShardIndex::Item& item : shard_->Items()) {
      if (IsSuggestable(item.defname)) names.emplace_back(item.defname);
    }
  }
  unsigned kinds = 0;
  switch (sort) {
    case NameSort::kType:
      kinds = ShardIndex::kType;
      break;
    case NameSort::kKeyword:
      kinds = ShardIndex::kFunction | ShardIndex::kSkill;
      break;
    case NameSort::kDefinition:
      kinds =
          ShardIndex::kEvents | ShardIndex::kDefName | ShardIndex::kSkill | ShardIndex::kCharacter;
      break;
    case NameSort::kDefName:
      kinds = ShardIndex::kDefName;
      break;
    case NameSort::kNone:
    // No entry kinds for an item: its names came from Items() above, and with `kinds` 0 the loop
    // below adds nothing.
    case NameSort::kItem:
    case NameSort::kTrigger:
      break;
  }
  for (const ShardIndex::Entry& entry : shard_->Entries()) {
    if ((entry.kind & kinds) != 0 && IsSuggestable(entry.name)) names.emplace_back(entry.name);
  }
}

}  // namespace setarmour
