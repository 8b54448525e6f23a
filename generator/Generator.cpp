#include "generator/Generator.h"

#include <array>
#include <vector>

#include "suit/SuitState.h"
#include "suit/SuitView.h"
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

void AppendTitle(std::string_view title, ChunkedWriter& out) {
  out.Line(kBanner);
  out.Line(title);
  out.Line(kBanner);
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

class ScriptWriter {
 public:
  ScriptWriter(const SuitView& suit, ChunkedWriter& out)
      : suit_(suit),
        suit_key_(ReplaceChar(Trim(suit.Edit1), ' ', '_')),
        display_name_(ReplaceChar(suit_key_, '_', ' ')),
        out_(out) {}

  void Write() {
    for (int row = 1; row <= ItemTable::kItemRows; ++row) AppendItem(row);
    AppendLinkFunction();
    AppendDelinkFunction();
    AppendGiverStone();
    WriteCompilerInfo(suit_, out_);
    out_.Flush();
  }

 private:
  std::string ItemDefName(std::string_view base_id) const {
    return Join({"i_", suit_key_, "_", base_id});
  }

  // The item definition of one row, read through its row text so that the
  // columns are the row text's comma fields.
  void AppendItem(int row) {
    const std::string row_text = GridRowText(*suit_.SG1, row);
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
    out_.Line(Join({"[ITEMDEF ", ItemDefName(base_id), "]"}));
    out_.Line(Join({"Name=", name}));
    out_.Line(Join({"ID=", id}));
    out_.Line(Join({"Type=", type}));
    if (!IsAbsentOrZero(layer)) out_.Line(Join({"Layer=", layer}));
    if (!weight.empty()) out_.Line(Join({"Weight=", weight}));
    if (!worth.empty()) out_.Line(Join({"Value=", worth}));
    if (!IsAbsentOrZero(armour)) out_.Line(Join({"Armor=", armour}));
    if (!IsAbsentOrZero(damage)) out_.Line(Join({"Dam=", damage}));
    // The server reads a definition's keys only up to its first trigger.
    out_.Line(Join({"Category=", suit_.Edit3}));
    out_.Line(Join({"Subsection=", suit_.Edit4}));
    out_.Line(Join({"Description=", name}));
    out_.Line("On=@Create");
    if (!IsAbsentOrZero(hitpoints)) {
      out_.Line(Join({"    Hitpoints=", hitpoints}));
    }
    if (!colour.empty()) out_.Line(Join({"     Color=", colour}));
    out_.Line("     Attr=0b");
    suit_.memos[4].WriteTo(out_);
    out_.Line("ON=@Equip");
    suit_.memos[0].WriteTo(out_);
    out_.Line(Join({" ", suit_key_, "_LinkSet <Name>"}));
    out_.Line("ON=@UnEquip");
    suit_.memos[1].WriteTo(out_);
    out_.Line(Join({" ", suit_key_, "_DeLinkSet <Name>"}));
    if (!links_.back().IsWorn()) AppendLeavingTriggers();
  }

  // A carried piece runs no @UnEquip: it breaks the set when it is dropped
  // on the ground or deleted (used up included) while the character holds
  // it. The character is the piece's top object then; on the ground or in a
  // container there, the top object is no character and nothing runs. The
  // link function's own consume lines run before it sets the mark, so the
  // delink function does nothing for them.
  void AppendLeavingTriggers() {
    for (std::string_view trigger : {"ON=@DropOn_Ground", "ON=@Destroy"}) {
      out_.Line(trigger);
      out_.Line(" IF (<topobj.ischar>)");
      out_.Line(Join({"    trysrc <topobj.uid> ", suit_key_, "_DeLinkSet <Name>"}));
      out_.Line(" EndIf");
    }
  }

  void AppendLayerTest(const LinkEntry& entry) {
    // An empty layer reads as 0 without an error; `||` stops there, so its
    // BaseID, which logs "Can't resolve" when the layer is empty, is not read.
    out_.Line(Join({" IF !(<src.findlayer(", entry.layer, ")>) || "
                           "!(<src.findlayer(", entry.layer, ").BaseID>==",
                           ItemDefName(entry.base_id), ")"}));
    out_.Line("    Return 1");
    out_.Line(" EndIf");
  }

  // Does nothing while the mark says the effect is on, so that the
  // full-set and not-full-set lines strictly alternate. Every worn item is
  // tested before any carried one; the consume lines follow all tests.
  void AppendLinkFunction() {
    AppendTitle("//**       SET LINKING FUNCTION             **", out_);
    out_.Line(Join({"[FUNCTION ", suit_key_, "_linkSet]"}));
    out_.Line(Join({" IF (<src.tag0.", suit_key_, "_set>)"}));
    out_.Line("    Return 1");
    out_.Line(" EndIf");
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn()) AppendLayerTest(entry);
    }
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn()) continue;
      out_.Line(Join({" IF !(<src.restest 1 ",
                             ItemDefName(entry.base_id), ">)"}));
      out_.Line("    Return 1");
      out_.Line(" EndIf");
    }
    if (suit_.CheckBox2) {
      for (const LinkEntry& entry : links_) {
        if (!entry.IsWorn()) {
          out_.Line(Join({" Src.Consume 1 ", ItemDefName(entry.base_id)}));
        }
      }
    }
    // The completion mark: the delink function undoes only what ran here.
    out_.Line(Join({" src.tag.", suit_key_, "_set=1"}));
    suit_.memos[2].WriteTo(out_);
  }

  // The mark, not the layers, says whether the effect is on: a script
  // regenerated with another piece still undoes the effect of the set that
  // the character completed under the old one. The mark is cleared before
  // the not-full-set lines run, so a piece that they push off (a strength
  // requirement no longer met) finds it cleared.
  void AppendDelinkFunction() {
    AppendTitle("//**       SET LINKING FUNCTION             **", out_);
    out_.Line(Join({"[FUNCTION ", suit_key_, "_DelinkSet]"}));
    out_.Line(Join({" IF !(<src.tag0.", suit_key_, "_set>)"}));
    out_.Line("    Return 0");
    out_.Line(" EndIf");
    out_.Line(Join({" src.tag.", suit_key_, "_set="}));
    suit_.memos[3].WriteTo(out_);
  }

  void AppendGiverStone() {
    AppendTitle("//**      GM SET GIVER STONE                **", out_);
    out_.Line(Join({"[ITEMDEF i_", suit_key_, "_Give_Stone]"}));
    out_.Line(Join({"Name=GMs ", suit_key_, " Giver Stone"}));
    for (std::string_view line :
         {"ID=0edd", "type=T_Normal", "on=@Create", "    attr=011",
          "on=@DClick", " if !(<src.account.plevel>>2)", "     Return 1",
          "endif"}) {
      out_.Line(line);
    }
    for (const LinkEntry& entry : links_) {
      out_.Line(Join({"Src.Newitem ", ItemDefName(entry.base_id)}));
      out_.Line("src.act.bounce");
    }
    out_.Line("Return 1");
  }

  const SuitView& suit_;
  const std::string suit_key_;
  const std::string display_name_;
  ChunkedWriter& out_;
  LinkList links_;
};

// Close to the script's size, so that a whole text is not copied as it
// grows: every item repeats three memos, and the block repeats all five.
std::size_t EstimatedSize(const SuitView& suit) {
  const ItemTable& table = *suit.SG1;
  std::size_t rows = 0;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      rows += table.Cell(column, row).size() + 2;
    }
  }
  std::array<std::size_t, 5> memo{};
  for (std::size_t m = 0; m < memo.size(); ++m) memo[m] = suit.memos[m].WrittenBytes();
  const auto items = static_cast<std::size_t>(CountItems(table));
  const std::size_t per_item = memo[0] + memo[1] + memo[4] + suit.Edit3.size() +
                               suit.Edit4.size() + 8 * suit.Edit1.size() + 1024;
  return items * per_item + 2 * rows + memo[0] + memo[1] + 2 * memo[2] + 2 * memo[3] +
         memo[4] + 4096;
}

}  // namespace

void WriteScript(const SuitView& suit, ChunkedWriter& out) {
  ScriptWriter(suit, out).Write();
}

std::string GenerateScript(const SuitState& suit) {
  const SuitView view = ViewOf(suit);
  std::string script;
  script.reserve(EstimatedSize(view));
  ChunkedWriter out(script);
  WriteScript(view, out);
  return script;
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
