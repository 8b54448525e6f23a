#include "generator/Generator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "suit/SuitState.h"
#include "testing/ExampleSuit.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {
namespace {

using testing_support::DarkPlate;
using testing_support::ReadTestData;
using testing_support::SetRow;

// The lines of the script from its first item definition up to "[EOF]".
LineList ScriptPart(const SuitState& suit) {
  // Stopping at "[EOF]" keeps whatever follows it away from the index and prefix checks of the
  // tests. Without such a line, all lines come back.
  LineList lines = SplitLines(GenerateScript(suit));
  LineList script;
  for (const std::string& line : lines) {
    if (line == "[EOF]") break;
    script.push_back(line);
  }
  return script;
}

// Compares the entire text at once, so an intended change to the output, even in a blank or a line
// end, needs dark_plate.scp changed with it.
TEST(Generate, WorkedExampleMatchesGoldenFile) {
  EXPECT_EQ(GenerateScript(DarkPlate()), ReadTestData("dark_plate.scp"));
}

// The second run starts from a suit whose Edit2 and Memo6 the first has already filled, so equal
// results show that the output does not depend on them.
TEST(Generate, SetsPreviewAndStatusAndIsRepeatable) {
  SuitState suit = DarkPlate();
  ASSERT_TRUE(Generate(suit));
  EXPECT_EQ(suit.Edit2, "Done");
  const std::string first = suit.Memo6;
  ASSERT_TRUE(Generate(suit));
  EXPECT_EQ(suit.Memo6, first);
  EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
}

// Three ways for a row to be no item: "0", blanks alone, and "0" between blanks. A filled ID does
// not make it one. The failed run still writes its message to Edit2 but must leave Memo6 alone.
TEST(Generate, NoItemsKeepsPreview) {
  SuitState suit = MakeNewSuit();
  suit.Memo6 = "earlier text";
  SetRow(suit, 1, {"0", "eed"});
  SetRow(suit, 2, {"  ", "eed"});
  SetRow(suit, 3, {" 0 ", "eed"});
  EXPECT_FALSE(Generate(suit));
  EXPECT_EQ(suit.Edit2, "No Items Specified");
  EXPECT_EQ(suit.Memo6, "earlier text");
}

// The item stands on row 3 with empty rows before it, which must leave no trace. With an empty
// suit name the two underscores of "i__helm" meet. Name, ID and Type are written even when empty,
// while Layer to Colour are left out. The empty first line of Memo2 is kept, and the memo stands
// before the _PieceMoved call. Having no layer, the piece counts as carried and so gets the drop,
// pick-up and destroy triggers.
TEST(Generate, BareItemWritesOnlyFixedLines) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "";
  suit.Memo2 = {"", "x"};
  SetRow(suit, 3, {"helm"});
  const LineList expected = {
      "//********************************************",
      "//**       ",
      "//********************************************",
      "[ITEMDEF i__helm]",
      "Name=",
      "ID=",
      "Type=",
      "Category=VLM Set Items",
      "Subsection=",
      "Description=",
      "On=@Create",
      "     Attr=0b",
      "ON=@Equip",
      " _PieceMoved",
      "ON=@UnEquip",
      "",
      "x",
      " _PieceMoved",
      "ON=@DropOn_Ground",
      " _PieceMoved",
      "ON=@DropOn_Item",
      " _PieceMoved",
      "ON=@DropOn_Char",
      " _PieceMoved",
      "ON=@DropOn_Trade",
      " _PieceMoved",
      "ON=@PickUp_Ground",
      " _PieceMoved",
      "ON=@PickUp_Pack",
      " _PieceMoved",
      "ON=@Destroy",
      " _PieceMoved",
      "//********************************************",
  };
  const LineList script = ScriptPart(suit);
  // Must be an ASSERT: with a shorter script the iterator range below would run past the end.
  ASSERT_GE(script.size(), expected.size());
  EXPECT_EQ(LineList(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
}

TEST(Generate, ValueRulesPerColumn) {
  struct Case {
    const char* name;
    int column;
    const char* cell;
    const char* line;  // expected line, or nullptr when none is written
    // Matched from the very start of the line, so it has to include any indentation, as in "
    // Hitpoints=".
    const char* prefix;
  };
  // A "0" suppresses the line for Layer, Armour, Damage and Hitpoints but is written for Weight,
  // Value and Colour. The test is on the text, not the number, so a Layer of "00" stays. A comma
  // inside a cell acts as a column separator: ",t_armor" in the ID cell ends up in Type, and a run
  // of commas moves on by one column, not three.
  const Case cases[] = {
      {"weight zero is written", ItemTable::kWeight, "0", "Weight=0", "Weight="},
      {"layer zero is absent", ItemTable::kLayer, "0", nullptr, "Layer="},
      {"layer blanks removed", ItemTable::kLayer, " 0 ", nullptr, "Layer="},
      {"layer double zero kept", ItemTable::kLayer, "00", "Layer=00", "Layer="},
      {"value blanks removed", ItemTable::kValue, "12 34", "Value=1234", "Value="},
      {"value zero written", ItemTable::kValue, "0", "Value=0", "Value="},
      {"armour zero absent", ItemTable::kArmour, "0", nullptr, "Armor="},
      {"damage written", ItemTable::kDamage, "3", "Dam=3", "Dam="},
      {"damage zero absent", ItemTable::kDamage, "0", nullptr, "Dam="},
      {"hitpoints zero absent", ItemTable::kHitpoints, "0", nullptr, "    Hitpoints="},
      {"colour zero written", ItemTable::kColour, "0", "     Color=0", "     Color="},
      {"name keeps inner blanks", ItemTable::kName, "  Great  Helm ", "Name=Great  Helm", "Name="},
      {"name of blanks only", ItemTable::kName, "   ", "Name=", "Name="},
      {"id blanks removed throughout", ItemTable::kId, " 14 0 a ", "ID=140a", "ID="},
      {"a trailing comma adds no field", ItemTable::kId, "140a,", "ID=140a", "ID="},
      {"a leading comma moves the value on", ItemTable::kId, ",t_armor", "Type=t_armor", "Type="},
      {"commas in a row make no empty fields", ItemTable::kId, "140a,,,t_armor", "Type=t_armor",
       "Type="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SuitState suit = MakeNewSuit();
    // Without a BaseID the row would be no item and no line would be written for any case.
    suit.SG1.Cell(ItemTable::kBaseId, 1) = "helm";
    suit.SG1.Cell(c.column, 1) = c.cell;
    const LineList script = ScriptPart(suit);
    std::string found;
    for (const std::string& line : script) {
      // rfind with position 0 is a starts-with test. The first match is kept, and found stays
      // empty when the line is absent, which is what a null line expects.
      if (found.empty() && line.rfind(c.prefix, 0) == 0) found = line;
    }
    EXPECT_EQ(found, c.line ? c.line : "");
  }
}

// Blanks around the suit name are dropped. In the definition name inner blanks turn into
// underscores one for one, so two blanks give "Dark__Plate"; in the Name line an underscore turns
// into a blank instead. CheckBox1 is set so that the suit name goes before the piece's own name.
TEST(Generate, SuitNameForms) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "  Dark_Plate  ";
  suit.CheckBox1 = true;
  SetRow(suit, 1, {"helm", "", "", "Helm"});
  const LineList script = ScriptPart(suit);
  // Three comment lines come first, so the definition is at index 3 and its name at 4.
  EXPECT_EQ(script[3], "[ITEMDEF i_Dark_Plate_helm]");
  EXPECT_EQ(script[4], "Name=Dark Plate Helm");

  suit.Edit1 = " Dark  Plate ";
  const LineList spaced = ScriptPart(suit);
  EXPECT_EQ(spaced[3], "[ITEMDEF i_Dark__Plate_helm]");
}

// "Helm, Great" splits into Name and Layer and pushes the later cells one place on. The colour 481
// moves past the last column and is lost, so no Color line may appear.
TEST(Generate, CommaInCellShiftsLaterColumns) {
  SuitState suit = MakeNewSuit();
  SetRow(suit, 1, {"helm", "1", "t", "Helm, Great", "", "", "", "", "", "", "481"});
  const LineList script = ScriptPart(suit);
  EXPECT_EQ(script[4], "Name=Helm");
  EXPECT_EQ(script[7], "Layer=Great");
  for (const std::string& line : script) EXPECT_EQ(line.find("Color="), std::string::npos);
}

// The rows mix carried and worn pieces on purpose: the set functions must test worn pieces first
// and carried ones after, each group in row order, whereas the part that hands out the pieces
// keeps plain row order.
TEST(SetFunctions, OrderOfTestsAndConsumeLines) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "S";
  suit.CheckBox2 = true;
  suit.Memo3 = {"full"};
  suit.Memo4 = {"broken"};
  SetRow(suit, 1, {"ring"});                    // carried: no layer
  SetRow(suit, 3, {"helm", "", "", "", "6"});   // worn
  SetRow(suit, 4, {"token", "", "", "", "0"});  // carried: layer 0
  SetRow(suit, 5, {"boots", "", "", "", "3"});  // worn
  const std::string text = GenerateScript(suit);
  const std::size_t moved = text.find("[FUNCTION S_PieceMoved]\r\n");
  const std::size_t link = text.find("//***", moved);
  // Stands before the substr call, which would throw on npos and hide the cause of the failure.
  ASSERT_NE(moved, std::string::npos);
  EXPECT_EQ(text.substr(moved, link - moved),
            "[FUNCTION S_PieceMoved]\r\n"
            " IF (<topobj.ischar>)\r\n    topobj.timerfms 1, S_CheckSet\r\n EndIf\r\n"
            " IF (<src>) && (<src> != <topobj>)\r\n    src.timerfms 1, S_CheckSet\r\n EndIf\r\n"
            "[FUNCTION S_CheckSet]\r\n S_DelinkSet\r\n S_linkSet\r\n");
  const std::size_t link_head = text.find("[FUNCTION S_linkSet]\r\n");
  const std::size_t delink = text.find("//***", link_head);
  ASSERT_NE(link_head, std::string::npos);
  // The consume lines come after all the tests, so nothing is used up while a piece is missing.
  // The set's tag is written before the Memo3 line, and the first test returns at once when that
  // tag is already there.
  EXPECT_EQ(text.substr(link_head, delink - link_head),
            "[FUNCTION S_linkSet]\r\n"
            " IF (<src.tag0.S_set>)\r\n    Return 1\r\n EndIf\r\n"
            " IF !(<src.findlayer(6)>) || !(<src.findlayer(6).BaseID>==i_S_helm)\r\n"
            "    Return 1\r\n EndIf\r\n"
            " IF !(<src.findlayer(3)>) || !(<src.findlayer(3).BaseID>==i_S_boots)\r\n"
            "    Return 1\r\n EndIf\r\n"
            " IF !(<src.restest 1 i_S_ring>)\r\n    Return 1\r\n EndIf\r\n"
            " IF !(<src.restest 1 i_S_token>)\r\n    Return 1\r\n EndIf\r\n"
            " Src.Consume 1 i_S_ring\r\n Src.Consume 1 i_S_token\r\n"
            " src.tag.S_set=1\r\nfull\r\n");
  // The pieces the set uses up count only for completing it.
  const std::size_t delink_head = text.find("[FUNCTION S_DelinkSet]\r\n");
  const std::size_t stone = text.find("//***", delink_head);
  // A missing piece sets LOCAL.broken instead of returning, and the function leaves early when
  // none is missing. Ring and token are absent from the tests because CheckBox2 has them consumed.
  // The tag is cleared before the Memo4 line runs.
  EXPECT_EQ(text.substr(delink_head, stone - delink_head),
            "[FUNCTION S_DelinkSet]\r\n"
            " IF !(<src.tag0.S_set>)\r\n    Return 0\r\n EndIf\r\n"
            " LOCAL.broken=0\r\n"
            " IF !(<src.findlayer(6)>) || !(<src.findlayer(6).BaseID>==i_S_helm)\r\n"
            "    LOCAL.broken=1\r\n EndIf\r\n"
            " IF !(<src.findlayer(3)>) || !(<src.findlayer(3).BaseID>==i_S_boots)\r\n"
            "    LOCAL.broken=1\r\n EndIf\r\n"
            " IF !(<LOCAL.broken>)\r\n    Return 0\r\n EndIf\r\n"
            " src.tag.S_set=\r\n"
            "broken\r\n");
  // The lower-case "endif" followed directly by Src.Newitem finds the hand-out part; the set
  // functions write " EndIf".
  const std::size_t giver = text.find("endif\r\nSrc.Newitem");
  EXPECT_EQ(text.substr(giver, text.find("[EOF]") - giver),
            "endif\r\n"
            "Src.Newitem i_S_ring\r\nsrc.act.bounce\r\n"
            "Src.Newitem i_S_helm\r\nsrc.act.bounce\r\n"
            "Src.Newitem i_S_token\r\nsrc.act.bounce\r\n"
            "Src.Newitem i_S_boots\r\nsrc.act.bounce\r\n"
            "Return 1\r\n");

  suit.CheckBox2 = false;
  EXPECT_EQ(GenerateScript(suit).find("Src.Consume"), std::string::npos);
}

// Without consume lines, the carried pieces that are kept count for the set
// staying complete too; a worn piece has only its @Equip and @UnEquip.
TEST(SetFunctions, KeptCarriedPiecesAndWornPieces) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "S";
  suit.Memo3 = {"full"};
  suit.Memo4 = {"broken"};
  SetRow(suit, 1, {"ring"});
  SetRow(suit, 2, {"helm", "", "", "", "6"});
  const std::string text = GenerateScript(suit);
  EXPECT_NE(text.find("[FUNCTION S_linkSet]\r\n"
                      " IF (<src.tag0.S_set>)\r\n    Return 1\r\n EndIf\r\n"
                      " IF !(<src.findlayer(6)>) || !(<src.findlayer(6).BaseID>==i_S_helm)\r\n"
                      "    Return 1\r\n EndIf\r\n"
                      " IF !(<src.restest 1 i_S_ring>)\r\n    Return 1\r\n EndIf\r\n"
                      " src.tag.S_set=1\r\nfull\r\n//***"),
            std::string::npos);
  EXPECT_NE(text.find("[FUNCTION S_DelinkSet]\r\n"
                      " IF !(<src.tag0.S_set>)\r\n    Return 0\r\n EndIf\r\n"
                      " LOCAL.broken=0\r\n"
                      " IF !(<src.findlayer(6)>) || !(<src.findlayer(6).BaseID>==i_S_helm)\r\n"
                      "    LOCAL.broken=1\r\n EndIf\r\n"
                      " IF !(<src.restest 1 i_S_ring>)\r\n    LOCAL.broken=1\r\n EndIf\r\n"
                      " IF !(<LOCAL.broken>)\r\n    Return 0\r\n EndIf\r\n"
                      " src.tag.S_set=\r\nbroken\r\n//***"),
            std::string::npos);
  const std::size_t helm = text.find("[ITEMDEF i_S_helm]");
  const std::size_t helm_end = text.find("//***", helm);
  // Cut down to the helm's own definition, because the ring in the same script does have drop
  // triggers and would spoil the search for their absence.
  const std::string helm_def = text.substr(helm, helm_end - helm);
  EXPECT_NE(helm_def.find("ON=@Equip\r\n S_PieceMoved\r\nON=@UnEquip\r\n S_PieceMoved\r\n"),
            std::string::npos);
  EXPECT_EQ(helm_def.find("@DropOn_Ground"), std::string::npos);
}

// Extra triggers that a carried piece also needs for the set take the call
// of the check at their end, in place of a second trigger of that name; a
// worn piece writes the memo as it is.
TEST(SetFunctions, ExtraTriggersOfACarriedPieceTakeTheCheck) {
  // The memo holds three kinds of trigger: @Click, which the set does not need and which gets no
  // call; @dropon_ground, to be recognised despite its blanks and lower case; and @Destroy, which
  // ends the memo with no lines of its own. The call goes after the last line of a trigger, so
  // after "say y".
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "S";
  suit.Memo5 = {"on=@Click", "say x", " ON = @dropon_ground", "say y", "ON=@Destroy"};
  SetRow(suit, 1, {"ring"});
  SetRow(suit, 2, {"helm", "", "", "", "6"});
  const std::string text = GenerateScript(suit);
  const std::size_t ring = text.find("[ITEMDEF i_S_ring]");
  const std::string ring_def = text.substr(ring, text.find("//***", ring) - ring);
  EXPECT_NE(ring_def.find("     Attr=0b\r\non=@Click\r\nsay x\r\n ON = @dropon_ground\r\n"
                          "say y\r\n S_PieceMoved\r\nON=@Destroy\r\n S_PieceMoved\r\n"
                          "ON=@Equip\r\n"),
            std::string::npos)
      << ring_def;
  // The memo's own spelling differs from this one, so a hit would mean that a second trigger had
  // been written.
  EXPECT_EQ(ring_def.find("ON=@DropOn_Ground"), std::string::npos) << ring_def;
  // First and last position being equal means one occurrence; the check above has already shown
  // that there is one.
  EXPECT_EQ(ring_def.find("ON=@Destroy"), ring_def.rfind("ON=@Destroy")) << ring_def;
  EXPECT_NE(ring_def.find("ON=@DropOn_Item\r\n S_PieceMoved\r\n"), std::string::npos);
  const std::size_t helm = text.find("[ITEMDEF i_S_helm]");
  const std::string helm_def = text.substr(helm, text.find("//***", helm) - helm);
  // @Equip follows the memo's last line directly, so no call was added for the worn helm.
  EXPECT_NE(helm_def.find("say y\r\nON=@Destroy\r\nON=@Equip\r\n"), std::string::npos) << helm_def;
}

// Category, subsection and description are keys, so they stand before the
// first trigger, right after the last of Layer to Dam= that is written.
TEST(Generate, KeysBeforeTheFirstTrigger) {
  // Weight, Value and Armour are empty and leave no lines, so Dam follows Layer directly. Index 7
  // is the first line after three comment lines, the ITEMDEF line, Name, ID and Type.
  SuitState suit = MakeNewSuit();
  suit.Edit3 = "Cat";
  suit.Edit4 = "Sub";
  SetRow(suit, 1, {"helm", "0140a", "t_armor", "Helm", "6", "", "", "", "4"});
  const LineList script = ScriptPart(suit);
  const LineList expected = {"Layer=6",          "Dam=4",     "Category=Cat", "Subsection=Sub",
                             "Description=Helm", "On=@Create"};
  ASSERT_GE(script.size(), 7 + expected.size());
  EXPECT_EQ(LineList(script.begin() + 7,
                     script.begin() + 7 + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
}

// Sends the bytes 0x80 to 0xFF through an item name, a memo line and the suit name. They must come
// out unchanged, with neither conversion nor trimming at the ends, even where char is signed and
// they are negative.
TEST(Generate, HighBytesPassThrough) {
  SuitState suit = MakeNewSuit();
  std::string high;
  for (int c = 0x80; c <= 0xFF; ++c) high.push_back(static_cast<char>(c));
  suit.Edit1 = high;
  suit.Memo1 = {high};
  SetRow(suit, 1, {"helm", "", "", high.c_str()});
  const std::string text = GenerateScript(suit);
  EXPECT_NE(text.find("Name=" + high + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n" + high + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("Edit1=" + high + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace setarmour
