#include "generator/Generator.h"

#include <algorithm>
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

void AppendTitle(std::string_view title, ChunkedWriter& out) {
  out.Line(kBanner);
  out.Line(title);
  out.Line(kBanner);
}

// `text` without the characters of code 32 or less at either end, as Trim
// cuts them, as a view into it: a long name is never copied.
std::string_view TrimmedView(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && blank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// A field of an item row's row text (a blank, the cell and a comma for each
// column), found without making the row text: a view into the cell, and
// whether the row text's blank before the cell leads it.
struct RowField {
  bool blank = false;
  std::string_view rest;
};

// The first `most` fields of the row text of `row`, as SplitFields finds
// them at commas: each cell gives the field its blank leads, then one per
// comma in it that has characters after it.
std::vector<RowField> RowFields(const ItemTable& table, int row, std::size_t most) {
  std::vector<RowField> fields;
  for (int column = 0; column < ItemTable::kColumns && fields.size() < most; ++column) {
    std::string_view cell = table.Cell(column, row);
    std::size_t comma = cell.find(',');
    fields.push_back({true, cell.substr(0, comma)});
    while (comma != std::string_view::npos && fields.size() < most) {
      cell = cell.substr(comma + 1);
      comma = cell.find(',');
      const std::string_view part = cell.substr(0, comma);
      if (!part.empty()) fields.push_back({false, part});
    }
  }
  return fields;
}

// A value of a row: its field without any blank (StripChar), read and
// written where it is, so that a long value is never copied.
class RowValue {
 public:
  explicit RowValue(std::string_view field) : field_(field) {}

  [[nodiscard]] bool empty() const {
    return field_.find_first_not_of(' ') == std::string_view::npos;
  }

  // True when the value is `text`.
  [[nodiscard]] bool Is(std::string_view text) const {
    std::size_t at = 0;
    for (const char c : field_) {
      if (c == ' ') continue;
      if (at == text.size() || text[at] != c) return false;
      ++at;
    }
    return at == text.size();
  }

  // Empty and "0" both mean the value is not there.
  [[nodiscard]] bool IsAbsentOrZero() const { return empty() || Is("0"); }

  [[nodiscard]] std::string Copy() const { return StripChar(field_, ' '); }

  void WriteTo(ChunkedWriter& out) const {
    std::string_view rest = field_;
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      out.Text(rest.substr(0, blank));
      if (blank == std::string_view::npos) break;
      rest = rest.substr(blank + 1);
    }
  }

 private:
  std::string_view field_;
};

// The triggers that check the set when a carried piece moves.
constexpr std::array<std::string_view, 7> kCarriedTriggers = {
    "@DropOn_Ground", "@DropOn_Item", "@DropOn_Char", "@DropOn_Trade",
    "@PickUp_Ground", "@PickUp_Pack", "@Destroy"};

// The trigger an ON= line names, as the server reads it (blanks and "="
// after ON, the word up to a blank), upper-cased; empty for other lines.
std::string TriggerOf(std::string_view line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos || line.size() - at < 2) return {};
  if (UpperCase(std::string(line.substr(at, 2))) != "ON") return {};
  at = line.find_first_not_of(" \t=", at + 2);
  if (at == std::string_view::npos) return {};
  const std::size_t end = line.find_first_of(" \t", at);
  return UpperCase(std::string(line.substr(at, end == std::string_view::npos ? end : end - at)));
}

// The index in kCarriedTriggers of the trigger `line` starts, or -1.
int CarriedTriggerOf(std::string_view line) {
  const std::string trigger = TriggerOf(line);
  if (trigger.empty()) return -1;
  for (std::size_t i = 0; i < kCarriedTriggers.size(); ++i) {
    if (UpperCase(std::string(kCarriedTriggers[i])) == trigger) return static_cast<int>(i);
  }
  return -1;
}

class ScriptWriter {
 public:
  ScriptWriter(const SuitView& suit, ChunkedWriter& out)
      : suit_(suit),
        suit_key_(ReplaceChar(Trim(suit.Edit1), ' ', '_')),
        display_name_(ReplaceChar(suit_key_, '_', ' ')),
        moved_call_(Join({" ", suit_key_, "_PieceMoved"})),
        out_(out) {}

  void Write() {
    for (int row = 1; row <= ItemTable::kItemRows; ++row) AppendItem(row);
    AppendMovedFunction();
    AppendCheckFunction();
    AppendLinkFunction();
    AppendDelinkFunction();
    AppendGiverStone();
    WriteCompilerInfo(suit_, out_);
    out_.Flush();
  }

 private:
  [[nodiscard]] std::string ItemDefName(std::string_view base_id) const {
    return Join({"i_", suit_key_, "_", base_id});
  }

  // The item definition of one row, read through its row text so that the
  // columns are the row text's comma fields. Values are written where they
  // are in the row, never copied, however long.
  void AppendItem(int row) {
    const std::vector<RowField> fields =
        RowFields(*suit_.SG1, row, static_cast<std::size_t>(ItemTable::kColumns));
    auto field = [&](int column) -> std::string_view {
      const auto index = static_cast<std::size_t>(column);
      return index < fields.size() ? fields[index].rest : std::string_view();
    };
    auto value = [&](int column) { return RowValue(field(column)); };

    const RowValue base_id_value = value(ItemTable::kBaseId);
    if (base_id_value.IsAbsentOrZero()) return;
    const std::string base_id = base_id_value.Copy();
    const RowValue id = value(ItemTable::kId);
    const RowValue type = value(ItemTable::kType);
    const RowValue layer = value(ItemTable::kLayer);
    const RowValue weight = value(ItemTable::kWeight);
    const RowValue worth = value(ItemTable::kValue);
    const RowValue armour = value(ItemTable::kArmour);
    const RowValue damage = value(ItemTable::kDamage);
    const RowValue hitpoints = value(ItemTable::kHitpoints);
    const RowValue colour = value(ItemTable::kColour);
    // The name is the field trimmed; the row text's blank before it goes
    // with the trim.
    const std::string_view name = TrimmedView(field(ItemTable::kName));
    auto put_name = [&] {
      if (suit_.CheckBox1) {
        out_.Text(display_name_);
        out_.Text(" ");
      }
      out_.Text(name);
    };
    // A line of a key and a value of the row.
    auto put_key = [&](std::string_view key, const RowValue& row_value) {
      out_.Text(key);
      row_value.WriteTo(out_);
      out_.Line("");
    };

    links_.push_back({base_id, layer.Copy()});

    out_.Line(kBanner);
    out_.Text("//**       ");
    put_name();
    out_.Line("");
    out_.Line(kBanner);
    out_.Line(Join({"[ITEMDEF ", ItemDefName(base_id), "]"}));
    out_.Text("Name=");
    put_name();
    out_.Line("");
    put_key("ID=", id);
    put_key("Type=", type);
    if (!layer.IsAbsentOrZero()) put_key("Layer=", layer);
    if (!weight.empty()) put_key("Weight=", weight);
    if (!worth.empty()) put_key("Value=", worth);
    if (!armour.IsAbsentOrZero()) put_key("Armor=", armour);
    if (!damage.IsAbsentOrZero()) put_key("Dam=", damage);
    // The server reads a definition's keys only up to its first trigger.
    out_.Text("Category=");
    out_.Text(suit_.Edit3);
    out_.Line("");
    out_.Text("Subsection=");
    out_.Text(suit_.Edit4);
    out_.Line("");
    out_.Text("Description=");
    put_name();
    out_.Line("");
    out_.Line("On=@Create");
    if (!hitpoints.IsAbsentOrZero()) put_key("    Hitpoints=", hitpoints);
    if (!colour.empty()) put_key("     Color=", colour);
    out_.Line("     Attr=0b");
    AppendTriggers(links_.back().IsWorn());
  }

  // The extra triggers, then the triggers by which a piece checks the set.
  void AppendTriggers(bool worn) {
    std::array<bool, kCarriedTriggers.size()> merged{};
    if (worn) {
      suit_.memos[4].WriteTo(out_);
    } else {
      merged = WriteExtraTriggersMerged();
    }
    out_.Line("ON=@Equip");
    suit_.memos[0].WriteTo(out_);
    out_.Line(moved_call_);
    out_.Line("ON=@UnEquip");
    suit_.memos[1].WriteTo(out_);
    out_.Line(moved_call_);
    if (!worn) AppendCarriedTriggers(merged);
  }

  // The extra triggers of a carried piece. A trigger that the piece also
  // needs for the set would be named twice, and the server keeps only the
  // first ("Duplicate trigger"): the call of the check goes at the end of
  // the memo's own lines of it instead. Returns which triggers it took.
  std::array<bool, kCarriedTriggers.size()> WriteExtraTriggersMerged() {
    std::array<bool, kCarriedTriggers.size()> merged{};
    if (!suit_.memos[4].Holds("@")) {
      suit_.memos[4].WriteTo(out_);
      return merged;
    }
    bool in_merged = false;
    suit_.memos[4].ForEachLine([&](std::string_view line) {
      const bool trigger_line = !TriggerOf(line).empty();
      if (trigger_line && in_merged) out_.Line(moved_call_);
      if (trigger_line) {
        const int carried = CarriedTriggerOf(line);
        const auto index = static_cast<std::size_t>(carried);
        in_merged = carried >= 0 && !merged[index];
        if (in_merged) merged[index] = true;
      }
      out_.Line(line);
      return true;
    });
    if (in_merged) out_.Line(moved_call_);
    return merged;
  }

  // A carried piece runs no @UnEquip: whatever moves it in or out of a
  // character's possession (dropped, put in a container, given, traded,
  // picked up, deleted, used up or merged into another stack) runs one of
  // these, and each asks for the check of the set; those the extra
  // triggers name already carry the call at their end.
  void AppendCarriedTriggers(const std::array<bool, kCarriedTriggers.size()>& merged) {
    for (std::size_t i = 0; i < kCarriedTriggers.size(); ++i) {
      if (merged[i]) continue;
      out_.Line(Join({"ON=", kCarriedTriggers[i]}));
      out_.Line(moved_call_);
    }
  }

  // Run on a piece by its triggers, while it moves: the check of the set
  // runs on the character who holds it and on the one who moves it, once
  // the move has finished, at the server's next tick. Neither is a
  // character when the piece lies on the ground, or when the server itself
  // deletes it (the source is then the server, whose <src> is 0).
  void AppendMovedFunction() {
    AppendTitle("//**       SET CHECK FUNCTIONS              **", out_);
    out_.Line(Join({"[FUNCTION ", suit_key_, "_PieceMoved]"}));
    out_.Line(" IF (<topobj.ischar>)");
    out_.Line(Join({"    topobj.timerfms 1, ", suit_key_, "_CheckSet"}));
    out_.Line(" EndIf");
    out_.Line(" IF (<src>) && (<src> != <topobj>)");
    out_.Line(Join({"    src.timerfms 1, ", suit_key_, "_CheckSet"}));
    out_.Line(" EndIf");
  }

  // Run on the character after a piece moved: the effect is on exactly
  // when the set is complete. Each function tests the mark first, so at
  // most one of them runs its lines.
  void AppendCheckFunction() {
    out_.Line(Join({"[FUNCTION ", suit_key_, "_CheckSet]"}));
    out_.Line(Join({" ", suit_key_, "_DelinkSet"}));
    out_.Line(Join({" ", suit_key_, "_linkSet"}));
  }

  // A layer that does not hold its piece: an empty layer reads as 0 without
  // an error; `||` stops there, so its BaseID, which logs "Can't resolve"
  // when the layer is empty, is not read.
  [[nodiscard]] std::string LayerMissing(const LinkEntry& entry) const {
    return Join({" IF !(<src.findlayer(", entry.layer, ")>) || !(<src.findlayer(", entry.layer,
                 ").BaseID>==", ItemDefName(entry.base_id), ")"});
  }

  [[nodiscard]] std::string HeldMissing(const LinkEntry& entry) const {
    return Join({" IF !(<src.restest 1 ", ItemDefName(entry.base_id), ">)"});
  }

  // Runs the full-set lines when the set is complete and the mark says the
  // effect is off, then sets the mark. Every worn item is tested before any
  // carried one; the consume lines follow all tests.
  void AppendLinkFunction() {
    AppendTitle("//**       SET LINKING FUNCTION             **", out_);
    out_.Line(Join({"[FUNCTION ", suit_key_, "_linkSet]"}));
    out_.Line(Join({" IF (<src.tag0.", suit_key_, "_set>)"}));
    out_.Line("    Return 1");
    out_.Line(" EndIf");
    for (const LinkEntry& entry : links_) {
      if (!entry.IsWorn()) continue;
      out_.Line(LayerMissing(entry));
      out_.Line("    Return 1");
      out_.Line(" EndIf");
    }
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn()) continue;
      out_.Line(HeldMissing(entry));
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
    out_.Line(Join({" src.tag.", suit_key_, "_set=1"}));
    suit_.memos[2].WriteTo(out_);
  }

  // Runs the not-full-set lines when the mark says the effect is on and the
  // set is no longer complete. Carried pieces that the set uses up are its
  // price: they count only for completing it. The mark is cleared before
  // the not-full-set lines run, so that a piece they push off (a strength
  // requirement no longer met) finds it cleared.
  void AppendDelinkFunction() {
    AppendTitle("//**       SET LINKING FUNCTION             **", out_);
    out_.Line(Join({"[FUNCTION ", suit_key_, "_DelinkSet]"}));
    out_.Line(Join({" IF !(<src.tag0.", suit_key_, "_set>)"}));
    out_.Line("    Return 0");
    out_.Line(" EndIf");
    out_.Line(" LOCAL.broken=0");
    for (const LinkEntry& entry : links_) {
      if (!entry.IsWorn()) continue;
      out_.Line(LayerMissing(entry));
      out_.Line("    LOCAL.broken=1");
      out_.Line(" EndIf");
    }
    for (const LinkEntry& entry : links_) {
      if (entry.IsWorn() || suit_.CheckBox2) continue;
      out_.Line(HeldMissing(entry));
      out_.Line("    LOCAL.broken=1");
      out_.Line(" EndIf");
    }
    out_.Line(" IF !(<LOCAL.broken>)");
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
         {"ID=0edd", "type=T_Normal", "on=@Create", "    attr=011", "on=@DClick",
          " if !(<src.account.plevel>>2)", "     Return 1", "endif"}) {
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
  // The line each trigger of a piece ends with.
  const std::string moved_call_;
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
  const std::size_t per_item = memo[0] + memo[1] + memo[4] + suit.Edit3.size() + suit.Edit4.size() +
                               8 * suit.Edit1.size() + 1024;
  return items * per_item + 2 * rows + memo[0] + memo[1] + 2 * memo[2] + 2 * memo[3] + memo[4] +
         4096;
}

}  // namespace

void WriteScript(const SuitView& suit, ChunkedWriter& out) { ScriptWriter(suit, out).Write(); }

std::string GenerateScript(const SuitView& suit) {
  std::string script;
  script.reserve(EstimatedSize(suit));
  ChunkedWriter out(script);
  WriteScript(suit, out);
  return script;
}

std::string GenerateScript(const SuitState& suit) { return GenerateScript(ViewOf(suit)); }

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
