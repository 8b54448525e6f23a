// The map from the generated script's lines to the suit, against the
// script Generate writes: as many lines, each from the cell or memo line
// it says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/Generator.h"
#include "prove/ProofDriver.h"
#include "prove/ScriptLineMap.h"
#include "prove/ScriptText.h"
#include "suit/SuitView.h"
#include "testing/ExampleSuit.h"
#include "toolkit/Fields.h"

namespace setarmour {
namespace {

using testing_support::SetRow;
using Place = Finding::Place;

// A suit to test with; the title goes into SCOPED_TRACE, so a failure tells which suit it came
// from.
struct MapCase {
  const char* title;
  SuitState suit;
};

// Builds the suits from small to tricky, several as changed copies of earlier ones. The order
// matters: the ProofDriver test takes the suit at index 1, so new cases belong at the end.
std::vector<MapCase> Cases() {
  std::vector<MapCase> cases;
  cases.push_back({"the example", testing_support::DarkPlate()});
  SuitState full = MakeNewSuit();
  full.Edit1 = "Full Set";
  full.CheckBox2 = true;
  full.Memo1 = {"src.sysmessage on", "src.say hi"};
  full.Memo2 = {"src.sysmessage off"};
  full.Memo3 = {"src.str += 5", "src.dex += 5", "src.int += 5"};
  full.Memo4 = {"src.str -= 5"};
  full.Memo5 = {"on=@Click", " src.sysmessage a piece", "on=@DClick"};
  SetRow(full, 1, {"helm", "01412", "t_armor", "Helm", "6", "5", "200", "30", "4", "40", "0481"});
  // Row 2 is left unset, so the map has to keep real row numbers and not count the filled rows.
  // The fifth cell is empty here and absent in the gem's row; the ProofDriver test expects both
  // pieces not to be worn.
  SetRow(full, 3, {"token", "0eed", "t_normal", "Token", "", "1"});
  // This row makes no piece: of the five rows set here, ProofPieces is expected to return four.
  SetRow(full, 4, {"0", "0eed", "t_normal", "Not an item"});
  SetRow(full, 5, {"gem", "0f10", "", "Gem"});
  SetRow(full, 16, {"legs", "01411", "t_armor", "Legs", "4", "", "", "0", "0", "0", ""});
  cases.push_back({"every key, a carried piece, memos of several lines", full});
  SuitState bare = MakeNewSuit();
  bare.Edit1 = "Bare";
  SetRow(bare, 2, {"ring", "0108a", "t_jewelry", "Ring", "8"});
  cases.push_back({"one piece, empty memos", bare});
  SuitState commas = bare;
  // Cutting the row's text at the comma makes " 9" a value of its own, so the values after the
  // name move one column on.
  commas.SG1.Cell(ItemTable::kName, 2) = "Ring, 9";
  cases.push_back({"a comma in a cell", commas});
  SuitState merged = full;
  // The heads differ in case and in the blanks around '=', so triggers have to be recognised in
  // each of these spellings.
  merged.Memo5 = {"ON=@DropOn_Ground", " src.sysmessage dropped",
                  "on = @click",       " say x",
                  "on=@destroy",       " say gone"};
  cases.push_back({"Memo5 naming triggers that a carried piece needs", merged});
  SuitState consumed = merged;
  consumed.CheckBox2 = false;
  consumed.Memo5 = {"ON=@Click", " say x"};
  cases.push_back({"Memo5 with a trigger, the carried pieces kept", consumed});
  SuitState breaks = bare;
  breaks.Memo1 = {"src.sysmessage a\nsrc.sysmessage b"};
  cases.push_back({"a memo line holding a line break", breaks});
  return cases;
}

// The text of the memo line `place` names; empty for other places.
std::string MemoLine(const SuitState& suit, const ScriptPlace& place) {
  const auto memo = [&suit](Place p) -> const LineList* {
    switch (p) {
      case Place::kMemo1:
        return &suit.Memo1;
      case Place::kMemo2:
        return &suit.Memo2;
      case Place::kMemo3:
        return &suit.Memo3;
      case Place::kMemo4:
        return &suit.Memo4;
      case Place::kMemo5:
        return &suit.Memo5;
      default:
        return nullptr;
    }
  };
  if (const LineList* lines = memo(place.place)) {
    // Memo rows count from 1 and the list from 0, so row 1 reads element 0; a memo place with row
    // 0 would index out of range.
    return (*lines)[static_cast<std::size_t>(place.row - 1)];
  }
  return {};
}

// What a line of the script from `place` starts with, when that is known.
std::string ExpectedStart(const SuitState& suit, const ScriptPlace& place) {
  if (place.place == Place::kCategory) return "Category=" + suit.Edit3;
  if (place.place == Place::kSubsection) return "Subsection=" + suit.Edit4;
  return {};
}

// The item definition named by the nearest line at or above `at` that
// names one: "[ITEMDEF i_Key_helm]", "...==i_Key_helm)", "Src.Newitem i_Key_helm".
std::string NearestPiece(const std::vector<std::string_view>& lines, std::size_t at,
                         const SuitState& suit) {
  // For the name "Full Set" this is "i_Full_Set_".
  const std::string prefix = "i_" + ReplaceChar(Trim(suit.Edit1), ' ', '_') + "_";
  // Tests i before lowering it, so the body runs from `at` down to 0 and the unsigned index never
  // wraps inside it.
  for (std::size_t i = at + 1; i-- > 0;) {
    const std::size_t found = lines[i].find(prefix);
    if (found == std::string_view::npos) continue;
    std::size_t end = found + prefix.size();
    // The name ends at a closing bracket or at the end of the line: "[ITEMDEF i_Full_Set_helm]"
    // gives "i_Full_Set_helm".
    while (end < lines[i].size() && lines[i][end] != ']' && lines[i][end] != ')' &&
           lines[i][end] != '>') {
      ++end;
    }
    return std::string(lines[i].substr(found, end - found));
  }
  return {};
}

// Generates each script and checks the map line by line against it: memo lines by their text,
// category and subsection by their start, and grid lines by the piece named nearby and, for three
// keys, by the cell's value.
TEST(ScriptLineMap, EveryLineFromWhereTheMapSays) {
  for (const MapCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    const std::string script = GenerateScript(c.suit);
    const ScriptLineMap map = MapScriptLines(ViewOf(c.suit));
    const std::vector<std::string_view> lines = ScriptLines(script);
    std::size_t eof = 0;
    while (eof < lines.size() && lines[eof] != "[EOF]") ++eof;
    // The index of "[EOF]" is also the count of lines before it. This has to stop the test on a
    // mismatch, because the loop below reads map.lines at each of those indexes.
    ASSERT_EQ(map.lines.size(), eof);
    for (std::size_t i = 0; i < eof; ++i) {
      SCOPED_TRACE("script line " + std::to_string(i + 1) + ": " + std::string(lines[i]));
      const ScriptPlace& place = map.lines[i];
      // A memo line holding a line break makes two script lines.
      const std::string memo_line = MemoLine(c.suit, place);
      if (!memo_line.empty()) {
        // Looks for the script line inside the memo line, not the other way round, since a memo
        // line with a break is longer than either script line it makes.
        EXPECT_NE(memo_line.find(std::string(lines[i])), std::string::npos) << memo_line;
      }
      const std::string start = ExpectedStart(c.suit, place);
      if (!start.empty()) {
        EXPECT_EQ(lines[i].substr(0, start.size()), start);
      }
      if (place.place != Place::kGrid) continue;
      // A place counts columns from 1 while Cell takes them from 0; rows are passed on as they
      // are. Blanks are stripped from the cell before it is compared with the script.
      const std::string cell = StripChar(c.suit.SG1.Cell(place.column - 1, place.row), ' ');
      const std::string_view line = lines[i];
      // The nearest line at or above that names a piece names this row's
      // (the banner's title line comes before its head).
      if (line.substr(0, 4) == "//**") continue;
      EXPECT_EQ(NearestPiece(lines, i, c.suit), "i_" + ReplaceChar(Trim(c.suit.Edit1), ' ', '_') +
                                                    "_" +
                                                    StripChar(c.suit.SG1.Cell(0, place.row), ' '));
      // A key's line holds its cell's value.
      if (place.column - 1 == ItemTable::kId) {
        EXPECT_EQ(line, "ID=" + cell);
      } else if (place.column - 1 == ItemTable::kHitpoints) {
        EXPECT_EQ(line, "    Hitpoints=" + cell);
      } else if (place.column - 1 == ItemTable::kColour) {
        EXPECT_EQ(line, "     Color=" + cell);
      }
    }
    // The lines right after Memo3 and Memo4 are the next banners.
    EXPECT_EQ(lines[static_cast<std::size_t>(map.after_memo3 - 1)].substr(0, 4), "//**");
    // after_memo3 counts from 1, so used as an index from 0 it reads the line after the one it
    // names: the title below the banner's first line.
    EXPECT_EQ(lines[static_cast<std::size_t>(map.after_memo3)],
              "//**       SET LINKING FUNCTION             **");
    EXPECT_EQ(lines[static_cast<std::size_t>(map.after_memo4)],
              "//**      GM SET GIVER STONE                **");
    EXPECT_EQ(map.At(0), ScriptPlace{});
    EXPECT_EQ(map.At(static_cast<int>(eof) + 1), ScriptPlace{});
  }
}

// The trace lines take the place of banner comments and add no lines, so the map of the plain
// script also holds for the traced one.
TEST(ScriptLineMap, TheTracedScriptChangesOnlyTheTwoLinesAfterTheEffects) {
  for (const MapCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    const std::string script = GenerateScript(c.suit);
    const ScriptLineMap map = MapScriptLines(ViewOf(c.suit));
    const std::string traced = TracedScript(script, map);
    const std::vector<std::string_view> before = ScriptLines(script);
    const std::vector<std::string_view> after = ScriptLines(traced);
    // Equal counts let the loop read both scripts at the same index.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      if (line == map.after_memo3) {
        EXPECT_EQ(after[i], " serv.log T:SetArmour proof: Memo3 ran");
      } else if (line == map.after_memo4) {
        EXPECT_EQ(after[i], " serv.log T:SetArmour proof: Memo4 ran");
      } else {
        EXPECT_EQ(after[i], before[i]);
      }
    }
  }
}

TEST(ProofDriver, PlaysEveryPieceAndNamesTheRowOfEachLine) {
  // The suit named "Full Set", which is where the i_Full_Set_ names expected below come from.
  const SuitState suit = Cases()[1].suit;
  const ProofDriver driver = WriteProofDriver(ViewOf(suit));
  const std::vector<std::string_view> lines = ScriptLines(driver.text);
  // The driver keeps one row entry for each line of its text.
  ASSERT_EQ(lines.size(), driver.rows.size());
  EXPECT_EQ(lines.front(), "[FUNCTION f_onserver_start]");
  EXPECT_EQ(lines.back(), "serv.console x");
  std::vector<std::string> equipped;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // RowAt counts lines from 1. A row of 0 means that the line belongs to no item row; among the
    // "serv.newitem " lines only the stone's may have it.
    const int row = driver.RowAt(static_cast<int>(i) + 1);
    if (lines[i].substr(0, 13) == "serv.newitem ") {
      if (row > 0) {
        EXPECT_NE(lines[i].find("i_Full_Set_"), std::string_view::npos);
      } else {
        EXPECT_EQ(lines[i], "serv.newitem i_Full_Set_Give_Stone");
      }
    }
    if (lines[i].substr(0, 11) == "ref1.equip ") {
      // Row and column are joined to the line's text so that one comparison checks the order, the
      // variable and the place. Rows 3 and 5 must not turn up, as those pieces are not worn.
      equipped.push_back(std::string(lines[i]) + " row " + std::to_string(row) + " column " +
                         std::to_string(driver.ColumnAt(static_cast<int>(i) + 1)));
    }
  }
  // The worn pieces in row order, then the first one put back.
  EXPECT_EQ(equipped,
            (std::vector<std::string>{"ref1.equip <serv.var.setarmour_proof_1> row 1 column 5",
                                      "ref1.equip <serv.var.setarmour_proof_16> row 16 column 5",
                                      "ref1.equip <serv.var.setarmour_proof_1> row 1 column 5"}));
  // Rows 1, 3, 5 and 16 become indexes 0 to 3, so index 1 is the token, 2 the gem and 3 the legs.
  const std::vector<ProofPiece> pieces = ProofPieces(ViewOf(suit));
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1].defname, "i_Full_Set_token");
  EXPECT_FALSE(pieces[1].worn);
  EXPECT_FALSE(pieces[2].worn);
  EXPECT_TRUE(pieces[3].worn);
}

}  // namespace
}  // namespace setarmour
