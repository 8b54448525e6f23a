#include "generator/Generator.h"

#include <vector>

#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// One entry per item written, in row order; the set functions and the giver
// stone are built from these.
struct LinkEntry {
  std::string base_id;
  std::string layer;
  // Worn items are tested on their layer, carried ones by possession.
  [[nodiscard]] bool IsWorn() const { return !layer.empty() && layer != "0"; }
};
using LinkList = std::vector<LinkEntry>;

// Empty and "0" both mean the value is not there.
bool IsAbsentOrZero(std::string_view value) {
  return value.empty() || value == "0";
}

void AppendLines(const LineList& lines, std::string& out) {
  for (const std::string& line : lines) AppendLine(out, line);
}

void AppendTitle(std::string_view title, std::string& out) {
  AppendLine(out, kBanner);
  AppendLine(out, title);
  AppendLine(out, kBanner);
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

class ScriptWriter {
 public:
  explicit ScriptWriter(const SuitState& suit)
      : suit_(suit),
        suit_key_(ReplaceChar(Trim(suit.Edit1), ' ', '_')),
        display_name_(ReplaceChar(suit_key_, '_', ' ')) {}

  std::string Write() {
    out_.reserve(EstimatedSize());
    for (int row = 1; row <= ItemTable::kItemRows; ++row) AppendItem(row);
    AppendLinkFunction();
    AppendDelinkFunction();
    AppendGiverStone();
    AppendCompilerInfo(suit_, out_);
    return std::move(out_);
  }

 private:
  // Close to the script's size, so that the text is not copied as it grows:
  // every item repeats three memos, and the block repeats all five.
  std::size_t EstimatedSize() const {
    auto bytes = [](const LineList& lines) {
      std::size_t total = 0;
      for (const std::string& line : lines) total += line.size() + 2;
      return total;
    };
    std::size_t rows = 0;
    for (int row = 1; row <= ItemTable::kItemRows; ++row) {
      for (int column = 0; column < ItemTable::kColumns; ++column) {
        rows += suit_.SG1.Cell(column, row).size() + 2;
      }
    }
    const auto items = static_cast<std::size_t>(CountItems(suit_.SG1));
    const std::size_t per_item = bytes(suit_.Memo1) + bytes(suit_.Memo2) +
                                 bytes(suit_.Memo5) + suit_.Edit3.size() +
                                 suit_.Edit4.size() + 8 * suit_key_.size() + 1024;
    const std::size_t memos = bytes(suit_.Memo1) + bytes(suit_.Memo2) +
                              bytes(suit_.Memo3) + bytes(suit_.Memo4) +
                              bytes(suit_.Memo5);
    return items * per_item + 2 * rows + memos + bytes(suit_.Memo3) +
           bytes(suit_.Memo4) + 4096;
  }

  std::string ItemDefName(std::string_view base_id) const {
    return Join({"i_", suit_key_, "_", base_id});
  }

  // The item definition of one row, read through its row text so that the
  // columns are the row text's comma fields.
  void AppendItem(int row) {
    const std::string row_text = GridRowText(suit_.SG1, row);
    const auto fields = SplitFields(row_text, ',', ItemTable::kColumns);
    auto field = [&](int column) -> std::string_view {
      const auto index = static_cast<std::size_t>(column);
      return index < fields.size() ? fields[index] : std::string_view();
    };
    auto value = [&](int column) { return StripChar(field(column), ' '); };

    const std::string base_id = value(ItemTable::kBaseId);
    if (IsAbsentOrZero(base_id)) return;
    const std::string id = value(ItemTable::kId);
    const std::string type = value(ItemTable::kType);
    const std::string layer = value(ItemTable::kLayer);
    const std::string weight = value(ItemTable::kWeight);
    const std::string worth = value(ItemTable::kValue);
    const std::string armour = value(ItemTable::kArmour);
    const std::string damage = value(ItemTable::kDamage);
    const std::string hitpoints = value(ItemTable::kHitpoints);
    const std::string colour = value(ItemTable::kColour);
    std::string name = Trim(field(ItemTable::kName));

    links_.push_back({base_id, layer});
    if (suit_.CheckBox1) name = Join({display_name_, " ", name});

    AppendTitle(Join({"//**       ", name}), out_);
    AppendLine(out_, Join({"[ITEMDEF ", ItemDefName(base_id), "]"}));
    AppendLine(out_, Join({"Name=", name}));
    AppendLine(out_, Join({"ID=", id}));
    AppendLine(out_, Join({"Type=", type}));
    if (!IsAbsentOrZero(layer)) AppendLine(out_, Join({"Layer=", layer}));
    if (!weight.empty()) AppendLine(out_, Join({"Weight=", weight}));
    if (!worth.empty()) AppendLine(out_, Join({"Value=", worth}));
    if (!IsAbsentOrZero(armour)) AppendLine(out_, Join({"Armor=", armour}));
    if (!IsAbsentOrZero(damage)) AppendLine(out_, Join({"Dam=", damage}));
    // The server reads a definition's keys only up to its first trigger.
    AppendLine(out_, Join({"Category=", suit_.Edit3}));
    AppendLine(out_, Join({"Subsection=", suit_.Edit4}));
    AppendLine(out_, Join({"Description=", name}));
    AppendLine(out_, "On=@Create");
    if (!IsAbsentOrZero(hitpoints)) {
      AppendLine(out_, Join({"    Hitpoints=", hitpoints}));
    }
    if (!colour.empty()) AppendLine(out_, Join({"     Color=", colour}));
    AppendLine(out_, "     Attr=0b");
    AppendLines(suit_.Memo5, out_);
    AppendLine(out_, "ON=@Equip");
    AppendLines(suit_.Memo1, out_);
    AppendLine(out_, Join({" ", suit_key_, "_LinkSet <Name>"}));
    AppendLine(out_, "ON=@UnEquip");
    AppendLines(suit_.Memo2, out_);
    AppendLine(out_, Join({" ", suit_key_, "_DeLinkSet <Name>"}));
  }

  void AppendLayerTest(const LinkEntry& entry, std::string_view result) {
    // An empty layer reads as 0 without an error; `||` stops there, so its
    // BaseID, which logs "Can't resolve" when the layer is empty, is not read.
    AppendLine(out_, Join({" IF !(<src.findlayer(", entry.layer, ")>) || "
                           "!(<src.findlayer(", entry.layer, ").BaseID>==",
                           ItemDefName(entry.base_id), ")"}));
    AppendLine(out_, Join({"    Return ", result}));
    AppendLine(out_, " EndIf");
  }

  // Every worn item is tested before any carried one; the consume lines
  // follow all tests.
  void AppendLinkFunction() {
    AppendTitle("//**       SET LINKING FUNCTION             **", out_);
    AppendLine(out_, Join({"[FUNCTION ", suit_key_, "_linkSet]"}));
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn()) AppendLayerTest(entry, "1");
    }
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn()) continue;
      AppendLine(out_, Join({" IF !(<src.restest 1 ",
                             ItemDefName(entry.base_id), ">)"}));
      AppendLine(out_, "    Return 1");
      AppendLine(out_, " EndIf");
    }
    if (suit_.CheckBox2) {
      for (const LinkEntry& entry : links_) {
        if (!entry.IsWorn()) {
          AppendLine(out_, Join({" Src.Consume 1 ", ItemDefName(entry.base_id)}));
        }
      }
    }
    // The completion mark: the delink function undoes only what ran here.
    AppendLine(out_, Join({" src.tag.", suit_key_, "_set=1"}));
    AppendLines(suit_.Memo3, out_);
  }

  void AppendDelinkFunction() {
    AppendTitle("//**       SET LINKING FUNCTION             **", out_);
    AppendLine(out_, Join({"[FUNCTION ", suit_key_, "_DelinkSet]"}));
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn()) AppendLayerTest(entry, "0");
    }
    AppendLine(out_, Join({" IF !(<src.tag0.", suit_key_, "_set>)"}));
    AppendLine(out_, "    Return 0");
    AppendLine(out_, " EndIf");
    AppendLine(out_, Join({" src.tag.", suit_key_, "_set="}));
    AppendLines(suit_.Memo4, out_);
  }

  void AppendGiverStone() {
    AppendTitle("//**      GM SET GIVER STONE                **", out_);
    AppendLine(out_, Join({"[ITEMDEF i_", suit_key_, "_Give_Stone]"}));
    AppendLine(out_, Join({"Name=GMs ", suit_key_, " Giver Stone"}));
    for (std::string_view line :
         {"ID=0edd", "type=T_Normal", "on=@Create", "    attr=011",
          "on=@DClick", " if !(<src.account.plevel>>2)", "     Return 1",
          "endif"}) {
      AppendLine(out_, line);
    }
    for (const LinkEntry& entry : links_) {
      AppendLine(out_, Join({"Src.Newitem ", ItemDefName(entry.base_id)}));
      AppendLine(out_, "src.act.bounce");
    }
    AppendLine(out_, "Return 1");
  }

  const SuitState& suit_;
  const std::string suit_key_;
  const std::string display_name_;
  LinkList links_;
  std::string out_;
};

}  // namespace

std::string GenerateScript(const SuitState& suit) {
  return ScriptWriter(suit).Write();
}

bool Generate(SuitState& suit) {
  if (CountItems(suit.SG1) == 0) {
    suit.Edit2 = kNoItemsStatus;
    return false;
  }
  suit.Memo6 = GenerateScript(suit);
  suit.Edit2 = kDoneStatus;
  return true;
}

}  // namespace setarmour
