#include "prove/ScriptLineMap.h"

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "suit/SuitView.h"
#include "toolkit/Fields.h"

namespace setarmour {

using Place = Finding::Place;

std::vector<std::string_view> GeneratedRowValues(const ItemTable& table, int row) {
  std::vector<std::string_view> fields;
  const auto most = static_cast<std::size_t>(ItemTable::kColumns);
  for (int column = 0; column < ItemTable::kColumns && fields.size() < most; ++column) {
    std::string_view cell = table.Cell(column, row);
    std::size_t comma = cell.find(',');
    fields.push_back(cell.substr(0, comma));
    while (comma != std::string_view::npos && fields.size() < most) {
      cell = cell.substr(comma + 1);
      comma = cell.find(',');
      const std::string_view part = cell.substr(0, comma);
      if (!part.empty()) fields.push_back(part);
    }
  }
  fields.resize(most);
  return fields;
}

namespace {

bool IsEmpty(std::string_view value) {
  return value.find_first_not_of(' ') == std::string_view::npos;
}

bool IsAbsentOrZero(std::string_view value) {
  return IsEmpty(value) || StripChar(value, ' ') == "0";
}

// The triggers by which a carried piece checks the set, as Generate
// writes them.
constexpr std::array<std::string_view, 7> kCarriedTriggers = {
    "@DROPON_GROUND", "@DROPON_ITEM", "@DROPON_CHAR", "@DROPON_TRADE",
    "@PICKUP_GROUND", "@PICKUP_PACK", "@DESTROY"};

// The trigger an ON= line names, as Generate reads it (blanks and "="
// after ON, the word up to a blank), upper-cased; empty for other lines.
std::string TriggerOf(std::string_view line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos || line.size() - at < 2) return {};
  if (UpperCase(line.substr(at, 2)) != "ON") return {};
  at = line.find_first_not_of(" \t=", at + 2);
  if (at == std::string_view::npos) return {};
  const std::size_t end = line.find_first_of(" \t", at);
  return UpperCase(line.substr(at, end == std::string_view::npos ? end : end - at));
}

bool IsCarriedTrigger(std::string_view trigger) {
  for (std::string_view carried : kCarriedTriggers) {
    if (trigger == carried) return true;
  }
  return false;
}

// The script lines one written line makes, as the server counts them.
int LinesOf(std::string_view line) {
  int count = 1;
  for (const char c : line) count += c == '\n' ? 1 : 0;
  return count;
}

class MapWriter {
 public:
  explicit MapWriter(const SuitView& suit) : suit_(suit) {}

  ScriptLineMap Map() {
    for (int row = 1; row <= ItemTable::kItemRows; ++row) MapItem(row);
    MapCheckFunctions();
    MapLinkFunction();
    map_.after_memo3 = Next();
    MapDelinkFunction();
    map_.after_memo4 = Next();
    MapGiverStone();
    return std::move(map_);
  }

 private:
  struct Link {
    int row;
    bool worn;
  };

  int Next() const { return static_cast<int>(map_.lines.size()) + 1; }
  void Own(int count = 1) { Add({Place::kSuitName, 0, 0}, count); }
  void Cell(int row, int column, int count = 1) { Add({Place::kGrid, row, column + 1}, count); }
  void Add(ScriptPlace place, int count) {
    for (int i = 0; i < count; ++i) map_.lines.push_back(place);
  }
  // A memo's lines, each as many script lines as the server counts in it.
  void Memo(int index, Place place) {
    int number = 0;
    suit_.memos[static_cast<std::size_t>(index)].ForEachLine([&](std::string_view line) {
      Add({place, ++number, 1}, LinesOf(line));
      return true;
    });
  }

  void MapItem(int row) {
    const std::vector<std::string_view> values = GeneratedRowValues(*suit_.SG1, row);
    const auto value = [&values](int column) { return values[static_cast<std::size_t>(column)]; };
    if (IsAbsentOrZero(value(ItemTable::kBaseId))) return;
    const std::string layer = StripChar(value(ItemTable::kLayer), ' ');
    links_.push_back({row, !layer.empty() && layer != "0"});
    Own();
    Cell(row, ItemTable::kName);
    Own();
    Cell(row, ItemTable::kBaseId);
    Cell(row, ItemTable::kName);
    Cell(row, ItemTable::kId);
    Cell(row, ItemTable::kType);
    if (!IsAbsentOrZero(value(ItemTable::kLayer))) Cell(row, ItemTable::kLayer);
    if (!IsEmpty(value(ItemTable::kWeight))) Cell(row, ItemTable::kWeight);
    if (!IsEmpty(value(ItemTable::kValue))) Cell(row, ItemTable::kValue);
    if (!IsAbsentOrZero(value(ItemTable::kArmour))) Cell(row, ItemTable::kArmour);
    if (!IsAbsentOrZero(value(ItemTable::kDamage))) Cell(row, ItemTable::kDamage);
    Add({Place::kCategory, 0, 0}, 1);
    Add({Place::kSubsection, 0, 0}, 1);
    Cell(row, ItemTable::kName);
    Cell(row, ItemTable::kBaseId);  // On=@Create
    if (!IsAbsentOrZero(value(ItemTable::kHitpoints))) Cell(row, ItemTable::kHitpoints);
    if (!IsEmpty(value(ItemTable::kColour))) Cell(row, ItemTable::kColour);
    Cell(row, ItemTable::kBaseId);  // Attr=0b
    if (links_.back().worn) {
      Memo(4, Place::kMemo5);
    } else {
      MapCarriedMemo5(row);
    }
    Cell(row, ItemTable::kBaseId);  // ON=@Equip
    Memo(0, Place::kMemo1);
    Cell(row, ItemTable::kBaseId, 2);  // the check's call, ON=@UnEquip
    Memo(1, Place::kMemo2);
    Cell(row, ItemTable::kBaseId);  // the check's call
    // A carried piece's triggers for moving: two lines each, but for those
    // Memo5 names, which carry the call at their end.
    if (!links_.back().worn) {
      Cell(row, ItemTable::kLayer, 2 * static_cast<int>(kCarriedTriggers.size() - merged_.size()));
    }
  }

  // Memo5 as a carried piece writes it: after the lines of each trigger
  // that the piece also needs for the set, the line that calls the check.
  void MapCarriedMemo5(int row) {
    merged_.clear();
    const MemoView& memo = suit_.memos[4];
    if (!memo.Holds("@")) {
      Memo(4, Place::kMemo5);
      return;
    }
    bool in_merged = false;
    int number = 0;
    memo.ForEachLine([&](std::string_view line) {
      const std::string trigger = TriggerOf(line);
      if (!trigger.empty() && in_merged) Cell(row, ItemTable::kBaseId);
      if (!trigger.empty()) {
        in_merged = IsCarriedTrigger(trigger) && merged_.insert(trigger).second;
      }
      ++number;
      Add({Place::kMemo5, number, 1}, LinesOf(line));
      return true;
    });
    if (in_merged) Cell(row, ItemTable::kBaseId);
  }

  // The function a piece's triggers call, and the check it sets off.
  void MapCheckFunctions() { Own(13); }

  void MapLinkFunction() {
    Own(7);  // banner, head, the mark's test
    for (const Link& link : links_) {
      if (link.worn) Cell(link.row, ItemTable::kLayer, 3);
    }
    for (const Link& link : links_) {
      if (!link.worn) Cell(link.row, ItemTable::kBaseId, 3);
    }
    if (suit_.CheckBox2) {
      for (const Link& link : links_) {
        if (!link.worn) Cell(link.row, ItemTable::kBaseId);
      }
    }
    Own();  // the mark set
    Memo(2, Place::kMemo3);
  }

  void MapDelinkFunction() {
    Own(8);  // banner, head, the mark's test, the local
    for (const Link& link : links_) {
      if (link.worn) Cell(link.row, ItemTable::kLayer, 3);
    }
    for (const Link& link : links_) {
      if (!link.worn && !suit_.CheckBox2) Cell(link.row, ItemTable::kBaseId, 3);
    }
    Own(4);  // the local's test, the mark cleared
    Memo(3, Place::kMemo4);
  }

  void MapGiverStone() {
    Own(13);  // banner, head, name and the fixed lines up to "endif"
    for (const Link& link : links_) Cell(link.row, ItemTable::kBaseId, 2);
    Own();  // Return 1
  }

  const SuitView& suit_;
  std::vector<Link> links_;
  std::set<std::string> merged_;  // the carried triggers Memo5 names
  ScriptLineMap map_;
};

}  // namespace

ScriptPlace ScriptLineMap::At(int line) const {
  if (line < 1 || line > static_cast<int>(lines.size())) return {};
  return lines[static_cast<std::size_t>(line - 1)];
}

ScriptLineMap MapScriptLines(const SuitView& suit) { return MapWriter(suit).Map(); }

}  // namespace setarmour
