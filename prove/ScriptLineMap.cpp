#include "prove/ScriptLineMap.h"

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

// The script lines a memo writes, as the server counts them: one per line,
// and one more per LF a line holds (the server reads up to each LF).
int WrittenLines(const MemoView& memo) {
  int count = 0;
  memo.ForEachLine([&count](std::string_view line) {
    ++count;
    for (const char c : line) count += c == '\n' ? 1 : 0;
    return true;
  });
  return count;
}

class MapWriter {
 public:
  explicit MapWriter(const SuitView& suit) : suit_(suit) {}

  ScriptLineMap Map() {
    for (int row = 1; row <= ItemTable::kItemRows; ++row) MapItem(row);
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
  void Memo(int index, Place place) {
    const int count = WrittenLines(suit_.memos[static_cast<std::size_t>(index)]);
    for (int line = 1; line <= count; ++line) map_.lines.push_back({place, line, 1});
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
    Memo(4, Place::kMemo5);
    Cell(row, ItemTable::kBaseId);  // ON=@Equip
    Memo(0, Place::kMemo1);
    Cell(row, ItemTable::kBaseId, 2);  // the link call, ON=@UnEquip
    Memo(1, Place::kMemo2);
    Cell(row, ItemTable::kBaseId);  // the delink call
    // A carried piece's triggers for leaving the character.
    if (!links_.back().worn) Cell(row, ItemTable::kLayer, 8);
  }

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
    Own(8);  // banner, head, the mark's test, the mark cleared
    Memo(3, Place::kMemo4);
  }

  void MapGiverStone() {
    Own(13);  // banner, head, name and the fixed lines up to "endif"
    for (const Link& link : links_) Cell(link.row, ItemTable::kBaseId, 2);
    Own();  // Return 1
  }

  const SuitView& suit_;
  std::vector<Link> links_;
  ScriptLineMap map_;
};

}  // namespace

ScriptPlace ScriptLineMap::At(int line) const {
  if (line < 1 || line > static_cast<int>(lines.size())) return {};
  return lines[static_cast<std::size_t>(line - 1)];
}

ScriptLineMap MapScriptLines(const SuitView& suit) { return MapWriter(suit).Map(); }

}  // namespace setarmour
