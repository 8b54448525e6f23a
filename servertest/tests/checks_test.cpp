// The checks' findings proven in the server: each case's suit gives the
// finding the checks give, and the server does what the finding says: it
// logs the line the finding quotes, or reads the value as the finding says,
// without a word. A case without a finding loads clean and plays.

#include <functional>
#include <ostream>

#include "checks/SuitCheck.h"
#include "servertest/tests/ServerCase.h"
#include "toolkit/Fields.h"

namespace setarmour::servertest {
namespace {

struct Cell {
  int column;
  std::string value;
};

struct CheckCase {
  const char* title;
  std::vector<Cell> cells;                 // changes to the piece's row
  std::function<void(SuitState&)> change;  // other changes, or none
  const char* finding;                     // held by a finding's message; null: no finding
  const char* logged;                      // held by a line the server logs; null: nothing logged
  // A value read in the server once the character has put the piece on:
  // the piece is ref2, the character ref1. By default whether the set is
  // complete (the mark, "01").
  const char* probe = "<ref1.tag0.Probe_set>";
  const char* reads = "01";
  // The piece is handed out by the giver stone rather than made by the
  // driver, so that the suit's own script names it.
  bool by_stone = false;
  // Driver lines run after the piece is put on, before the probe.
  const char* then = nullptr;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.title; }

// One piece worn on layer 6, which gives no finding and completes the set.
SuitState ProbeSuit() {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Probe";
  suit.Edit4 = "Tests";
  const char* good[] = {"helm", "01412", "t_armor", "Helm", "6",   "5",
                        "200",  "30",    "",        "40",   "0481"};
  for (int c = 0; c < ItemTable::kColumns; ++c) suit.SG1.Cell(c, 1) = good[c];
  return suit;
}

using T = ItemTable;

const CheckCase kCases[] = {
    // Read as meant: no finding, and the set plays.
    {"a defined item's name as ID", {{T::kId, "i_helm_open"}}, {}, nullptr, nullptr},
    {"decimal ID", {{T::kId, "1409"}}, {}, nullptr, nullptr, "<ref2.id>", "0581"},
    {"type in capitals", {{T::kType, "T_Armor"}}, {}, nullptr, nullptr},
    {"carried", {{T::kLayer, ""}}, {}, nullptr, nullptr},
    {"tenths", {{T::kWeight, "1.5"}}, {}, nullptr, nullptr, "<ref2.weight>", "15"},
    {"hex colour", {{T::kColour, "0ABC"}}, {}, nullptr, nullptr, "<ref2.color>", "0ABC"},
    {"decimal colour", {{T::kColour, "481"}}, {}, nullptr, nullptr, "<ref2.color>", "01E1"},
    {"a BaseID starting with a digit", {{T::kBaseId, "1helm"}}, {}, nullptr, nullptr},
    // Description= is a key, read before the first trigger: nothing is
    // evaluated there.
    {"an expression in the name", {{T::kName, "Helm <b>Bold</b>"}}, {}, nullptr, nullptr},
    // The server reads the whole file, the stored inputs after "[EOF]"
    // too: the item's stored row makes the longest line, 4,095 characters.
    {"the longest line the server reads",
     {{T::kName, std::string(4044, 'n')}},
     {},
     nullptr,
     nullptr},
    // Misread with a word in the log.
    {"empty ID", {{T::kId, ""}}, {}, "ID is empty", "Setting unknown base ID"},
    {"hex letters only",
     {{T::kId, "eed"}},
     {},
     "ID 'eed' is read as a name",
     "Undefined symbol 'eed'"},
    // The server reads the number 0, as the finding says, but logs the
    // unknown graphic rather than the "Undefined symbol 'x10'" it quotes.
    {"0x is not hex",
     {{T::kId, "0x10"}},
     {},
     "ID '0x10' stops being hex",
     "Setting unknown base ID=00 for base type i_Probe_helm"},
    {"unknown type",
     {{T::kType, "t_armorr"}},
     {},
     "Type 't_armorr'",
     "Undefined symbol 't_armorr'"},
    {"hit points on t_normal",
     {{T::kType, "t_normal"}},
     {},
     "Hitpoints",
     "Hitpoints assigned for non-weapon"},
    {"no number as armour",
     {{T::kArmour, "lots"}},
     {},
     "Armour 'lots' is no number",
     "Undefined symbol 'lots'"},
    {"one BaseID twice",
     {},
     [](SuitState& s) {
       for (int c = 0; c < T::kColumns; ++c) s.SG1.Cell(c, 2) = s.SG1.Cell(c, 1);
     },
     "also on row 1",
     "Redefinition of resource with DEFNAME='i_Probe_helm'"},
    {"minus in a BaseID",
     {{T::kBaseId, "helm-1"}},
     {},
     "BaseID 'helm-1' holds '-'",
     "Undefined symbol 'i_Probe_helm' [Evaluated expression: 'i_Probe_helm-1']",
     "<ref1.restest 1 i_Probe_helm>",
     "0",
     true},
    // Misread without a word: the value the finding names.
    {"hex letter after a digit",
     {{T::kId, "140a"}},
     {},
     "ID '140a' starts with 1",
     nullptr,
     "<ref2.id>",
     "08C"},
    {"backpack layer",
     {{T::kLayer, "21"}},
     {},
     "Layer 21 is the backpack",
     nullptr,
     "<ref1.tag0.Probe_set>",
     "0"},
    {"two points in a weight",
     {{T::kWeight, "1.5.5"}},
     {},
     "Weight '1.5.5'",
     nullptr,
     "<ref2.weight>",
     "155"},
    {"weight wraps", {{T::kWeight, "6554"}}, {}, "Weight '6554'", nullptr, "<ref2.weight>", "4"},
    {"point in a value", {{T::kValue, "1.5"}}, {}, "Value '1.5'", nullptr, "<ref2.value>", "15"},
    {"value past 32 bits",
     {{T::kValue, "2147483648"}},
     {},
     "Value '2147483648'",
     nullptr,
     "<ref2.value>",
     "-2147483648"},
    {"armour wraps", {{T::kArmour, "65536"}}, {}, "Armour '65536'", nullptr, "<ref2.armor>", "0,0"},
    {"negative armour",
     {{T::kArmour, "-1"}},
     {},
     "Armour '-1'",
     nullptr,
     "<ref2.armor>",
     "65535,65535"},
    {"hit points wrap",
     {{T::kHitpoints, "70000"}},
     {},
     "Hitpoints '70000'",
     nullptr,
     "<ref2.hits>",
     "4464"},
    {"colour past 16 bits",
     {{T::kColour, "010000"}},
     {},
     "Colour '010000'",
     nullptr,
     "<ref2.color>",
     "00"},
    {"hex letter in a colour",
     {{T::kColour, "4b1"}},
     {},
     "Colour '4b1' starts with 4",
     nullptr,
     "<ref2.color>",
     "04"},
    {"percent in the name",
     {{T::kName, "50% Helm"}},
     {},
     "Name '50% Helm'",
     nullptr,
     "<ref2.name>",
     "50"},
    {"comment in the name",
     {{T::kName, "Axe // sharp"}},
     {},
     "Name 'Axe // sharp'",
     nullptr,
     "<ref2.name>",
     "Axe"},
    {"comment in a number",
     {{T::kValue, "12//3"}},
     {},
     "Value '12//3'",
     nullptr,
     "<ref2.value>",
     "12"},
    {"hex letters only, longer", {{T::kId, "fade"}}, {}, "ID 'fade'", "Undefined symbol 'fade'"},
    {"graphic 0", {{T::kId, "0"}}, {}, "ID '0' is outside", "Setting unknown base ID=00"},
    {"hit points on an empty type",
     {{T::kType, ""}},
     {},
     "Hitpoints",
     "Hitpoints assigned for non-weapon"},
    {"layer 00 reads 0",
     {{T::kLayer, "00"}},
     {},
     "Layer '00'",
     nullptr,
     "<ref1.tag0.Probe_set>",
     "0"},
    {"two digits after the point",
     {{T::kWeight, "1.25"}},
     {},
     "Weight '1.25'",
     nullptr,
     "<ref2.weight>",
     "125"},
    // The finding says the server drops what follows without a word; it
    // logs it.
    {"letters after a value",
     {{T::kValue, "48x"}},
     {},
     "Value '48x'",
     "Undefined symbol 'x'",
     "<ref2.value>",
     "48,0"},
    {"damage 0x",
     {{T::kDamage, "0x10"}},
     {},
     "Damage '0x10' stops being hex",
     nullptr,
     "<ref2.dam>",
     "0,0"},
    {"armour 0x reads 0 without a word",
     {{T::kArmour, "0x1e"}},
     {},
     "Armour '0x1e'",
     nullptr,
     "<ref2.armor>",
     "0,0"},
    {"layer 30 leaves the piece in the pack",
     {{T::kLayer, "30"}},
     {},
     "Layer 30",
     nullptr,
     "<eval <ref2.topobj.uid>==<ref1.uid>>,<ref1.tag0.Probe_set>",
     "1,0"},
    {"a line one character longer than the server reads",
     {{T::kName, std::string(4084, 'n')}},
     {},
     "longer than the 4095 the server reads",
     "uiFileCursorRemainingLegth == 0",
     "<ref1.tag0.Probe_set>",
     "0"},
    {"a line longer than the server reads",
     {{T::kName, std::string(5000, 'n')}},
     {},
     "longer than the 4095 the server reads",
     "uiFileCursorRemainingLegth == 0",
     "<ref1.tag0.Probe_set>",
     "0"},
    // A Category= line of 4095 characters loads whole, one more stops the
    // reading; so does a stored row's line after [EOF], which the server
    // reads too.
    {"the longest category the server reads",
     {},
     [](SuitState& s) { s.Edit3 = std::string(4086, 'c'); },
     nullptr,
     nullptr},
    {"a category one character longer",
     {},
     [](SuitState& s) { s.Edit3 = std::string(4087, 'c'); },
     "4096 characters, longer than the 4095",
     "uiFileCursorRemainingLegth == 0",
     "<ref1.tag0.Probe_set>",
     "0"},
    {"a stored row longer than the server reads",
     {{T::kName, std::string(4083, 'n')}},
     {},
     "stores row 1 as one line",
     "uiFileCursorRemainingLegth == 0",
     "<ref1.tag0.Probe_set>",
     "0"},
    {"layer 25 leaves the piece in the pack",
     {{T::kLayer, "25"}},
     {},
     "Layer 25",
     nullptr,
     "<eval <ref2.topobj.uid>==<ref1.uid>>,<ref1.tag0.Probe_set>",
     "1,0"},
    {"layer 82 leaves the piece in the pack",
     {{T::kLayer, "82"}},
     {},
     "Layer 82",
     nullptr,
     "<eval <ref2.topobj.uid>==<ref1.uid>>,<ref1.tag0.Probe_set>",
     "1,0"},
    {"layer 40 wears the piece out of sight",
     {{T::kLayer, "40"}},
     {},
     "Layer 40 is above the 24 layers a client shows",
     nullptr,
     "<eval <ref2.cont.uid>==<ref1.uid>>,<ref1.tag0.Probe_set>",
     "1,01"},
    {"a hex letter after a value",
     {{T::kValue, "140a"}},
     {},
     "Value '140a' is read as 140",
     "Deadlock detected while parsing",
     "<ref2.value>",
     "140,0"},
    {"letters after armour",
     {{T::kArmour, "48x"}},
     {},
     "Armour '48x' is read as 48",
     nullptr,
     "<ref2.armor>",
     "48,48"},
    // Memo lines, as the server runs them: the full-set lines when the set
    // completes, the @Equip lines before the link function's call.
    {"a misspelt verb",
     {},
     [](SuitState& s) { s.Memo3 = {"src.sysmesage hi"}; },
     "sysmesage",
     "Undefined keyword 'sysmesage'"},
    {"a function no script defines",
     {},
     [](SuitState& s) { s.Memo3 = {"f_no_such_function"}; },
     "f_no_such_function",
     "Undefined keyword 'f_no_such_function'"},
    {"an expression the server cannot resolve",
     {},
     [](SuitState& s) { s.Memo3 = {"src.sysmessage <src.setbonus>"}; },
     "setbonus",
     "Can't resolve <src.setbonus>"},
    // A carried piece heavier than the character, strength 100, can carry:
    // the stone drops it at the feet of a game master out of GM mode.
    {"a carried piece too heavy to carry",
     {{T::kLayer, ""}, {T::kWeight, "500"}},
     {},
     "is more than a character of strength 100 can carry (390 stones)",
     nullptr,
     "<ref1.isgm>,<ref1.restest 1 i_Probe_helm>,<ref1.tag0.Probe_set>",
     "0,0,0",
     true},
    {"a carried piece the character can carry",
     {{T::kLayer, ""}, {T::kWeight, "300"}},
     {},
     nullptr,
     nullptr,
     "<ref1.restest 1 i_Probe_helm>,<ref1.tag0.Probe_set>,<ref1.maxweight>",
     "1,01,3900",
     true},
    // The server's world importer knows STRENGTH as a key of other
    // programs' world files; no script resolves it.
    {"a word of other programs' world files",
     {},
     [](SuitState& s) { s.Memo3 = {"src.sysmessage <src.strength>"}; },
     "<src.strength>",
     "Can't resolve <src.strength>"},
    // A name of one kind of object read on the other: the set's functions
    // run on the character, the item's triggers on the item; SRC is the
    // character.
    {"a property of an item read on the character",
     {},
     [](SuitState& s) { s.Memo3 = {"src.sysmessage <src.reqstr>"}; },
     "the server knows REQSTR only on an item",
     "Can't resolve <src.reqstr>"},
    {"a property of an item read in the set's function",
     {},
     [](SuitState& s) { s.Memo4 = {"src.sysmessage <twohands>"}; },
     "the server knows TWOHANDS only on an item",
     "Can't resolve <twohands>",
     "<ref1.tag0.Probe_set>",
     "0",
     false,
     "ref1.unequip <ref2>"},
    {"a property of a character read in the item's trigger",
     {},
     [](SuitState& s) { s.Memo1 = {"src.sysmessage <modstr>"}; },
     "the server knows MODSTR only on a character",
     "Can't resolve <modstr>"},
    {"a property of a character read as the item is made",
     {},
     [](SuitState& s) { s.Memo5 = {"more2=<maxweight>"}; },
     "the server knows MAXWEIGHT only on a character",
     "Can't resolve <maxweight>"},
    {"each kind's own properties",
     {},
     [](SuitState& s) {
       s.Memo1 = {"src.sysmessage <more1h> <src.modstr> <reqstr>"};
       s.Memo3 = {"src.sysmessage <modstr> <src.maxweight>"};
     },
     nullptr,
     nullptr},
    // A first name the server does not know stops the reading of what
    // follows it.
    {"a misspelt tag reference",
     {},
     [](SuitState& s) { s.Memo3 = {"src.sysmessage <src.tago.worn>"}; },
     "<src.tago.worn>",
     "Can't resolve <src.tago.worn>"},
    // Left open, an IF whose condition is false swallows the rest of the
    // trigger; one that holds runs it.
    {"an IF left open before the link call",
     {},
     [](SuitState& s) { s.Memo1 = {"IF (<src.str> > 1000)"}; },
     "ENDIF",
     nullptr,
     "<ref1.tag0.Probe_set>",
     "0"},
    {"a memo line that ends the definition",
     {},
     [](SuitState& s) { s.Memo1 = {"[x]"}; },
     "@Equip line",
     "Unknown section 'x'",
     "<ref1.tag0.Probe_set>",
     "0"},
    // A closing word outside any block ends the trigger there, before the
    // link function's call; any closing word closes any block.
    {"a closing word outside any block",
     {},
     [](SuitState& s) { s.Memo1 = {"ENDIF"}; },
     "closes no block",
     nullptr,
     "<ref1.tag0.Probe_set>",
     "0"},
    // The same in the @UnEquip lines: taking the piece off leaves the set
    // on.
    {"a closing word before the check in the @UnEquip lines",
     {},
     [](SuitState& s) { s.Memo2 = {"ENDIF"}; },
     "so taking a piece off does not break the set",
     nullptr,
     "<ref1.findlayer(6)>,<ref1.tag0.Probe_set>",
     "0,01",
     false,
     "ref1.unequip <ref2>"},
    {"an IF closed by another closing word",
     {},
     [](SuitState& s) {
       s.Memo1 = {"IF (<src.str> > 1000)", "ENDFOR"};
     },
     nullptr,
     nullptr},
    {"an open BEGIN runs on", {}, [](SuitState& s) { s.Memo1 = {"BEGIN"}; }, nullptr, nullptr},
    // Triggers: one the item has not is taken without a word; one it has
    // already keeps the first, so Memo5's @Equip takes the item's own.
    {"a trigger no item has",
     {},
     [](SuitState& s) {
       s.Memo5 = {"on=@Clik", "say x"};
     },
     "a trigger no item has",
     nullptr},
    {"a trigger named twice",
     {},
     [](SuitState& s) { s.Memo5 = {"ON=@Equip"}; },
     "Duplicate trigger '@EQUIP' in 'i_Probe_helm'",
     "Duplicate trigger '@EQUIP' in 'i_Probe_helm'",
     "<ref1.tag0.Probe_set>",
     "0"},
    // Decimal digits after a leading 0 are read as hex.
    {"a layer with a leading zero",
     {{T::kLayer, "014"}},
     {},
     "Layer '014' starts with 0, so the server reads it as hex: 20, not 14",
     nullptr,
     "<ref2.layer>,<ref1.tag0.Probe_set>",
     "20,01"},
    {"a weight with a leading zero",
     {{T::kWeight, "010"}},
     {},
     "Weight '010' starts with 0, so the server reads it as hex: 16, not 10",
     nullptr,
     "<ref2.weight>",
     "160"},
    {"an armour with a leading zero",
     {{T::kArmour, "030"}},
     {},
     "Armour '030' starts with 0, so the server reads it as hex: 48, not 30",
     nullptr,
     "<ref2.armor>",
     "48,48"},
    // The dragging layer runs no @UnEquip: taken off, the piece leaves the
    // set on.
    {"layer 31 runs no unequip",
     {{T::kLayer, "31"}},
     {},
     "runs no @UnEquip when it leaves that layer",
     nullptr,
     "<eval <ref1.findlayer(31)>==<ref2>>,<ref1.tag0.Probe_set>",
     "0,01",
     false,
     "ref1.unequip <ref2>"},
    // A return ends the trigger before the check of the set.
    {"a return before the check",
     {},
     [](SuitState& s) { s.Memo1 = {"return 0"}; },
     "outside any block: the server ends the @Equip trigger there",
     nullptr,
     "<ref1.tag0.Probe_set>",
     "0"},
    // A trigger line ends the function: the full-set lines after it never
    // run.
    {"a trigger line in the full-set lines",
     {},
     [](SuitState& s) {
       s.Memo3 = {"ON=@Click", "src.tag.after=1"};
     },
     "is a trigger line: the server ends the link function there",
     nullptr,
     "<ref1.tag0.Probe_set>,<ref1.tag0.after>",
     "01,0"},
    // A loop left open in the @Equip lines is closed at the end of the
    // trigger: with one round the set completes.
    {"a loop left open before the check",
     {},
     [](SuitState& s) { s.Memo1 = {"FOR 1"}; },
     "the call runs once for each round of the loop",
     nullptr},
    {"a trigger in the @Equip lines",
     {},
     [](SuitState& s) { s.Memo1 = {"on=@Click"}; },
     "starts another trigger",
     nullptr,
     "<ref1.tag0.Probe_set>",
     "0"},
};

class CheckProven : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckProven, TheServerDoesWhatTheFindingSays) {
  const CheckCase& c = GetParam();
  SuitState suit = ProbeSuit();
  for (const Cell& cell : c.cells) suit.SG1.Cell(cell.column, 1) = cell.value;
  if (c.change) c.change(suit);

  std::string messages;
  bool found = false;
  for (const Finding& finding : CheckSuit(suit)) {
    messages += "\n  " + finding.message;
    found = found || (c.finding != nullptr && finding.message.find(c.finding) != std::string::npos);
  }
  if (c.finding != nullptr) {
    EXPECT_TRUE(found) << "no finding holds \"" << c.finding << "\":" << messages;
  } else {
    EXPECT_EQ(messages, "");
  }

  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(suit, "probe.scp")});
  const std::string base_id = StripChar(suit.SG1.Cell(T::kBaseId, 1), ' ');
  const std::string piece =
      c.by_stone
          ? std::string(
                "serv.newitem i_Probe_Give_Stone\nref2=<new.uid>\n"
                "ref1.bounce <ref2>\nref2.trysrc <ref1> trigger @DClick\n")
          : GiveItem("i_Probe_" + base_id, "piece") + "ref2=<serv.var.piece>\nref1.equip <ref2>\n";
  const std::string then = c.then != nullptr ? std::string(c.then) + "\n" + NextTick() : "";
  const RunResult run =
      world.Run(NewCharacter(7) + piece + NextTick() + then + "serv.log T:probe=" + c.probe + "\n");
  ASSERT_FALSE(run.timed_out);
  const std::vector<std::string> problems = SuitProblems(run.log);
  if (c.logged != nullptr) {
    bool logged = false;
    for (const std::string& line : problems)
      logged = logged || line.find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << "nothing logged holds \"" << c.logged << "\":\n" << LogText(problems);
  } else {
    EXPECT_EQ(problems, std::vector<std::string>()) << LogText(problems);
  }
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{std::string("probe=") + c.reads, "end"}))
      << LogText(run.log);
}

// A set effect on a base stat and on its modifier, played with a curse of
// 40 on that stat's modifier: first active when the set completes and lifted
// before it breaks, then active when it breaks only. (Strength 200 keeps the
// plate helm on under a curse of strength.) The base form gives the
// finding, and each round takes the curse's 40 from the base for good,
// without a word; the modifier form gives none and keeps the base exact.
struct StatCase {
  const char* stat;      // the stat as the memo writes it
  const char* modifier;  // its modifier
  const char* base;      // the server's name for the base alone
  bool base_written;     // the set effect writes `stat`, not `modifier`
};

void PrintTo(const StatCase& c, std::ostream* out) {
  *out << (c.base_written ? c.stat : c.modifier);
}

const StatCase kStatCases[] = {
    {"str", "modstr", "ostr", true},
    {"str", "modstr", "ostr", false},
    {"dex", "moddex", "odex", true},
    {"dex", "moddex", "odex", false},
    {"int", "modint", "oint", true},
    {"int", "modint", "oint", false},
    {"maxhits", "modmaxhits", "omaxhits", true},
    {"maxhits", "modmaxhits", "omaxhits", false},
    {"maxstam", "modmaxstam", "omaxstam", true},
    {"maxstam", "modmaxstam", "omaxstam", false},
    {"maxmana", "modmaxmana", "omaxmana", true},
    {"maxmana", "modmaxmana", "omaxmana", false},
};

class BaseStatProven : public ::testing::TestWithParam<StatCase> {};

TEST_P(BaseStatProven, ACurseStaysInTheBaseOnlyWhenTheSetWritesIt) {
  const StatCase& c = GetParam();
  const std::string written = c.base_written ? c.stat : c.modifier;
  SuitState suit = ProbeSuit();
  suit.Memo3 = {"src." + written + " += 5"};
  suit.Memo4 = {"src." + written + " -= 5"};

  std::vector<std::string> messages;
  for (const Finding& finding : CheckSuit(suit)) messages.push_back(finding.message);
  if (c.base_written) {
    const std::string quoted = "changes 'src." + std::string(c.stat) + "' with ";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find(quoted + "'+='"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("active when the set completes stays"), std::string::npos);
    EXPECT_NE(messages[1].find(quoted + "'-='"), std::string::npos) << messages[1];
    EXPECT_NE(messages[1].find("active when the set breaks stays"), std::string::npos);
    for (const std::string& message : messages) {
      EXPECT_NE(message.find("write 'src." + std::string(c.modifier)), std::string::npos)
          << message;
    }
  } else {
    EXPECT_EQ(messages, std::vector<std::string>());
  }

  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(suit, "probe.scp")});
  const std::string ref = std::string("ref1.") + c.modifier;
  const std::string probe = std::string("serv.log T:<ref1.") + c.base + "> <ref1." + c.stat + ">\n";
  const std::string curse = ref + " -= 40\n";
  const std::string lifted = ref + " += 40\n";
  // Each move lets the set's check run, at the server's next tick.
  const auto on = [] { return "ref1.equip <ref2>\n" + NextTick(); };
  const auto off = [] { return "ref1.unequip <ref2>\n" + NextTick(); };
  std::string driver = NewCharacter(7) + "ref1.str=200\nref1.dex=200\nref1.int=200\n" +
                       GiveItem("i_Probe_helm", "piece") + "ref2=<serv.var.piece>\n" + probe;
  driver += curse + probe + on() + lifted + off() + probe;  // the curse active when it completes
  driver += on() + curse + off() + lifted + probe;          // the curse active when it breaks
  const RunResult run = world.Run(driver);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(SuitProblems(run.log), std::vector<std::string>()) << LogText(run.log);
  // The stat reads with the curse; the base is 40 short after each round
  // when the set writes the stat.
  const std::vector<std::string> expected =
      c.base_written ? std::vector<std::string>{"200 200", "200 160", "160 160", "120 120", "end"}
                     : std::vector<std::string>{"200 200", "200 160", "200 200", "200 200", "end"};
  EXPECT_EQ(Trace(run.log), expected) << LogText(run.log);
}

// A name the server does not define, and the server's name the finding
// suggests for it: with the suggestion taken where the finding says the
// name stands, as the window takes it, the check finds nothing, and the
// server loads the suit without a word and the set completes.
struct SuggestionCase {
  const char* title;
  std::vector<Cell> cells;                 // changes to the piece's row
  std::function<void(SuitState&)> change;  // other changes, or none
  const char* suggested;                   // the first name suggested
};

void PrintTo(const SuggestionCase& c, std::ostream* out) { *out << c.title; }

const SuggestionCase kSuggestionCases[] = {
    {"a type", {{T::kType, " t_armr"}}, {}, "t_armor"},
    {"a verb", {}, [](SuitState& s) { s.Memo3 = {"src.sysmesage full"}; }, "sysmessage"},
    {"a property read", {}, [](SuitState& s) { s.Memo3 = {"src.tag.n=<src.nmae>"}; }, "name"},
    {"a trigger",
     {},
     [](SuitState& s) {
       s.Memo5 = {"on=@Clik", "src.tag.c=1"};
     },
     "@Click"},
};

// Puts `name` in place of the finding's word, in its cell or memo line.
void Take(SuitState& suit, const Finding& finding, const std::string& name) {
  const auto at = static_cast<std::size_t>(finding.word_column - 1);
  if (finding.place == Finding::Place::kGrid) {
    suit.SG1.Cell(finding.column - 1, finding.row).replace(at, finding.word.size(), name);
    return;
  }
  LineList* memos[] = {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
  const auto memo =
      static_cast<std::size_t>(finding.place) - static_cast<std::size_t>(Finding::Place::kMemo1);
  (*memos[memo])[static_cast<std::size_t>(finding.row - 1)].replace(at, finding.word.size(), name);
}

class SuggestionProven : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestionProven, TheSuggestedNameIsTheServers) {
  const SuggestionCase& c = GetParam();
  SuitState suit = ProbeSuit();
  for (const Cell& cell : c.cells) suit.SG1.Cell(cell.column, 1) = cell.value;
  if (c.change) c.change(suit);
  const std::vector<Finding> findings = CheckSuit(suit);
  ASSERT_EQ(findings.size(), 1u);
  ASSERT_FALSE(findings[0].suggestions.empty()) << findings[0].message;
  EXPECT_EQ(findings[0].suggestions.front(), c.suggested) << findings[0].message;
  Take(suit, findings[0], findings[0].suggestions.front());
  for (const Finding& finding : CheckSuit(suit)) ADD_FAILURE() << finding.message;

  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(suit, "probe.scp")});
  const RunResult run = world.Run(NewCharacter(7) + GiveItem("i_Probe_helm", "piece") +
                                  "ref2=<serv.var.piece>\nref1.equip <ref2>\n" + NextTick() +
                                  "serv.log T:probe=<ref1.tag0.Probe_set>\n");
  ASSERT_FALSE(run.timed_out);
  const std::vector<std::string> problems = SuitProblems(run.log);
  EXPECT_EQ(problems, std::vector<std::string>()) << LogText(problems);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{"probe=01", "end"})) << LogText(run.log);
}

INSTANTIATE_TEST_SUITE_P(Checks, SuggestionProven, ::testing::ValuesIn(kSuggestionCases),
                         [](const ::testing::TestParamInfo<SuggestionCase>& param) {
                           return PlainName(param.param.title);
                         });

INSTANTIATE_TEST_SUITE_P(Checks, BaseStatProven, ::testing::ValuesIn(kStatCases),
                         [](const ::testing::TestParamInfo<StatCase>& param) {
                           return std::string(param.param.base_written ? param.param.stat
                                                                       : param.param.modifier);
                         });

INSTANTIATE_TEST_SUITE_P(Checks, CheckProven, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& param) {
                           return PlainName(param.param.title);
                         });

}  // namespace
}  // namespace setarmour::servertest
