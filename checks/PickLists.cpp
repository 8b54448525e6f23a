/*
 * Builds the values a grid column offers and searches them as the user types. ColumnPicks feeds a
 * builder that drops repeats and gives each entry an upper-cased key, then takes the entries out
 * sorted or as added. FilterPicks relies on the key being the text, one space and the note, with
 * the text's length unchanged, to tell from a match's position which part it lies in.
 */
#include "checks/PickLists.h"

#include <algorithm>
#include <cstdint>

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "checks/ShardIndex.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// A graphic as the shard's scripts write it: "0" and lower-case hex.
std::string GraphicText(std::int64_t graphic) {
  std::string digits;
  auto value = static_cast<std::uint64_t>(graphic);
  // Runs at least once, so graphic 0 becomes "00". Digits are put in front, lowest first: 0x1412
  // gives "1412", then "01412". Callers pass no negative value.
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0" + digits;
}

// The words an item is known by: its NAME=, else its DESCRIPTION=.
const std::string& ItemWords(const ShardIndex::Item& item) {
  return item.name.empty() ? item.description : item.name;
}

void AddItems(PickListBuilder& builder, const ShardIndex& shard) {
  for (const ShardIndex::Item& item : shard.Items()) {
    // The index's answer for the item, used in the note only; the entry by number below depends on
    // the item's own `graphic`.
    const std::int64_t graphic = shard.GraphicOf(item);
    const std::string& words = ItemWords(item);
    if (!item.defname.empty()) {
      std::string note = words;
      if (graphic >= 0) note += (note.empty() ? "" : ", ") + GraphicText(graphic);
      builder.Add(item.defname, std::move(note));
    }
    if (item.graphic >= 0 && !item.defname.empty()) {
      std::string note = words.empty() ? item.defname : words + " (" + item.defname + ")";
      builder.Add(GraphicText(item.graphic), std::move(note));
    } else if (item.graphic >= 0) {
      builder.Add(GraphicText(item.graphic), words);
    }
  }
}

}  // namespace

void PickListBuilder::Add(std::string_view text, std::string note) {
  if (text.empty()) return;
  std::string upper = UpperCase(text);
  if (!seen_.insert(upper).second) return;
  std::string key = upper + " " + UpperCase(note);
  picks_.push_back({std::string(text), std::move(note), std::move(key)});
}

std::vector<Pick> PickListBuilder::Sorted() && {
  // Only the text part of each key is compared, so notes do not affect the order.
  std::stable_sort(picks_.begin(), picks_.end(), [](const Pick& a, const Pick& b) {
    return std::string_view(a.key).substr(0, a.text.size()) <
           std::string_view(b.key).substr(0, b.text.size());
  });
  return std::move(picks_);
}

std::vector<Pick> ColumnPicks(PickColumn column, const ShardIndex* shard) {
  PickListBuilder builder;
  switch (column) {
    case PickColumn::kId:
      if (shard != nullptr) AddItems(builder, *shard);
      return std::move(builder).Sorted();
    case PickColumn::kType:
      // Added before the shard's types, so a shard type of the same name is dropped and the note
      // stays "server type".
      for (const std::string_view type : BuiltinTypes()) builder.Add(type, "server type");
      if (shard != nullptr) {
        for (const ShardIndex::Entry& entry : shard->Entries()) {
          if (entry.kind != ShardIndex::kType) continue;
          builder.Add(entry.name,
                      entry.value.empty() ? "shard type" : "shard type, " + entry.value);
        }
      }
      return std::move(builder).Sorted();
    case PickColumn::kLayer:
      // The first empty name ends the list, so the table behind LayerName must have no gaps.
      for (std::int64_t layer = 0; !LayerName(layer).empty(); ++layer) {
        builder.Add(std::to_string(layer), std::string(LayerName(layer)));
      }
      // Sorted as text, "10" would come before "2".
      return std::move(builder).InOrder();
    case PickColumn::kColour:
      if (shard != nullptr) {
        for (const ShardIndex::Entry& entry : shard->Entries()) {
          const bool colour = entry.kind == ShardIndex::kDefName &&
                              EqualsUpper(std::string_view(entry.name).substr(0, 5), "COLOR");
          if (colour) builder.Add(entry.name, entry.value);
        }
      }
      return std::move(builder).Sorted();
  }
  return {};
}

std::vector<std::size_t> FilterPicks(const std::vector<Pick>& picks, std::string_view typed,
                                     std::size_t limit) {
  const std::string upper = UpperCase(typed);
  // Text starting with it, text holding it elsewhere, only the note
  // holding it; a match that runs from the text into the note is the
  // note's.
  std::vector<std::size_t> found[3];
  // Once `limit` entries start with the typed text, nothing further down can enter the result.
  for (std::size_t i = 0; i < picks.size() && found[0].size() < limit; ++i) {
    // An empty search text is found at 0 in every key, so all entries count as starting with it.
    const std::size_t at = std::string_view(picks[i].key).find(upper);
    if (at == std::string_view::npos) continue;
    // In "i_platemail_helm", 16 letters long, "helm" is found at 12 and ends at 16, so it is in
    // the text; "helm p" would end at 18 and counts as the note's.
    const int kind = at == 0 ? 0 : (at + upper.size() <= picks[i].text.size() ? 1 : 2);
    if (found[kind].size() < limit) found[kind].push_back(i);
  }
  std::vector<std::size_t> result = std::move(found[0]);
  for (int kind = 1; kind < 3; ++kind) {
    for (const std::size_t i : found[kind]) {
      if (result.size() >= limit) return result;
      result.push_back(i);
    }
  }
  return result;
}

}  // namespace setarmour
