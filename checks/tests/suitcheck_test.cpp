/*
 * Checks the findings CheckSuit gives for a suit: values, names and memo lines that the server
 * would misread, reject or cut short. Most tests are tables run by ExpectFindings, which changes a
 * suit without findings in one respect and compares place, row, column and the start of each
 * message, in order. A context can add the names the shard defines and the field counts of the
 * stored rows, which changes what is found and how it is worded. Other tests look at severity,
 * order, and the file names marked inside a message.
 */
#include "checks/SuitCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checks/ShardNames.h"
#include "suit/SuitState.h"

namespace setarmour {
namespace {

using Place = Finding::Place;

// A suit of one item row that gives no finding.
SuitState GoodSuit() {
  SuitState suit = MakeNewSuit();
  // The name S is built into the expected messages, as in i_S_helm, S_linkSet and S_PieceMoved.
  suit.Edit1 = "S";
  // The values stand in the order of the ItemTable columns. Their lengths matter as well: the
  // cases about the longest stored row count on the characters of all the other cells, so a longer
  // value here moves those limits. The hit points are accepted only because the type is an armour;
  // a case that changes the type to t_normal has to clear them or expect a finding.
  const char* good[] = {"helm", "0140a", "t_armor", "Helm", "6",   "0.5",
                        "200",  "30",    "",        "40",   "0481"};
  // Row 1 is the first item row.
  for (int c = 0; c < ItemTable::kColumns; ++c) suit.SG1.Cell(c, 1) = good[c];
  return suit;
}

// Sets one cell of row 1; the column is an ItemTable column, counted from 0.
struct Cell {
  int column;
  std::string value;
};

// A finding that must be given: its place and how its message starts.
struct Expected {
  Place place;
  int row;
  int column;
  std::string starts;
};

// On item row 1, in grid column `column` (an ItemTable column).
Expected OnCell(int column, std::string starts) {
  // Findings count grid columns from 1 and ItemTable from 0, hence the added one: kBaseId is 0 and
  // is reported as column 1.
  return {Place::kGrid, 1, column + 1, std::move(starts)};
}

// One line of the tables. The cells are set before the change runs, so the change can build on
// them, for example by copying row 1 to another row.
struct Case {
  std::string title;
  std::vector<Cell> cells;                 // changes to row 1
  std::function<void(SuitState&)> change;  // other changes, or none
  std::vector<Expected> findings;          // exactly these, in order
};

// Runs each case on a new GoodSuit, so no case sees what an earlier one changed. Since the
// starting suit gives no finding, whatever is found comes from the case or from the context. A
// context with a shard therefore has to define the graphic 0140a of that suit, or each case would
// get an extra finding.
void ExpectFindings(const std::vector<Case>& cases, const CheckContext& context = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SuitState suit = GoodSuit();
    for (const Cell& cell : c.cells) suit.SG1.Cell(cell.column, 1) = cell.value;
    // An empty std::function tests as false; calling it would throw.
    if (c.change) c.change(suit);
    const std::vector<Finding> findings = CheckSuit(suit, context);
    std::string all;
    for (const Finding& f : findings) all += "\n  " + f.message;
    // The joined messages show what was found when the number differs. The assertion leaves the
    // function, so the loop below never indexes past the expected findings, but the remaining
    // cases of the table are then not run.
    ASSERT_EQ(findings.size(), c.findings.size()) << all;
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const Expected& want = c.findings[i];
      EXPECT_EQ(findings[i].place, want.place) << findings[i].message;
      EXPECT_EQ(findings[i].row, want.row) << findings[i].message;
      EXPECT_EQ(findings[i].column, want.column) << findings[i].message;
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix. An expected text may thus stop early, and a change to the rest of the message goes
      // unnoticed.
      EXPECT_EQ(findings[i].message.rfind(want.starts, 0), 0u) << findings[i].message;
    }
  }
}

// What the server reads without a word: none of these gives a finding.
TEST(CheckSuit, ValuesTheServerReadsAsMeant) {
  using T = ItemTable;
  // Each case sits close to one that is reported elsewhere. The weight 6553 is 65530 tenths of a
  // stone and still fits in 16 bits, whereas 6554 does not. An empty type counts as t_normal, so
  // its case clears the hit points as well, while hit points of 0 are not written and may stay. A
  // BaseID of 0 marks a row without an item, which is why its ID and its layer 21 pass.
  ExpectFindings({
      {"a defined item's name as ID", {{T::kId, "i_helm_open"}}, {}, {}},
      {"decimal ID", {{T::kId, "1409"}}, {}, {}},
      {"the last graphic", {{T::kId, "011ffe"}}, {}, {}},
      {"type in capitals", {{T::kType, "T_Armor"}}, {}, {}},
      {"empty type is t_normal", {{T::kType, ""}, {T::kHitpoints, ""}}, {}, {}},
      {"weapon hit points", {{T::kType, "t_weapon_sword"}}, {}, {}},
      {"shield hit points", {{T::kType, "t_shield"}}, {}, {}},
      {"wand hit points", {{T::kType, "t_wand"}}, {}, {}},
      {"hit points 0 are not written", {{T::kType, "t_normal"}, {T::kHitpoints, "0"}}, {}, {}},
      {"carried: no layer", {{T::kLayer, ""}}, {}, {}},
      {"carried: layer 0", {{T::kLayer, "0"}}, {}, {}},
      {"layers 1 and 24",
       {{T::kLayer, "1"}},
       [](SuitState& s) {
         // The second piece has only a BaseID, an ID and a layer, which is enough for a row with
         // an item: the other cells may be empty. It takes layer 24, the highest that is accepted,
         // while row 1 takes layer 1.
         s.SG1.Cell(T::kBaseId, 2) = "cloak";
         s.SG1.Cell(T::kId, 2) = "01515";
         s.SG1.Cell(T::kLayer, 2) = "24";
       },
       {}},
      {"whole stones", {{T::kWeight, "6553"}}, {}, {}},
      {"tenths", {{T::kWeight, "1.5"}}, {}, {}},
      {"floating price", {{T::kValue, "-5"}}, {}, {}},
      {"largest value", {{T::kValue, "2147483647"}}, {}, {}},
      {"hex value", {{T::kValue, "0ffffffff"}}, {}, {}},
      {"decimal colour", {{T::kColour, "481"}}, {}, {}},
      {"colour 0", {{T::kColour, "0"}}, {}, {}},
      {"hex colour", {{T::kColour, "0ABC"}}, {}, {}},
      {"blanks are removed", {{T::kValue, " 12 34 "}}, {}, {}},
      {"a BaseID starting with a digit", {{T::kBaseId, "1helm"}}, {}, {}},
      {"a name with any other marks", {{T::kName, "1a anything;=[#"}}, {}, {}},
      {"an expression in the name", {{T::kName, "Helm <b>Bold</b>"}}, {}, {}},
      {"bracket-hash that is no marker",
       {},
       [](SuitState& s) {
         // A marker needs a known block name and its closing bracket right behind the "[#". A
         // bracket ends a section only at the start of a memo line, so the one in the middle of
         // the third line is harmless.
         s.Edit3 = "x [# y";
         s.Memo1 = {"say [#", "say [ #Items]", "say [x] later in the line"};
       },
       {}},
      {"a row without an item is not checked",
       {{T::kBaseId, "0"}, {T::kId, "eed"}, {T::kLayer, "21"}},
       {},
       {}},
      {"the longest definition names",
       {},
       [](SuitState& s) {
         // Both names reach exactly the limit of 128 characters. The stone is i_, 115 characters
         // and _Give_Stone, so 2 + 115 + 11 = 128. The item is i_, 115 characters, _ and 10
         // characters, so 2 + 115 + 1 + 10 = 128. One character more in either is reported.
         s.Edit1 = std::string(115, 'k');
         s.SG1.Cell(T::kBaseId, 1) = std::string(10, 'b');
       },
       {}},
  });
}

// A leading zero makes a number hex, otherwise it is decimal: layer 014 is 20, and the ID 140a is
// read as 140, which is 0x8c. Hex stops at the first character that is no hex digit, so 0x10 is 0
// and 01x5 is 1. What follows the digits is treated differently from column to column: a value
// takes it for a name and the server logs it, while armour drops it silently. The messages
// therefore differ for the same text.
TEST(CheckSuit, ItemValuesTheServerMisreads) {
  using T = ItemTable;
  // Weights are stored as tenths in 16 bits without sign: 6554 becomes 65540 - 65536 = 4, so 0.4
  // stones, and -1 becomes 65536 - 10 = 65526, so 6552.6. The digits are joined whatever the point
  // says: 1.25 is 125 tenths, or 12.5 stones. The long names probe the limit of 4095 characters in
  // a line: the stored row adds 53 characters to the name, so 4042 fits and 4043 makes 4096.
  ExpectFindings({
      {"empty ID",
       {{T::kId, ""}},
       {},
       {OnCell(T::kId,
               "ID is empty: the server logs \"Setting unknown base ID\" "
               "and the item falls back to a default graphic; write")}},
      {"hex letters only",
       {{T::kId, "eed"}},
       {},
       {OnCell(T::kId,
               "ID 'eed' is read as a name, not as hex: the server logs "
               "\"Undefined symbol 'eed'\" and the item falls back to a "
               "default graphic; write 0eed for the graphic 0xeed")}},
      {"hex letters only, longer",
       {{T::kId, "fade"}},
       {},
       {OnCell(T::kId, "ID 'fade' is read as a name")}},
      {"hex letter after a digit",
       {{T::kId, "140a"}},
       {},
       {OnCell(T::kId,
               "ID '140a' starts with 1 but holds a hex letter: the server "
               "reads it as decimal 140 (0x8c), not 0x140a")}},
      {"blanks inside", {{T::kId, "1 4 0 a"}}, {}, {OnCell(T::kId, "ID '140a' starts with 1")}},
      {"0x is not hex",
       {{T::kId, "0x10"}},
       {},
       {OnCell(T::kId,
               "ID '0x10' stops being hex at 'x': the server reads the "
               "graphic 0 and logs \"Setting unknown base ID=00\"")}},
      {"0x before a graphic",
       {{T::kId, "01x5"}},
       {},
       {OnCell(T::kId,
               "ID '01x5' stops being hex at 'x': the server reads 0x1 and "
               "drops the rest without a word")}},
      {"graphic 0",
       {{T::kId, "0"}},
       {},
       {OnCell(T::kId, "ID '0' is outside the graphics 1 to 0x11ffe")}},
      {"graphic too high", {{T::kId, "011fff"}}, {}, {OnCell(T::kId, "ID '011fff' is outside")}},
      {"unknown type",
       {{T::kType, "t_armorr"}},
       {},
       {OnCell(T::kType,
               "Type 't_armorr' is none of the server's built-in types: "
               "unless the shard's scripts define it, the server logs "
               "\"Undefined symbol 't_armorr'\"")}},
      {"hit points on t_normal",
       {{T::kType, "t_normal"}},
       {},
       {OnCell(T::kHitpoints,
               "Hitpoints on an item of Type t_normal: the server "
               "logs \"Item:Hitpoints assigned for non-weapon")}},
      {"hit points on an empty type",
       {{T::kType, ""}},
       {},
       {OnCell(T::kHitpoints, "Hitpoints on an item of Type t_normal")}},
      {"hit points on arrows",
       {{T::kType, "t_weapon_arrow"}},
       {},
       {OnCell(T::kHitpoints, "Hitpoints on an item of Type t_weapon_arrow")}},
      {"backpack",
       {{T::kLayer, "21"}},
       {},
       {OnCell(T::kLayer,
               "Layer 21 is the backpack: the server silently leaves "
               "the piece in the pack, so the set never completes")}},
      {"hair", {{T::kLayer, "11"}}, {}, {OnCell(T::kLayer, "Layer 11 is the hair layer")}},
      {"face", {{T::kLayer, "15"}}, {}, {OnCell(T::kLayer, "Layer 15 is the face layer")}},
      {"beard", {{T::kLayer, "16"}}, {}, {OnCell(T::kLayer, "Layer 16 is the beard layer")}},
      {"internal, left in the pack",
       {{T::kLayer, "30"}},
       {},
       {OnCell(T::kLayer,
               "Layer 30 is one of the server's internal layers (above "
               "24): the server silently leaves the piece in the pack")}},
      {"internal, worn",
       {{T::kLayer, "26"}},
       {},
       {OnCell(T::kLayer,
               "Layer 26 is above the 24 layers a client shows on a character (40 "
               "is a spell layer): the server wears the piece there and the set "
               "works, but no client shows the piece")}},
      {"spell layer",
       {{T::kLayer, "40"}},
       {},
       {OnCell(T::kLayer, "Layer 40 is above the 24 layers a client shows")}},
      {"dragging layer",
       {{T::kLayer, "31"}},
       {},
       {OnCell(T::kLayer,
               "Layer 31 is the layer of a piece being dragged: the server wears "
               "the piece there, but runs no @UnEquip when it leaves that layer")}},
      {"hex by its leading zero",
       {{T::kLayer, "014"}},
       {},
       {OnCell(T::kLayer,
               "Layer '014' starts with 0, so the server reads it as hex: 20, not "
               "14, without a word; write 14 if 14 is meant")}},
      {"a carried piece too heavy for strength 100",
       {{T::kLayer, ""}, {T::kWeight, "390.5"}},
       {},
       {OnCell(T::kWeight,
               "Weight '390.5' is more than a character of strength 100 can carry (390 "
               "stones): the giver stone puts the piece at the feet of such a character")}},
      {"a worn piece of that weight", {{T::kWeight, "391"}}, {}, {}},
      {"a two-handed weapon and a piece on layer 1",
       {{T::kType, "t_weapon_sword"}, {T::kLayer, "2"}},
       [](SuitState& s) {
         // Fills the first five columns of row 2: BaseID, ID, type, name and layer. Row 1 is a
         // weapon on layer 2, which takes both hands, so it clashes with any piece on layer 1.
         // There is one finding, on the row of the two-handed weapon, and it names the other row.
         const char* blade[] = {"blade", "013b9", "t_weapon_sword", "Blade", "1"};
         for (int c = 0; c < 5; ++c) s.SG1.Cell(c, 2) = blade[c];
       },
       {OnCell(T::kLayer,
               "Layer 2 holds the weapon helm in both hands: wearing it pushes off the piece "
               "on layer 1 (row 2, blade), and wearing that pushes the weapon off")}},
      {"a shield on layer 2 and a weapon on layer 1",
       {{T::kType, "t_shield"}, {T::kLayer, "2"}},
       [](SuitState& s) {
         // The same second piece as in the case before, but row 1 is now a shield. A shield on
         // layer 2 leaves the other hand free, so the type decides and not the two layers alone.
         const char* blade[] = {"blade", "013b9", "t_weapon_sword", "Blade", "1"};
         for (int c = 0; c < 5; ++c) s.SG1.Cell(c, 2) = blade[c];
       },
       {}},
      {"past the stored layers",
       {{T::kLayer, "300"}},
       {},
       {OnCell(T::kLayer, "Layer 300 is outside the layers 0 to 255")}},
      {"00 reads 0 but is tested as worn",
       {{T::kLayer, "00"}},
       {},
       {OnCell(T::kLayer, "Layer '00' reads 0, no layer, but the set functions test")}},
      {"no number as layer",
       {{T::kLayer, "abc"}},
       {},
       {OnCell(T::kLayer,
               "Layer 'abc' is no number: unless the shard defines the "
               "name, the server logs \"Undefined symbol 'abc'\" and "
               "reads 0, so the piece cannot be worn")}},
      {"hex letter in a layer",
       {{T::kLayer, "1f"}},
       {},
       {OnCell(T::kLayer, "Layer '1f' starts with 1")}},
      {"two points in a weight",
       {{T::kWeight, "1.5.5"}},
       {},
       {OnCell(T::kWeight,
               "Weight '1.5.5' is read as 15.5 stones: the server "
               "joins the digits")}},
      {"two digits after the point",
       {{T::kWeight, "1.25"}},
       {},
       {OnCell(T::kWeight, "Weight '1.25' is read as 12.5 stones")}},
      {"nothing after the point",
       {{T::kWeight, "5."}},
       {},
       {OnCell(T::kWeight, "Weight '5.' is read as 0.5 stones")}},
      {"weight wraps",
       {{T::kWeight, "6554"}},
       {},
       {OnCell(T::kWeight,
               "Weight '6554' is more than the 6553.5 stones the "
               "server stores: it wraps around to 0.4 stones")}},
      {"negative weight",
       {{T::kWeight, "-1"}},
       {},
       {OnCell(T::kWeight,
               "Weight '-1' is negative: the server stores tenths of "
               "a stone without sign, so it becomes 6552.6 stones")}},
      {"weight of an item that cannot move",
       {{T::kWeight, "6553.5"}},
       {},
       {OnCell(T::kWeight,
               "Weight '6553.5' is 65535 tenths of a stone, which the "
               "server reads as \"cannot be moved\"")}},
      {"point in a value",
       {{T::kValue, "1.5"}},
       {},
       {OnCell(T::kValue, "Value '1.5' is read as 15: the server skips the \".\"")}},
      {"letters after a value",
       {{T::kValue, "48x"}},
       {},
       {OnCell(T::kValue,
               "Value '48x' is read as 48: the server takes what follows "
               "the digits for a name and logs \"Undefined symbol 'x'\"")}},
      {"a hex letter after a value",
       {{T::kValue, "140a"}},
       {},
       {OnCell(T::kValue,
               "Value '140a' is read as 140: the server takes what follows "
               "the digits for a name and logs \"Undefined symbol ''\" "
               "over and over, then \"Deadlock detected while parsing\"")}},
      {"letters after armour",
       {{T::kArmour, "48x"}},
       {},
       {OnCell(T::kArmour,
               "Armour '48x' is read as 48: the server drops what follows "
               "the digits without a word")}},
      {"value past 32 bits",
       {{T::kValue, "2147483648"}},
       {},
       {OnCell(T::kValue,
               "Value '2147483648' is outside -2147483648 to "
               "2147483647, the server's signed 32-bit value: it "
               "becomes -2147483648, which the server takes for a "
               "floating price")}},
      {"armour wraps",
       {{T::kArmour, "65536"}},
       {},
       {OnCell(T::kArmour,
               "Armour '65536' is more than 65535, the most the "
               "server stores in 16 bits: it reads 0")}},
      {"negative armour",
       {{T::kArmour, "-1"}},
       {},
       {OnCell(T::kArmour,
               "Armour '-1' is negative: the server stores 16 bits "
               "without sign, so it reads 65535")}},
      {"0x in armour",
       {{T::kArmour, "0x1e"}},
       {},
       {OnCell(T::kArmour,
               "Armour '0x1e' stops being hex at 'x': the server reads "
               "0x0 and drops the rest without a word")}},
      {"0x in a value",
       {{T::kValue, "0x1e"}},
       {},
       {OnCell(T::kValue,
               "Value '0x1e' stops being hex at 'x': the server reads "
               "the number 0x0 and logs \"Undefined symbol 'x1e'\"")}},
      {"0x in a layer",
       {{T::kLayer, "0x1e"}},
       {},
       {OnCell(T::kLayer, "Layer '0x1e' reads 0, no layer, but the set functions test")}},
      {"damage 0x",
       {{T::kDamage, "0x10"}},
       {},
       {OnCell(T::kDamage, "Damage '0x10' stops being hex")}},
      {"hit points wrap",
       {{T::kHitpoints, "70000"}},
       {},
       {OnCell(T::kHitpoints, "Hitpoints '70000' is more than 65535")}},
      {"colour past 16 bits",
       {{T::kColour, "010000"}},
       {},
       {OnCell(T::kColour,
               "Colour '010000' is more than 65535, the most the "
               "server stores in 16 bits: it reads 0")}},
      {"hex letter in a colour",
       {{T::kColour, "4b1"}},
       {},
       {OnCell(T::kColour, "Colour '4b1' starts with 4")}},
      {"no number as armour",
       {{T::kArmour, "lots"}},
       {},
       {OnCell(T::kArmour, "Armour 'lots' is no number")}},
      {"percent in the name",
       {{T::kName, "50% Helm"}},
       {},
       {OnCell(T::kName,
               "Name '50% Helm' holds \"%\": the server takes it for a "
               "plural mark and shows the name only up to it ('50')")}},
      {"comment in the name",
       {{T::kName, "Axe // sharp"}},
       {},
       {OnCell(T::kName,
               "Name 'Axe // sharp' holds \"//\": the server reads the "
               "rest of the line as a comment, so it reads 'Axe '")}},
      {"comment in a number",
       {{T::kValue, "12//3"}},
       {},
       {OnCell(T::kValue, "Value '12//3' holds \"//\"")}},
      {"the suit name in front of the name",
       {{T::kName, std::string(4082, 'n')}},
       [](SuitState& s) { s.CheckBox1 = true; },
       {OnCell(T::kName, "the saved block after [EOF] stores row 1 as one line"),
        OnCell(T::kName, "Name makes a line of 4096 characters")}},
      {"the longest line the server reads", {{T::kName, std::string(4042, 'n')}}, {}, {}},
      {"a stored row longer than the server reads",
       {{T::kName, std::string(4043, 'n')}},
       {},
       {OnCell(T::kName,
               "the saved block after [EOF] stores row 1 as one line of 4096 "
               "characters, longer than the 4095 the server reads")}},
      {"a stored suit name longer than the server reads",
       {},
       [](SuitState& s) { s.Edit1 = std::string(4090, 'k'); },
       {{Place::kSuitName, 0, 0,
         "the saved block after [EOF] stores the suit name as one "
         "line of 4096 characters"},
        {Place::kSuitName, 0, 0, "the giver stone's name i_kkk"},
        OnCell(T::kBaseId, "the definition name i_kkk")}},
      {"a line one longer than the server reads",
       {{T::kName, std::string(4084, 'n')}},
       {},
       {OnCell(T::kName, "the saved block after [EOF] stores row 1 as one line"),
        OnCell(T::kName,
               "Name makes a line of 4096 characters, longer than "
               "the 4095 the server reads in one line: it stops reading "
               "the script there")}},
  });
}

// Covers names the server cannot read as one symbol, names that are too long, and rows that clash
// with each other. A clash is reported on both rows, each naming the other, so that either row
// shows it in the grid.
TEST(CheckSuit, NamesTheServerCannotResolve) {
  using T = ItemTable;
  // The lengths pass the limit of 128 by one: i_S_ and 125 characters make 129, and so do i_, 116
  // characters and _Give_Stone. With 116 characters the item i_..._helm has only 123, so the stone
  // alone is reported. The suit name is trimmed before it is quoted or tested, which makes a name
  // of two blanks an empty one and gives definitions such as i__helm.
  ExpectFindings({
      {"minus in a BaseID",
       {{T::kBaseId, "helm-1"}},
       {},
       {OnCell(T::kBaseId,
               "BaseID 'helm-1' holds '-', which no definition name "
               "can hold: the server does not read i_S_helm-1 as one "
               "name (\"Undefined symbol\")")}},
      {"definition name over 128",
       {{T::kBaseId, std::string(125, 'b')}},
       {},
       {OnCell(T::kBaseId, "the definition name i_S_bbbb")}},
      {"minus in the suit name",
       {},
       [](SuitState& s) { s.Edit1 = " Dark-Plate "; },
       {{Place::kSuitName, 0, 0,
         "the suit name 'Dark-Plate' holds '-', which no definition name can "
         "hold: the server does not read i_Dark-Plate_..., Dark-Plate_linkSet "
         "and the giver stone as names"}}},
      {"giver stone name over 128",
       {},
       [](SuitState& s) { s.Edit1 = std::string(116, 'k'); },
       {{Place::kSuitName, 0, 0, "the giver stone's name i_kkk"}}},
      {"empty suit name",
       {},
       [](SuitState& s) { s.Edit1 = "  "; },
       {{Place::kSuitName, 0, 0,
         "the suit name is empty: the definitions are named like i__helm"}}},
      {"one BaseID twice",
       {},
       [](SuitState& s) {
         // Row 3 becomes a copy of row 1 and so shares its layer too, which gives the second pair
         // of findings. Row 2 stays empty; the clash is found across the gap, and the messages
         // give grid rows, not the count of pieces.
         for (int c = 0; c < ItemTable::kColumns; ++c) s.SG1.Cell(c, 3) = s.SG1.Cell(c, 1);
         // The blank in front is removed and letter case does not count, so this is the same
         // definition name as that of row 1. The messages on both rows write the name as row 3
         // does, since that definition is the one the server keeps.
         s.SG1.Cell(ItemTable::kBaseId, 3) = " HELM";
       },
       // Both rows of each clash, each naming the other.
       {{Place::kGrid, 1, 1,
         "BaseID 'helm' is also on row 3: both rows define i_S_HELM, the server "
         "keeps row 3's and logs \"WARNING: Redefinition of resource with "
         "DEFNAME='i_S_HELM'\""},
        {Place::kGrid, 1, T::kLayer + 1,
         "Layer 6 is also the layer of row 3 (HELM): wearing one of the two pushes "
         "the other off, so the set can never be complete"},
        {Place::kGrid, 3, 1,
         "BaseID 'HELM' is also on row 1: both rows define i_S_HELM, the server "
         "keeps the later and logs \"WARNING: Redefinition of resource with "
         "DEFNAME='i_S_HELM'\""},
        {Place::kGrid, 3, T::kLayer + 1,
         "Layer 6 is also the layer of row 1 (helm): wearing one of the two pushes "
         "the other off, so the set can never be complete"}}},
      {"three pieces on one layer",
       {},
       [](SuitState& s) {
         // Rows 2 and 3 get row 1's layer but BaseIDs of their own, so only the layer clashes.
         // Three pieces would make three pairs and six findings; instead each row is told once.
         // The later rows name row 1, and row 1 names row 2.
         for (int r = 2; r <= 3; ++r) {
           for (int c = 0; c < ItemTable::kColumns; ++c) s.SG1.Cell(c, r) = s.SG1.Cell(c, 1);
           s.SG1.Cell(T::kBaseId, r) = "piece" + std::to_string(r);
         }
       },
       // The first row is told once, for the first row that clashes.
       {{Place::kGrid, 1, T::kLayer + 1, "Layer 6 is also the layer of row 2 (piece2)"},
        {Place::kGrid, 2, T::kLayer + 1, "Layer 6 is also the layer of row 1 (helm)"},
        {Place::kGrid, 3, T::kLayer + 1, "Layer 6 is also the layer of row 1 (helm)"}}},
  });
}

// Texts the saved file cannot carry, and memo lines that end a section.
TEST(CheckSuit, TextsTheSavedFileOrTheServerCutsShort) {
  using T = ItemTable;
  // The texts are searched for markers as they will be stored, after the cells have lost their
  // blanks: "[#Ite ms]" turns into the marker [#ITEMS]. A cell can get two findings, the marker
  // first and then what is wrong with its value. The row with a comma is reported because both the
  // script and the saved block write a row as comma-separated columns.
  ExpectFindings({
      {"markers anywhere the file stores them",
       {{T::kType, "t_armor[#Items]"}},
       [](SuitState& s) {
         // Markers are found whatever their letter case, and the message gives them in capitals.
         // The same name also holds a "[", which no definition name can hold, so it gets a second
         // finding.
         s.Edit1 = "Dark [#items end]";
         s.Edit3 = "[#Memo1 End]";
         // The saved block holds the rows without an item too, so a marker is reported here
         // although nothing else in this row is checked.
         s.SG1.Cell(ItemTable::kValue, 5) = "[#Settings]";  // a row without an item
         // The finding points at the marker, not at the line: the second line, and column 5 behind
         // the four characters of "say ".
         s.Memo3 = {"src.sysmessage ok", "say [#Memo1] here"};
       },
       {{Place::kSuitName, 0, 0,
         "the suit name holds the block marker [#ITEMS END] "
         "of the saved form: opening the saved script"},
        {Place::kSuitName, 0, 0, "the suit name 'Dark [#items end]' holds '['"},
        {Place::kCategory, 0, 0, "the category holds the block marker [#MEMO1 END]"},
        OnCell(T::kType, "Type holds the block marker [#ITEMS]"),
        OnCell(T::kType, "Type 't_armor[#Items]' is none of the server's"),
        {Place::kGrid, 5, T::kValue + 1, "Value holds the block marker [#SETTINGS]"},
        {Place::kMemo3, 2, 5, "Wearing Full Set line holds the block marker [#MEMO1]"}}},
      {"markers made by removing blanks, or by the header's bracket",
       {{T::kBaseId, "[#Items"}, {T::kValue, "[#Ite ms]"}, {T::kArmour, "[#Items End]"}},
       {},
       {OnCell(T::kBaseId, "BaseID holds the block marker [#ITEMS]"),
        OnCell(T::kBaseId, "BaseID '[#Items' holds '['"),
        OnCell(T::kValue, "Value holds the block marker [#ITEMS]"),
        OnCell(T::kValue, "Value '[#Items]' is no number"),
        OnCell(T::kArmour, "Armour holds the block marker [#ITEMS END]"),
        OnCell(T::kArmour, "Armour '[#ItemsEnd]' is no number")}},
      {"a comma in a cell",
       {{T::kName, "Helm, fine"}},
       {},
       {OnCell(T::kName,
               "Name 'Helm, fine' holds a comma: the row is written and "
               "saved as comma-separated columns")}},
      {"settings the saved file reads back otherwise",
       {},
       [](SuitState& s) {
         // Reading the saved settings stops at ";" or "=", so "VLM; Set" comes back as VLM and
         // "a=b" as a. The finding quotes what is left.
         s.Edit3 = "VLM; Set";
         s.Edit4 = "a=b";
       },
       {{Place::kCategory, 0, 0,
         "the category holds \";\" or \"=\": opening the "
         "saved script reads it back as 'VLM'"},
        {Place::kSubsection, 0, 0,
         "the subsection holds \";\" or \"=\": opening "
         "the saved script reads it back as 'a'"}}},
      {"comment in the category",
       {},
       [](SuitState& s) { s.Edit3 = "Set // x"; },
       {{Place::kCategory, 0, 0,
         "the category holds \"//\": the server reads the "
         "rest of the Category= line as a comment, so it "
         "reads 'Set '"}}},
      {"memo lines that end the section",
       {},
       [](SuitState& s) {
         // Blanks in front do not hide the bracket: the server still takes the line for a section
         // header. The column, 3, is that of the bracket.
         s.Memo1 = {"say x", "  [x]"};
         s.Memo3 = {"[eof]"};
         // 4 and 4093 characters make 4097. The column given, 4096, is the first character beyond
         // the 4095 the server reads.
         s.Memo4 = {"say " + std::string(4093, 'x')};
       },
       {{Place::kMemo1, 2, 3,
         "@Equip line starts with \"[\": the server ends the "
         "item's definition there"},
        {Place::kMemo3, 1, 1,
         "Wearing Full Set line is \"[EOF]\": the server stops reading "
         "the script there"},
        {Place::kMemo4, 1, 4096,
         "Not Wearing Full Set line has 4097 characters, longer than the "
         "4095 the server reads in one line: it stops "
         "reading the script there"}}},
  });
}

TEST(CheckSuit, StoredRowWithMoreFieldsThanColumns) {
  CheckContext context;
  // The index is the row number, so entry 0 stands for no row. Row 1 has the 11 fields it should
  // have, and row 2 has two too many.
  context.stored_fields = {0, 11, 13};
  SuitState suit = GoodSuit();
  // Row 2 holds no item: the file stores it all the same.
  const auto findings = CheckSuit(suit, context);
  ASSERT_EQ(findings.size(), 1u);
  // The finding stands in the first column of the row, as it concerns the row and not one cell.
  EXPECT_EQ(findings[0].row, 2);
  EXPECT_EQ(findings[0].column, 1);
  EXPECT_EQ(findings[0].message.rfind("the saved file stores this row with 13 "
                                      "fields for the 11 columns",
                                      0),
            0u)
      << findings[0].message;
}

TEST(StoredRowFindings, AreWhatCheckSuitGivesForTheStoredRows) {
  struct RowCase {
    std::vector<std::size_t> stored_fields;
    std::vector<int> rows;  // with a finding
  };
  // One entry more than there are rows, because the index is the row number. With 12 fields each
  // row has one field more than the 11 columns, so each gets a finding.
  std::vector<std::size_t> every_row(ItemTable::kItemRows + 1, 12);
  // The count would give a finding if entry 0 were taken for a row.
  every_row[0] = 99;  // unused
  std::vector<int> all_rows;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) all_rows.push_back(row);
  // Only more than 11 fields are reported; a shorter row, or one with 0 fields, is accepted. The
  // list may end before the last row or be empty, and rows without an entry give nothing.
  const RowCase cases[] = {
      {{}, {}},
      {{0, 11, 1, 0}, {}},
      {{0, 11, 13}, {2}},
      {{0, 65535, 0, 12}, {1, 3}},
      {every_row, all_rows},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored_fields));
    CheckContext context;
    context.stored_fields = c.stored_fields;
    const std::vector<Finding> stored = StoredRowFindings(c.stored_fields);
    // GoodSuit adds no findings of its own, so CheckSuit must give exactly those of the stored
    // rows, equal in all that Finding compares. A change to one of the two functions that the
    // other does not share fails here.
    EXPECT_EQ(stored, CheckSuit(GoodSuit(), context));
    std::vector<int> rows;
    for (const Finding& finding : stored) {
      EXPECT_EQ(finding.place, Finding::Place::kGrid);
      EXPECT_EQ(finding.column, 1);
      rows.push_back(finding.row);
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// What breaks the set (the server rejects it, or the set never completes)
// stands apart from what only works otherwise than written.
TEST(CheckSuit, ABaseIdTheShardTakesIsToldAsItIsTyped) {
  ShardNames shard;
  // This is the name the suit below makes from its own name and BaseID: i_, Dark_Plate, _ and
  // helm, with the outer blanks removed and the inner one turned into an underscore.
  shard.AddScript("[ITEMDEF i_Dark_Plate_helm]\n", "old.scp");
  CheckContext context;
  context.shard = &shard;
  SuitState suit = GoodSuit();
  suit.Edit1 = " Dark Plate ";
  suit.SG1.Cell(ItemTable::kBaseId, 1) = "helm";
  const std::vector<Finding> findings = CheckSuit(suit, context);
  ASSERT_FALSE(findings.empty());
  // The same words as the finding, with the suit name's blanks as _.
  EXPECT_EQ(BaseIdTaken(" Dark Plate ", " helm", context), findings.front().message);
  // Empty text means that nothing is taken: for a BaseID the shard does not define, for an empty
  // one, and for a context without a shard, where there is nothing to compare with.
  EXPECT_EQ(BaseIdTaken("Dark Plate", "helm2", context), "");
  EXPECT_EQ(BaseIdTaken("Dark Plate", "", context), "");
  EXPECT_EQ(BaseIdTaken("Dark Plate", "helm", {}), "");
}

// Findings have two weights here. Those that break the set are about a definition the server
// rejects or a set that cannot be completed; warnings are about values that work, but otherwise
// than written.
TEST(CheckSuit, FindingsThatBreakTheSet) {
  using Severity = Finding::Severity;
  struct SeverityCase {
    std::string title;
    std::function<void(SuitState&)> change;
    Severity severity;
  };
  // Only the first finding of a case is looked at, so a change must bring the finding meant before
  // any other. The same kind of mistake can weigh differently: layer 30 leaves the piece in the
  // pack and breaks the set, while layer 40 wears it unseen and is a warning. The long memo line
  // has 4 + 4092 = 4096 characters, one more than the server reads.
  const std::vector<SeverityCase> cases = {
      {"suit name no definition name can hold", [](SuitState& s) { s.Edit1 = "Valor-Plate"; },
       Severity::kBreaksSet},
      {"BaseID no definition name can hold",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kBaseId, 1) = "he-lm"; }, Severity::kBreaksSet},
      {"a layer that reads 0 but is tested as worn",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kLayer, 1) = "00"; }, Severity::kBreaksSet},
      {"a layer that is no number", [](SuitState& s) { s.SG1.Cell(ItemTable::kLayer, 1) = "abc"; },
       Severity::kBreaksSet},
      {"a memo line that ends the definition", [](SuitState& s) { s.Memo1 = {"[ITEMDEF x]"}; },
       Severity::kBreaksSet},
      {"a number the server misreads",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kValue, 1) = "1.5"; }, Severity::kWarning},
      {"a number read as hex by its leading zero",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kArmour, 1) = "030"; }, Severity::kWarning},
      {"a layer above the client's", [](SuitState& s) { s.SG1.Cell(ItemTable::kLayer, 1) = "40"; },
       Severity::kWarning},
      {"the dragging layer", [](SuitState& s) { s.SG1.Cell(ItemTable::kLayer, 1) = "31"; },
       Severity::kBreaksSet},
      {"a loop left open before the check", [](SuitState& s) { s.Memo1 = {"WHILE 0"}; },
       Severity::kWarning},
      {"a return before the check", [](SuitState& s) { s.Memo2 = {"return 1"}; },
       Severity::kBreaksSet},
      {"an empty suit name", [](SuitState& s) { s.Edit1 = ""; }, Severity::kWarning},
      {"an undefined ID", [](SuitState& s) { s.SG1.Cell(ItemTable::kId, 1) = "eed"; },
       Severity::kWarning},
      {"a layer that leaves the piece in the pack",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kLayer, 1) = "30"; }, Severity::kBreaksSet},
      {"an internal layer that wears the piece out of sight",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kLayer, 1) = "40"; }, Severity::kWarning},
      {"two worn pieces on one layer",
       [](SuitState& s) {
         // Row 2 is a complete piece on layer 6, which is the layer of row 1 in GoodSuit.
         s.SG1.Cell(ItemTable::kBaseId, 2) = "visor";
         s.SG1.Cell(ItemTable::kId, 2) = "0140a";
         s.SG1.Cell(ItemTable::kLayer, 2) = "6";
       },
       Severity::kBreaksSet},
      {"a line longer than the server reads",
       [](SuitState& s) { s.Memo3 = {"say " + std::string(4092, 'x')}; }, Severity::kBreaksSet},
      {"a memo word the server does not know", [](SuitState& s) { s.Memo3 = {"src.sysmesage hi"}; },
       Severity::kBreaksSet},
      {"an IF left open before the link call", [](SuitState& s) { s.Memo1 = {"IF 0"}; },
       Severity::kBreaksSet},
      {"a closing word that cuts off memo lines only",
       [](SuitState& s) {
         // The ENDIF closes nothing and ends the link function, but only the memo's own lines
         // stand after it, so the set itself goes on working. In Memo1 and Memo2 a line that ends
         // the trigger would also cut off the call that follows the memo.
         s.Memo3 = {"ENDIF", "say x"};
       },
       Severity::kWarning},
      {"a trigger no item has", [](SuitState& s) { s.Memo5 = {"on=@Clik"}; }, Severity::kWarning},
      {"a set effect on a base stat", [](SuitState& s) { s.Memo3 = {"src.str += 5"}; },
       Severity::kWarning},
  };
  for (const SeverityCase& c : cases) {
    SCOPED_TRACE(c.title);
    SuitState suit = GoodSuit();
    c.change(suit);
    const std::vector<Finding> findings = CheckSuit(suit);
    // The next line takes the first finding, which an empty list does not have.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().severity, c.severity) << findings.front().message;
  }
}

TEST(CheckSuit, CellsInReadingOrder) {
  SuitState suit = GoodSuit();
  // Colour is changed before the ID, yet the ID's finding comes first: the order is that of the
  // columns, not of the changes.
  suit.SG1.Cell(ItemTable::kColour, 1) = "[#Items]";
  suit.SG1.Cell(ItemTable::kId, 1) = "eed";
  const auto findings = CheckSuit(suit);
  ASSERT_EQ(findings.size(), 3u);  // ID, and Colour twice: marker, no number
  EXPECT_EQ(findings[0].column, ItemTable::kId + 1);
  EXPECT_EQ(findings[1].column, ItemTable::kColour + 1);
  EXPECT_EQ(findings[2].column, ItemTable::kColour + 1);
}

// Memo lines as the server runs them: the words it knows, blocks, triggers.
TEST(CheckSuit, MemoLinesTheServerRunsAsMeant) {
  ExpectFindings({
      {"verbs, properties and references",
       {},
       [](SuitState& s) {
         // The lines cover a plain verb, a verb on another object, a property that is set, tags
         // and locals with free names, and a reference that holds an expression. Blanks in front
         // and a comment behind are allowed. S_linkSet is known without any shard, because the
         // suit itself defines it.
         s.Memo1 = {"src.sysmessage Equipped <src.name>",
                    "serv.log worn",
                    "src.str += 5",
                    "  src.findlayer(6).remove // not this one",
                    "uid.<local.x>.remove",
                    "ref1.name=x",
                    "tag.worn=1",
                    "src.tag.worn=1",
                    "local.n=0",
                    "src.tag0.sets=<eval <src.tag0.sets>+1>",
                    "S_linkSet"};
         // Each block is closed by the word that belongs to it. ELSEIF and ELSE are accepted only
         // because the IF is still open; the same words outside a block are reported in a later
         // test.
         s.Memo3 = {"IF (<src.str> > 50)",
                    "  src.sysmessage strong",
                    "ELSEIF 1",
                    "ELSE",
                    "ENDIF",
                    "WHILE 0",
                    "ENDWHILE",
                    "FORCHARS 5",
                    "ENDFOR",
                    "DORAND 2",
                    "say a",
                    "say b",
                    "ENDDO",
                    "BEGIN",
                    "END"};
         // A DOSWITCH may end with ENDSWITCH as well as with the ENDDO that the finding on an open
         // one asks for.
         s.Memo4 = {"IF 1", "say only when", "DOSWITCH 0", "say a", "ENDSWITCH"};
         // Here the lines need a trigger line first. The IF left open at the end is no finding, as
         // no call follows this memo.
         s.Memo5 = {"on=@DClick", "src.sysmessage used", "IF 0"};
       },
       {}},
      {"blocks left open where nothing follows",
       {},
       [](SuitState& s) {
         // An IF, FORITEMS or WHILE left open is accepted in these three memos. The same in Memo1
         // or Memo2 is reported, because the call of S_PieceMoved comes after those memos and
         // would fall inside the block.
         s.Memo3 = {"IF <src.tag0.x>", "say x"};
         s.Memo4 = {"FORITEMS 3", "say x"};
         s.Memo5 = {"WHILE 0"};
       },
       {}},
  });
}

// A set effect that adds to or takes from a base stat: the server reads the
// stat with its modifiers and writes the base, so the modifier is what the
// set effect writes.
TEST(CheckSuit, SetEffectsThatWriteABaseStat) {
  // The column is that of the stat, behind the reference: 5 after "src.", and 7 when two blanks
  // stand in front. The message quotes the line's own spelling and follows its letter case in the
  // replacement it offers, src.modstr or SRC.MODDEX. It also says when the harm is done: when the
  // set completes for Memo3, when it breaks for Memo4.
  ExpectFindings({
      {"strength raised when the set completes",
       {},
       [](SuitState& s) {
         s.Memo3 = {"src.sysmessage Complete", "src.str += 5"};
       },
       {{Place::kMemo3, 2, 5,
         "Wearing Full Set line changes 'src.str' with '+=': the server reads STR as the strength "
         "with "
         "its modifiers (a curse, a spell) and writes the result as the base strength, without "
         "a word, so a modifier active when the set completes stays in the character's "
         "strength for good; write 'src.modstr += 5', which changes the modifier MODSTR "
         "alone"}}},
      {"dexterity taken back when it breaks, in capitals, with a comment",
       {},
       [](SuitState& s) { s.Memo4 = {"  SRC.DEX -= 5 // back"}; },
       {{Place::kMemo4, 1, 7,
         "Not Wearing Full Set line changes 'SRC.DEX' with '-=': the server reads DEX as the "
         "dexterity with "
         "its modifiers (a curse, a spell) and writes the result as the base dexterity, "
         "without a word, so a modifier active when the set breaks stays in the character's "
         "dexterity for good; write 'SRC.MODDEX -= 5', which changes the modifier MODDEX "
         "alone"}}},
      {"every stat the server reads adjusted and writes as base",
       {},
       [](SuitState& s) {
         // Any reference in front counts, not just src: ref1 is reported too, with column 6
         // because it is one character longer.
         s.Memo3 = {"src.int += 5", "ref1.maxhits += 10", "src.maxstam += 10", "src.maxmana += 10"};
       },
       {{Place::kMemo3, 1, 5,
         "Wearing Full Set line changes 'src.int' with '+=': the server reads INT "},
        {Place::kMemo3, 2, 6, "Wearing Full Set line changes 'ref1.maxhits' with '+='"},
        {Place::kMemo3, 3, 5, "Wearing Full Set line changes 'src.maxstam' with '+='"},
        {Place::kMemo3, 4, 5, "Wearing Full Set line changes 'src.maxmana' with '+='"}}},
      {"the modifiers, the base read as base, and what is no change of a set effect",
       {},
       [](SuitState& s) {
         // None of the first eight lines is a finding: modifiers, the base stat under its own
         // name, a plain assignment, a comparison inside a condition, and a change without a
         // reference. The last one only begins with the letters of a stat; it is reported as an
         // unknown word and not as a change of strength.
         s.Memo3 = {"src.modstr += 5", "src.moddex -= 5", "src.modmaxhits += 5",
                    "src.ostr += 5",   "src.str = 50",    "IF (<src.str> += 5)",
                    "ENDIF",           "str += 5",        "src.strength_bonus += 5"};
         s.Memo4 = {"src.modstr -= 5"};
         // The same changes that are reported in Memo3 and Memo4 pass in Memo1 and Memo2.
         s.Memo1 = {"src.str += 5"};
         s.Memo2 = {"src.str -= 5"};
       },
       {{Place::kMemo3, 9, 5, "Wearing Full Set line starts with 'src.strength_bonus'"}}},
  });
}

TEST(CheckSuit, MemoLinesTheServerLogsOrSkips) {
  ExpectFindings({
      {"a misspelt verb",
       {},
       [](SuitState& s) {
         // The column is 6: one blank, the four characters of "src.", and then the word the server
         // does not know. The message offers the nearest word it does know.
         s.Memo1 = {"say ok", " src.sysmesage hi"};
       },
       {{Place::kMemo1, 2, 6,
         "@Equip line starts with 'src.sysmesage': the server logs "
         "\"Undefined keyword 'sysmesage'.\" (unless the shard's "
         "scripts define a function sysmesage) and skips the "
         "line; write sysmessage"}}},
      {"an expression nothing resolves",
       {},
       [](SuitState& s) {
         // Memo3 is set first, but its finding comes second, since findings follow the order of
         // the memos. In the other memo only the <b> is reported and not the </b>.
         s.Memo3 = {"src.moddex += <src.setbonus>"};
         s.Memo2 = {"src.sysmessage <b>Bold</b>"};
       },
       {{Place::kMemo2, 1, 16,
         "@Unequip line holds '<b>', a name neither the server nor "
         "the shard knows: the server logs \"Can't resolve <b>.\""},
        {Place::kMemo3, 1, 15,
         "Wearing Full Set line holds '<src.setbonus>', a name neither the "
         "server nor the shard knows: the server logs \"Can't "
         "resolve <src.setbonus>.\""}}},
      {"an IF left open before the link call",
       {},
       [](SuitState& s) {
         // The call after the memo becomes part of the IF, which has no ENDIF of its own. The
         // finding points at the line that opens the block.
         s.Memo1 = {"IF (<src.str> > 50)", "  say strong"};
       },
       {{Place::kMemo1, 1, 1,
         "@Equip line 'IF' has no ENDIF: the server reads the call "
         "of S_PieceMoved after the memo as part of the IF, so it "
         "runs only when the condition holds"}}},
      {"a loop left open before the delink call",
       {},
       [](SuitState& s) {
         s.Memo2 = {"IF 1", "ENDIF", "FORCHARS 5"};
       },
       {{Place::kMemo2, 3, 1,
         "@Unequip line 'FORCHARS' has no end: the server closes the loop at the end of "
         "the @UnEquip trigger without a word, with the call of S_PieceMoved after the "
         "memo inside it, so the call runs once for each round of the loop"}}},
      {"a word the server reads only in other programs' world files",
       {},
       [](SuitState& s) { s.Memo3 = {"src.sysmessage <src.strength>"}; },
       {{Place::kMemo3, 1, 16,
         "Wearing Full Set line holds '<src.strength>', a name neither the server nor the shard "
         "knows: the server logs \"Can't resolve <src.strength>.\""}}},
      {"a name of an item read on the character, and one of a character read on the item",
       {},
       [](SuitState& s) {
         // The set effects run on the character, so <src.str> and <name> pass while names that
         // only an item has are reported, with or without src.
         s.Memo3 = {"src.sysmessage <src.ReqStr> <twohands> <src.str> <name>"};
         // These lines run on the item, where src is the character. So <more1h> and <src.modstr>
         // pass, and the same two names the other way round are reported.
         s.Memo1 = {"src.sysmessage <modstr> <src.modstr> <more1h> <src.more1h>"};
         s.Memo5 = {"more2 = <maxweight>"};
       },
       {{Place::kMemo1, 1, 16,
         "@Equip line holds '<modstr>', but the server knows MODSTR only on a character, and "
         "these lines run on the item: the server logs \"Can't resolve <modstr>.\" (unless "
         "the shard's scripts define a function modstr) and reads it as nothing; write "
         "<src.modstr> for the character's"},
        {Place::kMemo1, 1, 47,
         "@Equip line holds '<src.more1h>', but the server knows MORE1H only on an item, and "
         "it reads this on the character"},
        {Place::kMemo3, 1, 16,
         "Wearing Full Set line holds '<src.ReqStr>', but the server knows REQSTR only on an item, "
         "and "
         "it reads this on the character: the server logs \"Can't resolve <src.ReqStr>.\" "
         "(unless the shard's scripts define a function ReqStr) and reads it as nothing; "
         "read it on an item, such as <src.findlayer(LAYER).ReqStr>"},
        {Place::kMemo3, 1, 29,
         "Wearing Full Set line holds '<twohands>', but the server knows TWOHANDS"},
        {Place::kMemo5, 1, 9,
         "Other Item Triggers line holds '<maxweight>', but the server knows MAXWEIGHT"}}},
      {"a reference the server does not know, before other names",
       {},
       [](SuitState& s) {
         // The first reference has the letter o where the next has a zero. One finding is
         // expected: an unknown reference must not spoil the check of those that follow it.
         s.Memo3 = {"src.sysmessage <src.tago.x> <src.tag0.x> <src.findlayer(6).name>"};
       },
       {{Place::kMemo3, 1, 16,
         "Wearing Full Set line holds '<src.tago.x>', a name neither the server nor the shard "
         "knows: "
         "the server logs \"Can't resolve <src.tago.x>.\""}}},
      {"a return before the check, and a trigger line in a function",
       {},
       [](SuitState& s) {
         s.Memo1 = {"IF 1", "  return 1", "ENDIF", "return 0"};
         s.Memo3 = {"ON=@Click", "say x"};
         // A return on the last line of the memo cuts nothing off and is no finding.
         s.Memo4 = {"say y", "return 1"};
       },
       {{Place::kMemo1, 4, 1,
         "@Equip line 'return' outside any block: the server ends the @Equip trigger there "
         "without a word, so the call of S_PieceMoved after the memo never runs"},
        {Place::kMemo3, 1, 1,
         "Wearing Full Set line 'ON=@Click' is a trigger line: the server ends the link function "
         "there without a word, so the memo's lines after it never run"}}},
      {"a DORAND or DOSWITCH left open",
       {},
       [](SuitState& s) {
         // An open DORAND is reported here, although an open IF or loop in this memo is not. The
         // server looks for its end beyond the function, so it does harm even with nothing after
         // it in the memo.
         s.Memo4 = {"DORAND 2", "say a", "say b"};
         s.Memo5 = {"doswitch 1", "say a"};
       },
       {{Place::kMemo4, 1, 1,
         "Not Wearing Full Set line 'DORAND' has no ENDDO: the server runs one "
         "of its lines and then reads on past the end of the "
         "delink function for the block's end, without a word: "
         "it runs the lines that follow the next closing word of "
         "the script, whatever section they belong to, or hangs"},
        {Place::kMemo5, 1, 1, "Other Item Triggers line 'doswitch' has no ENDDO"}}},
      {"closing words outside any block",
       {},
       [](SuitState& s) {
         // The ENDIF ends the trigger before the call that tells the set a piece was taken off, so
         // the message explains what the wearer will notice.
         s.Memo2 = {"ENDIF"};
         // The finding is given because "say b" follows and is lost.
         s.Memo3 = {"say a", "ELSE", "say b"};
         // The EndFor closes nothing either, but it is the last line, so nothing is lost and
         // nothing is reported.
         s.Memo4 = {"say a", "EndFor"};
       },
       {{Place::kMemo2, 1, 1,
         "@Unequip line 'ENDIF' closes no block: the server ends the "
         "@UnEquip trigger there without a word, so the call of "
         "S_PieceMoved after the memo never runs, so taking a piece "
         "off does not break the set: it breaks only when a piece is next put on "
         "while the set is incomplete"},
        {Place::kMemo3, 2, 1,
         "Wearing Full Set line 'ELSE' closes no block: the server ends the "
         "link function there without a word, so the memo's lines "
         "after it never run"}}},
      {"triggers",
       {},
       [](SuitState& s) {
         // The first trigger is unknown, and the nearest known name is offered. The second is a
         // real trigger, but the item's definition already has an @Equip of its own, made from
         // Memo1, and the server keeps the first of the two.
         s.Memo5 = {"on=@Clik", "say x", "ON=@Equip"};
         // A trigger line inside Memo1 takes over all that follows, the call after the memo
         // included, so the set would react to a click instead of to the piece being put on.
         s.Memo1 = {"say x", "on=@Click", "say y"};
       },
       {{Place::kMemo1, 2, 1,
         "@Equip line 'on=@Click' starts another trigger inside the "
         "@Equip trigger: the call of S_PieceMoved after the memo now "
         "runs on @Click"},
        {Place::kMemo5, 1, 1,
         "Other Item Triggers line 'on=@Clik' names '@Clik', a trigger no item "
         "has: the server takes the line without a word and never "
         "runs the lines after it; write on=@Click"},
        {Place::kMemo5, 3, 1,
         "Other Item Triggers line 'ON=@Equip' names a trigger the item already "
         "has: the server logs \"Duplicate trigger '@EQUIP' in "
         "'i_S_helm'\" and keeps the first"}}},
  });
}

// With the shard's names the words it defines are known, and the rest are
// certain to fail.
TEST(CheckSuit, MemoLinesWithTheShardsNames) {
  ShardNames shard;
  // The graphic 0140a is there for GoodSuit's own ID. The rest gives one function, one item, one
  // skill and one event list, each used by the first case below. The skill's key makes its name a
  // property of a character, as in src.magery.
  shard.AddScript(
      "[ITEMDEF 0140a]\n[FUNCTION f_glow]\n[ITEMDEF i_gem]\n[SKILL 25]\nKEY=Magery\n"
      "[EVENTS e_set]\n",
      "shard.scp");
  CheckContext context;
  context.shard = &shard;
  ExpectFindings(
      {
          {"what the shard defines",
           {},
           [](SuitState& s) {
             // The last line uses i_S_helm, which the shard does not define: the suit itself does,
             // so it counts as known.
             s.Memo3 = {"f_glow 1",
                        "src.f_glow",
                        "src.newitem i_gem",
                        "src.consume 2 i_gem",
                        "src.magery=100",
                        "src.events +e_set",
                        "say <src.restest 1 i_gem>",
                        "serv.newitem i_S_helm"};
           },
           {}},
          {"what it lacks",
           {},
           [](SuitState& s) {
             // The name ends at the comma, so ",1" is not part of what is looked up. The columns
             // point at the names inside the lines: 13 behind "src.newitem ", and 20 behind "say
             // <src.restest 1 ". With the shard known, the message drops the words about a
             // function the scripts may define.
             s.Memo3 = {"f_nosuch", "src.newitem i_nosuch,1", "say <src.restest 1 i_none>"};
           },
           {{Place::kMemo3, 1, 1,
             "Wearing Full Set line starts with 'f_nosuch': the server logs "
             "\"Undefined keyword 'f_nosuch'.\" and skips the line"},
            {Place::kMemo3, 2, 13,
             "Wearing Full Set line names 'i_nosuch', which neither the server "
             "nor the shard defines: the server logs \"Undefined "
             "symbol 'i_nosuch' [Evaluated expression: 'i_nosuch'].\""},
            {Place::kMemo3, 3, 20, "Wearing Full Set line names 'i_none'"}}},
      },
      context);
}

// The shard's own names: what it defines is fine, what it lacks or already
// has is flagged.
TEST(CheckSuit, WithTheShardsNames) {
  ShardNames shard;
  shard.AddScript(
      "[ITEMDEF 0140a]\nDEFNAME=i_helm_open\n"
      "[ITEMDEF i_custom]\nID=0140a\n"
      "[ITEMDEF 01515]\n"
      "[TYPEDEF t_custom]\n"
      "[TYPEDEFS]\nt_listed 300\n"
      "[DEFNAME colours]\ncolor_red 021\n"
      "[ITEMDEF i_R_boots]\n"
      "[FUNCTION R_DelinkSet]\n",
      "old.scp");
  CheckContext context;
  context.shard = &shard;
  using T = ItemTable;
  ExpectFindings(
      {
          {"defined by the shard", {{T::kType, "t_custom"}, {T::kColour, "color_red"}}, {}, {}},
          {"a type from the list", {{T::kType, "t_listed"}}, {}, {}},
          {"definition values",
           {},
           [](SuitState& s) {
             // The names after def. are looked up in [DEFNAME] sections only, so color_red passes
             // and i_custom does not, although it is a defined item. A missing name is read as
             // nothing by def. and as 0 by def0., and the message says which.
             s.Memo3 = {"src.sysmessage <def.color_red> <def.i_custom>",
                        "src.color=<def0.colour_red>"};
           },
           {{Place::kMemo3, 1, 32,
             "Wearing Full Set line holds '<def.i_custom>', but no [DEFNAME] section of the shard "
             "holds "
             "i_custom: the server reads it as nothing without a word"},
            {Place::kMemo3, 2, 11,
             "Wearing Full Set line holds '<def0.colour_red>', but no [DEFNAME] section of the "
             "shard "
             "holds colour_red: the server reads it as 0 without a word"}}},
          {"named by DEFNAME", {{T::kId, "i_helm_open"}}, {}, {}},
          {"named by its header", {{T::kId, "I_CUSTOM"}}, {}, {}},
          {"an item of the suit itself", {{T::kId, "i_S_helm"}}, {}, {}},
          {"a name the shard lacks",
           {{T::kId, "i_helm_closed"}},
           {},
           {OnCell(T::kId,
                   "ID 'i_helm_closed' names no item the shard or the server "
                   "defines: the server logs \"Undefined symbol 'i_helm_closed'\"")}},
          {"a graphic the shard lacks",
           {{T::kId, "0eed"}},
           {},
           {OnCell(T::kId,
                   "ID '0eed': the shard's scripts hold no [ITEMDEF 0eed]: "
                   "the server logs \"Setting unknown base ID=0eed\"")}},
          {"a type the shard lacks",
           {{T::kType, "t_armorr"}},
           {},
           {OnCell(T::kType,
                   "Type 't_armorr' is neither one of the server's types "
                   "nor one the shard defines")}},
          {"a definition the shard already has",
           {},
           [](SuitState& s) {
             // With this suit name two definitions meet those of the shard: the delink function,
             // reported at the suit name, and the item of row 2, whose BaseID differs from
             // i_R_boots in letter case only. The load order of the two files is not known here,
             // so the messages state both outcomes.
             s.Edit1 = "R";
             s.SG1.Cell(ItemTable::kBaseId, 2) = "Boots";
             s.SG1.Cell(ItemTable::kId, 2) = "01515";
           },
           {{Place::kSuitName, 0, 0,
             "R_DelinkSet is already defined at old.scp:12: the server takes the function "
             "of the file it loads later, without a word; the set of whichever file loads "
             "first stops working: this one if spheretables.scp lists this script before "
             "old.scp; give the suit another name"},
            {Place::kGrid, 2, 1,
             "i_R_Boots is already defined at old.scp:11: the server keeps the definition of "
             "the file it loads later and logs \"WARNING: Redefinition of resource with "
             "DEFNAME='i_R_Boots'\"; the item of whichever file loads first stops working"}}},
      },
      context);
}

// Two suits whose names differ only by blank and underscore write the same
// definitions: the server warns of the stone and the items, not of the
// functions, and the file it loads later wins.
TEST(CheckSuit, ClashWithAnotherSuitSaysWhichSetStopsWorking) {
  const std::string other =
      "[ITEMDEF i_Dark_Plate_helm]\n[FUNCTION Dark_Plate_linkSet]\n"
      "[FUNCTION Dark_Plate_DelinkSet]\n[ITEMDEF i_Dark_Plate_Give_Stone]\n[ITEMDEF 0140a]\n";
  // One load order and the words in which the findings state its outcome.
  struct Order {
    const char* title;
    bool other_first;
    const char* clause;
  };
  const Order orders[] = {
      {"the other file loads first", true,
       "; this script loads after sets/b.scp, so the set of sets/b.scp stops working"},
      {"the other file loads later", false,
       "; sets/b.scp loads after this script, so this set stops working"},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.title);
    ShardNames shard;
    if (order.other_first) shard.AddScript(other, "sets/b.scp");
    // Marks where the checked script stands among the others. Scripts added before this call load
    // earlier and those added after it load later, so adding the other script on one side or the
    // other sets the order.
    shard.MarkCheckedScript();
    if (!order.other_first) shard.AddScript(other, "sets/b.scp");
    CheckContext context;
    context.shard = &shard;
    SuitState suit = GoodSuit();
    suit.Edit1 = "Dark Plate";
    std::vector<std::string> messages;
    for (const Finding& finding : CheckSuit(suit, context)) messages.push_back(finding.message);
    // The link function, the delink function, the stone and the one item, in this order. The lines
    // below use these positions.
    ASSERT_EQ(messages.size(), 4u);
    const std::string clause = order.clause;
    const std::string set_end = "; give the suit another name, or remove the old definition";
    EXPECT_EQ(messages[0],
              "Dark_Plate_linkSet is already defined at sets/b.scp:2: the server takes the "
              "function of the file it loads later, without a word" +
                  clause + set_end);
    // Only the start is compared, up to the clause; the first message is compared whole and so
    // covers the ending.
    EXPECT_EQ(messages[1].rfind("Dark_Plate_DelinkSet is already defined at sets/b.scp:3: "
                                "the server takes the function of the file it loads later, "
                                "without a word" +
                                    clause,
                                0),
              0u)
        << messages[1];
    EXPECT_EQ(messages[2],
              "i_Dark_Plate_Give_Stone is already defined at sets/b.scp:4: the "
              "server keeps the definition of the file it loads later and logs "
              "\"WARNING: Redefinition of resource with "
              "DEFNAME='i_Dark_Plate_Give_Stone'\"" +
                  clause + set_end);
    // Items are reported with the same clause but with "item" in place of "set". The search
    // includes the blanks on both sides, so it does not hit the folder name sets/, and 5 is the
    // length of " set ".
    std::string item_clause = clause;
    item_clause.replace(item_clause.find(" set "), 5, " item ");
    EXPECT_EQ(messages[3].rfind("i_Dark_Plate_helm is already defined at sets/b.scp:1: the "
                                "server keeps the definition of the file it loads later and "
                                "logs \"WARNING: Redefinition of resource with "
                                "DEFNAME='i_Dark_Plate_helm'\"" +
                                    item_clause,
                                0),
              0u)
        << messages[3];
  }
}

// Names defined only in a script of the shard's folder that the server does
// not load: the server does not know them, and the finding names the file.
TEST(CheckSuit, NamesDefinedOnlyInAScriptTheServerDoesNotLoad) {
  ShardNames shard;
  shard.AddScript("[ITEMDEF i_loaded]\n[ITEMDEF 0140a]\n", "/srv/scripts/items/armour.scp");
  // Adds the names together with the file they stand in, but as names the server does not know.
  // i_loaded is in both scripts: being loaded from one place is enough, so its case expects no
  // finding.
  shard.AddUnloadedScript(
      "[ITEMDEF i_unloaded]\n[ITEMDEF 035e7]\n[TYPEDEF t_unloaded]\n"
      "[FUNCTION f_unloaded]\n[ITEMDEF i_loaded]\n",
      "items/not_complete/x.scp");
  CheckContext context;
  context.shard = &shard;
  using T = ItemTable;
  // The phrase the findings share. Each of them puts what the server does with the unknown name
  // around it.
  const std::string only =
      "defined only in items/not_complete/x.scp, which spheretables.scp "
      "does not load";
  ExpectFindings(
      {
          {"a name the server loads elsewhere too", {{T::kId, "i_loaded"}}, {}, {}},
          {"an item",
           {{T::kId, "i_unloaded"}},
           {},
           {OnCell(T::kId, "ID 'i_unloaded' is " + only +
                               ": the server logs \"Undefined symbol 'i_unloaded'\" and the "
                               "item falls back to a default graphic; list "
                               "items/not_complete/x.scp in spheretables.scp")}},
          {"a graphic",
           {{T::kId, "035e7"}},
           {},
           {OnCell(T::kId, "ID '035e7': [ITEMDEF 035e7] is " + only +
                               ": the server logs \"Setting unknown base ID=035e7\"")}},
          {"a type",
           {{T::kType, "t_unloaded"}},
           {},
           {OnCell(T::kType, "Type 't_unloaded' is " + only +
                                 ": the server logs \"Undefined symbol 't_unloaded'\"")}},
          {"a function and an item in the memos",
           {},
           [](SuitState& s) {
             // The finding on the first line still says that the server logs and skips it, and
             // adds the file as the reason. A name inside a line is reported at its own column,
             // 13.
             s.Memo3 = {"f_unloaded", "src.newitem i_unloaded"};
           },
           {{Place::kMemo3, 1, 1,
             "Wearing Full Set line starts with 'f_unloaded': the server logs \"Undefined keyword "
             "'f_unloaded'.\" and skips the line, as f_unloaded is " +
                 only},
            {Place::kMemo3, 2, 13, "Wearing Full Set line names 'i_unloaded', " + only}}},
      },
      context);
}

// A finding that quotes a shard's file says where the file's name stands,
// so that the window decodes it as a file name and the rest as script text.
TEST(CheckSuit, QuotedFileNameIsMarked) {
  ShardNames shard;
  // Two of the letters take two bytes each in UTF-8. Positions and sizes in file_names count
  // bytes, so a count of characters would cut the name at the wrong place.
  const std::string file = "scripts/K\xC3\xB6nigsr\xC3\xBCstung.scp";
  // The definition has the name GoodSuit makes for its item, which leads to a finding that quotes
  // the file.
  shard.AddScript("[ITEMDEF i_S_helm]\n", file);
  CheckContext context;
  context.shard = &shard;
  const std::vector<Finding> findings = CheckSuit(GoodSuit(), context);
  const auto quoting = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.message.find("already defined") != std::string::npos;
  });
  // The iterator is read on the next line, which is not allowed for the end of the list.
  ASSERT_NE(quoting, findings.end());
  const Finding& f = *quoting;
  // The file is named where it is defined, and again where the message
  // says which file loads first.
  ASSERT_GE(f.file_names.size(), 2u);
  for (const auto& [from, size] : f.file_names) {
    // Tested before substr, which throws if the position lies past the end and silently gives less
    // if only the size does.
    ASSERT_LE(from + size, f.message.size());
    EXPECT_EQ(f.message.substr(from, size), file);
  }
  // The first mark belongs to the first mention of the file, so the text before it is the fixed
  // start of the message.
  EXPECT_EQ(f.message.substr(0, f.file_names.front().first), "i_S_helm is already defined at ");
  // Findings that quote no file mark none.
  const std::vector<Finding> plain = CheckSuit(GoodSuit());
  for (const Finding& p : plain) EXPECT_TRUE(p.file_names.empty()) << p.message;
}

}  // namespace
}  // namespace setarmour
