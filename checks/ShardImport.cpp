/*
 * Lists the index's items by category and subsection and copies chosen ones into a suit's empty
 * rows. ItemCategories, ItemSubsections and ItemsOf narrow the choice, RowOf turns an item into
 * the texts of one row, and FillRows writes such rows. Only FillRows changes its input, the suit
 * it is given.
 */
#include "checks/ShardImport.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "checks/ScriptLines.h"
#include "suit/SuitState.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

// Each text once, letter case aside, sorted so.
std::vector<std::string> SortedOnce(std::vector<std::string> texts) {
  // The first spelling wins: "Armor" followed by "ARMOR" gives just "Armor". Dropping empty texts
  // keeps items without a category or subsection off the lists.
  std::unordered_set<std::string> seen;
  std::vector<std::string> once;
  for (std::string& text : texts) {
    if (!text.empty() && seen.insert(UpperCase(text)).second) once.push_back(std::move(text));
  }
  std::sort(once.begin(), once.end(),
            [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
  return once;
}

std::string GraphicText(std::int64_t graphic) {
  std::string digits;
  // Needs a graphic of 0 or more, since the cast would make a negative one huge. 3922 gives
  // "0f52", and the do loop runs once for 0, giving "00".
  auto value = static_cast<std::uint64_t>(graphic);
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0" + digits;
}

}  // namespace

std::vector<std::string> ItemCategories(const ShardIndex& index) {
  std::vector<std::string> categories;
  for (const ShardIndex::Item& item : index.Items()) categories.push_back(item.category);
  return SortedOnce(std::move(categories));
}

std::vector<std::string> ItemSubsections(const ShardIndex& index, std::string_view category) {
  std::vector<std::string> subsections;
  for (const ShardIndex::Item& item : index.Items()) {
    if (SameText(item.category, category)) subsections.push_back(item.subsection);
  }
  return SortedOnce(std::move(subsections));
}

std::vector<std::size_t> ItemsOf(const ShardIndex& index, std::string_view category,
                                 std::string_view subsection) {
  std::vector<std::size_t> found;
  const std::vector<ShardIndex::Item>& items = index.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An item with neither a name nor a graphic has nothing that could stand as its ID.
    if (items[i].defname.empty() && items[i].graphic < 0) continue;
    if (!category.empty() && !SameText(items[i].category, category)) continue;
    if (!subsection.empty() && !SameText(items[i].subsection, subsection)) continue;
    found.push_back(i);
  }
  return found;
}

ImportedRow RowOf(const ShardIndex& index, const ShardIndex::Item& item) {
  ImportedRow row;
  row.id = !item.defname.empty() ? item.defname : GraphicText(item.graphic);
  // "i_sword" becomes "sword" in either letter case; a bare "i_" stays whole, so the BaseID is not
  // left empty.
  row.base_id = item.defname.size() > 2 && EqualsUpper(item.defname.substr(0, 2), "I_")
                    ? item.defname.substr(2)
                    : row.id;
  // Keys the definition leaves to the item its ID names.
  const ShardIndex::Item* at = &item;
  for (int step = 0; step <= 16 && at != nullptr; ++step) {
    if (row.type.empty()) row.type = at->type;
    if (row.layer.empty()) row.layer = at->layer;
    if (row.weight.empty()) row.weight = at->weight;
    // An item's own DESCRIPTION= comes before the NAME= of the item its ID= leads to.
    if (row.name.empty()) row.name = at->name.empty() ? at->description : at->name;
    if (at->id.empty()) break;
    // An unknown ID gives null and ends the loop, an item that names itself stops at the next
    // test, and a longer circle ends with the step count.
    const ShardIndex::Item* next = index.FindItem(FirstScriptWord(at->id));
    if (next == at) break;
    at = next;
  }
  return row;
}

std::size_t FillRows(SuitState& suit, const std::vector<ImportedRow>& rows) {
  std::size_t next = 0;
  for (int r = 1; r <= ItemTable::kItemRows && next < rows.size(); ++r) {
    // A BaseID of spaces counts as empty. The other cells of such a row are overwritten, even with
    // empty texts. Five rows for three empty places return 2.
    if (!StripChar(suit.SG1.Cell(ItemTable::kBaseId, r), ' ').empty()) continue;
    const ImportedRow& row = rows[next++];
    suit.SG1.Cell(ItemTable::kBaseId, r) = row.base_id;
    suit.SG1.Cell(ItemTable::kId, r) = row.id;
    suit.SG1.Cell(ItemTable::kType, r) = row.type;
    suit.SG1.Cell(ItemTable::kLayer, r) = row.layer;
    suit.SG1.Cell(ItemTable::kName, r) = row.name;
    suit.SG1.Cell(ItemTable::kWeight, r) = row.weight;
  }
  return rows.size() - next;
}

}  // namespace setarmour
