/*
 * Finds the word being typed at the caret of a memo line and offers names to complete it.
 * WordBeforeCaret gives the word's start and, from the character before it, its kind; MemoPicks
 * builds the sorted list for that kind from the server's names and an optional shard index.
 * PicksStartingWith then narrows the list to what is typed, by a binary search that relies on the
 * sorting. NameAround instead gives the whole name on both sides of the caret.
 */
#include "checks/MemoCompletion.h"

#include <algorithm>
#include <string>

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "checks/ServerNames.h"
#include "checks/ShardIndex.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// Whether `before` (the line up to a "@") is "ON=" with blanks anywhere
// around its parts, letter case aside.
bool IsTriggerStart(std::string_view before) {
  // "  on = " passes. "x ON=" does not, since everything before the "=" must be the one word.
  before = TrimScriptText(before);
  if (before.empty() || before.back() != '=') return false;
  before = TrimScriptText(before.substr(0, before.size() - 1));
  return EqualsUpper(before, "ON");
}

// What the shard's definition of `kind` is called in a list.
std::string KindNote(ShardIndex::Kind kind) {
  switch (kind) {
    case ShardIndex::kItem:
      return "shard item";
    case ShardIndex::kType:
      return "shard type";
    case ShardIndex::kFunction:
      return "shard function";
    case ShardIndex::kEvents:
      return "shard events";
    case ShardIndex::kDefName:
      return "shard name";
    case ShardIndex::kSkill:
      return "shard skill";
    case ShardIndex::kCharacter:
      return "shard character";
  }
  return {};
}

void AddShardEntries(PickListBuilder& builder, const ShardIndex& shard, unsigned kinds) {
  for (const ShardIndex::Entry& entry : shard.Entries()) {
    // `kinds` is a set of bits, and an entry is taken when its kind is among them.
    if ((entry.kind & kinds) == 0) continue;
    std::string note = KindNote(entry.kind);
    // Only a defined name shows its value in the note, as in "shard name, 5".
    if (!entry.value.empty() && entry.kind == ShardIndex::kDefName) note += ", " + entry.value;
    builder.Add(entry.name, std::move(note));
  }
}

}  // namespace

MemoWord WordBeforeCaret(std::string_view line, std::size_t caret, bool triggers) {
  // A caret past the end counts as one at the end, so the walk back stays inside the line.
  caret = std::min(caret, line.size());
  std::size_t start = caret;
  while (start > 0 && IsDefinitionNameChar(line[start - 1])) --start;
  MemoWord word{start, caret, MemoWordKind::kWord, 0};
  if (start == 0) return word;
  // In "src.str" with the caret at 7, the word starts at 4 behind a point and is a property. A "<"
  // alone only sets the opener and leaves the kind a plain word, as does an "@" that does not
  // follow "ON=" or comes when triggers are not wanted.
  const char before = line[start - 1];
  if (before == '.') {
    word.kind = MemoWordKind::kProperty;
    word.opener = '.';
  } else if (before == '<') {
    word.opener = '<';
  } else if (before == '@') {
    word.opener = '@';
    if (triggers && IsTriggerStart(line.substr(0, start - 1))) word.kind = MemoWordKind::kTrigger;
  }
  return word;
}

std::pair<std::size_t, std::size_t> NameAround(std::string_view line, std::size_t caret) {
  caret = std::min(caret, line.size());
  // When no name touches the caret, neither walk moves and the range is empty, with both ends at
  // the caret.
  std::size_t start = caret;
  while (start > 0 && IsDefinitionNameChar(line[start - 1])) --start;
  std::size_t end = caret;
  while (end < line.size() && IsDefinitionNameChar(line[end])) ++end;
  return {start, end};
}

std::vector<Pick> MemoPicks(MemoWordKind kind, const ShardIndex* shard) {
  PickListBuilder builder;
  if (kind == MemoWordKind::kTrigger) {
    for (const std::string& event : ItemEvents()) {
      // The "@" already stands in the line before the word, so one leading "@" is cut from the
      // event name. The empty test comes first to keep the index valid.
      builder.Add(std::string_view(event).substr(event.empty() || event[0] != '@' ? 0 : 1),
                  "item trigger");
    }
    return std::move(builder).Sorted();
  }
  for (const std::string& keyword : ServerKeywords()) {
    // "ACCOUNT." and its like are the start of a longer name.
    if (keyword.find('.') == std::string::npos) builder.Add(keyword, "server");
  }
  if (shard != nullptr) {
    // Item definitions are left out of both masks because the loop below adds them from Items(),
    // where the item's name is at hand for the note.
    const unsigned kinds =
        kind == MemoWordKind::kProperty
            ? unsigned{ShardIndex::kSkill}
            : unsigned{ShardIndex::kFunction | ShardIndex::kDefName | ShardIndex::kSkill |
                       ShardIndex::kType | ShardIndex::kEvents | ShardIndex::kCharacter};
    AddShardEntries(builder, *shard, kinds);
    if (kind == MemoWordKind::kWord) {
      for (const ShardIndex::Item& item : shard->Items()) {
        // An item without a DEFNAME is not offered, as there is no name to insert.
        if (!item.defname.empty()) {
          builder.Add(item.defname, item.name.empty() ? "shard item" : "shard item, " + item.name);
        }
      }
    }
  }
  return std::move(builder).Sorted();
}

std::vector<std::size_t> PicksStartingWith(const std::vector<Pick>& picks, std::string_view typed,
                                           std::size_t limit) {
  const std::string upper = UpperCase(typed);
  std::vector<std::size_t> found;
  // The list is sorted by its upper-cased texts: the entries that start
  // with `typed` stand together, from the first not below it.
  const auto first = std::lower_bound(
      picks.begin(), picks.end(), upper, [](const Pick& pick, const std::string& value) {
        // The key is cut to the text's length, so that what it holds beyond the upper-cased text
        // plays no part in the comparison.
        return std::string_view(pick.key).substr(0, pick.text.size()) < value;
      });
  for (auto at = first; at != picks.end() && found.size() < limit; ++at) {
    // The length test stops a match from running into the key's part beyond the text: typing
    // "STRE" must not find "STR". Since matches stand together, the first miss ends the search.
    if (std::string_view(at->key).substr(0, upper.size()) != upper ||
        at->text.size() < upper.size()) {
      break;
    }
    // Gives positions in `picks`, not copies, so they hold only while that list stays unchanged.
    // With nothing typed, they are the first `limit` entries.
    found.push_back(static_cast<std::size_t>(at - picks.begin()));
  }
  return found;
}

}  // namespace setarmour
