#include "suitfile/CompilerInfo.h"

#include <array>

#include "suit/SuitState.h"
#include "toolkit/Fields.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {

namespace {

// The memos in block order, "[#Memo1]" to "[#Memo5]".
std::array<const LineList*, 5> Memos(const SuitState& suit) {
  return {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
}
std::array<LineList*, 5> Memos(SuitState& suit) {
  return {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
}

std::string MemoMarker(std::size_t number, bool end) {
  return "[#Memo" + std::to_string(number) + (end ? " End]" : "]");
}

void AppendKeyLine(std::string_view key, std::string_view value,
                   std::string& out) {
  std::string line(key);
  line.push_back('=');
  line.append(value);
  AppendLine(out, line);
}

// Fills an item row from its stored row text. The row text put one blank
// before every cell; only that blank is removed, so cells survive any
// number of saves and opens unchanged.
void SetStoredRow(std::string_view text, ItemTable& table, int row) {
  SetGridRow(text, table, row);
  const std::size_t fields =
      SplitFields(text, ',', ItemTable::kColumns).size();
  for (std::size_t i = 0; i < fields; ++i) {
    std::string& cell = table.Cell(static_cast<int>(i), row);
    if (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
  }
}

}  // namespace

void AppendCompilerInfo(const SuitState& suit, std::string& out) {
  AppendLine(out, "[EOF]");
  AppendLine(out, kBanner);
  AppendLine(out, "//**       COMPILER INFO                    **");
  AppendLine(out, kBanner);

  AppendLine(out, "[#Settings]");
  AppendKeyLine("Edit1", suit.Edit1, out);
  AppendKeyLine("Checkbox1", BoolToText(suit.CheckBox1), out);
  AppendKeyLine("CheckBox2", BoolToText(suit.CheckBox2), out);
  AppendKeyLine("Edit3", suit.Edit3, out);
  AppendKeyLine("Edit4", suit.Edit4, out);
  AppendLine(out, "[#Settings End]");

  AppendLine(out, "[#Items]");
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    AppendLine(out, GridRowText(suit.SG1, row));
  }
  AppendLine(out, "[#Items End]");

  const auto memos = Memos(suit);
  for (std::size_t m = 0; m < memos.size(); ++m) {
    AppendLine(out, MemoMarker(m + 1, false));
    for (const std::string& line : *memos[m]) AppendLine(out, line);
    AppendLine(out, MemoMarker(m + 1, true));
  }
}

SuitState ReadSuit(std::string_view bytes) {
  SuitState suit = MakeNewSuit();
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  // Views into the bytes: only the lines that the suit keeps are copied.
  const LineViews lines = SplitLineViews(bytes);

  std::vector<BlockMarkers> markers = {{"[#Settings]", "[#Settings End]"},
                                       {"[#Items]", "[#Items End]"}};
  std::array<std::string, 10> memo_markers;
  for (std::size_t m = 0; m < 5; ++m) {
    memo_markers[2 * m] = MemoMarker(m + 1, false);
    memo_markers[2 * m + 1] = MemoMarker(m + 1, true);
    markers.push_back({memo_markers[2 * m], memo_markers[2 * m + 1]});
  }
  const std::vector<LineViews> blocks = ExtractBlocksViews(lines, markers);

  const LineList settings(blocks[0].begin(), blocks[0].end());
  auto setting = [&](std::string_view key) {
    return Trim(LookupKey(settings, key, '=', ';'));
  };
  suit.Edit1 = setting("Edit1");
  suit.CheckBox1 = TextToBool(setting("Checkbox1"));
  suit.CheckBox2 = TextToBool(setting("Checkbox2"));
  suit.Edit3 = setting("Edit3");
  suit.Edit4 = setting("Edit4");

  const LineViews& items = blocks[1];
  for (std::size_t k = 1; k <= items.size() && k <= ItemTable::kItemRows; ++k) {
    SetStoredRow(items[k - 1], suit.SG1, static_cast<int>(k));
  }

  const auto memos = Memos(suit);
  for (std::size_t m = 0; m < memos.size(); ++m) {
    memos[m]->assign(blocks[2 + m].begin(), blocks[2 + m].end());
  }
  return suit;
}

std::vector<std::size_t> StoredRowFields(std::string_view bytes) {
  std::vector<std::size_t> fields(ItemTable::kItemRows + 1, 0);
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  const LineViews items =
      ExtractBlockViews(SplitLineViews(bytes), "[#Items]", "[#Items End]");
  for (std::size_t k = 1; k <= items.size() && k <= ItemTable::kItemRows; ++k) {
    fields[k] = CountFields(items[k - 1], ',');
  }
  return fields;
}

}  // namespace setarmour
