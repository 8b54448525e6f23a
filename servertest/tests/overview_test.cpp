// The overview's armour total proven in the server: with every piece of a
// suit worn, the character's armour grows by what the overview says.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "checks/SetOverview.h"
#include "checks/SuitCheck.h"
#include "servertest/tests/ServerCase.h"
#include "suitfile/CompilerInfo.h"
#include "toolkit/Fields.h"

namespace setarmour::servertest {
namespace {

namespace fs = std::filesystem;
using T = ItemTable;

// The cells of one table row, held as the text that would be typed there; SuitOf copies them
// unchanged and uses base_id as the piece's name too.
struct Piece {
  const char* base_id;
  const char* id;
  const char* type;
  const char* layer;
  const char* armour;
};

// A non-empty `example` wins: SuitOf then reads that file and ignores `pieces`.
struct ArmourCase {
  std::string title;
  std::vector<Piece> pieces;  // empty: the suit of `example`
  fs::path example;
};

// GoogleTest finds this by argument-dependent lookup and shows the title in its messages instead
// of the raw bytes of the case.
void PrintTo(const ArmourCase& c, std::ostream* out) { *out << c.title; }

SuitState SuitOf(const ArmourCase& c) {
  if (!c.example.empty()) {
    // Binary mode passes the line endings to ReadSuit just as they are on disk.
    std::ifstream file(c.example, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    SuitState suit = ReadSuit(bytes);
    return suit;
  }
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Probe";
  // Pieces fill the rows from 1 in list order, so in the sword and shield case the shield lands in
  // row 2. Columns not set here keep what MakeNewSuit gave them.
  int row = 1;
  for (const Piece& piece : c.pieces) {
    suit.SG1.Cell(T::kBaseId, row) = piece.base_id;
    suit.SG1.Cell(T::kId, row) = piece.id;
    suit.SG1.Cell(T::kType, row) = piece.type;
    suit.SG1.Cell(T::kName, row) = piece.base_id;
    suit.SG1.Cell(T::kLayer, row) = piece.layer;
    suit.SG1.Cell(T::kArmour, row) = piece.armour;
    ++row;
  }
  return suit;
}

std::vector<ArmourCase> Cases() {
  std::vector<ArmourCase> cases = {
      {"a helm", {{"helm", "01412", "t_armor", "6", "30"}}, {}},
      {"plate on every region",
       {{"helm", "01412", "t_armor", "6", "30"},
        {"gorget", "01413", "t_armor", "10", "30"},
        {"chest", "01415", "t_armor", "13", "40"},
        {"arms", "01410", "t_armor", "19", "30"},
        {"gloves", "01414", "t_armor", "7", "30"},
        {"legs", "01411", "t_armor", "4", "35"}},
       {}},
      {"the best piece of a region",
       {{"chest", "01415", "t_armor", "13", "40"}, {"robe", "01f03", "t_clothing", "22", "10"}},
       {}},
      {"a shield in the hands",
       {{"sword", "013b9", "t_weapon_sword", "1", "5"}, {"shield", "01b76", "t_shield", "2", "20"}},
       {}},
      {"armour that counts for nothing",
       {{"ring", "0108a", "t_armor", "8", "50"},
        {"cloak", "01515", "t_clothing", "20", "40"},
        {"cap", "0140a", "t_normal", "6", "30"}},
       {}},
      {"a cape and shoes",
       {{"cape", "01515", "t_clothing", "20", "40"}, {"shoes", "0170f", "t_clothing", "3", "20"}},
       {}},
  };
  // With `pieces` left empty and the path set, these cases take their suit from the example file.
  for (const char* name : {"dark_plate.scp", "knight_plate.scp"}) {
    cases.push_back({std::string("example ") + name, {}, fs::path(SETARMOUR_EXAMPLES) / name});
  }
  return cases;
}

class ArmourProven : public ::testing::TestWithParam<ArmourCase> {};

TEST_P(ArmourProven, TheCharactersArmourGrowsByTheOverviewsTotal) {
  const ArmourCase& c = GetParam();
  const SuitState suit = SuitOf(c);
  const SetOverview overview = OverviewOf(suit, CheckSuit(suit));
  // Trimming comes first, since a space at either end would otherwise turn into an underscore.
  // With the name "Probe" the helm is asked for as i_Probe_helm.
  const std::string key = ReplaceChar(Trim(suit.Edit1), ' ', '_');

  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(suit, "probe.scp")});
  // The stats are set before ar0 is read, and ar0 before anything is equipped, so subtracting it
  // later leaves only what the pieces added.
  std::string driver = NewCharacter(7) + "ref1.str=200\nref1.dex=200\nserv.var.ar0=<ref1.ar>\n";
  int worn = 0;
  // Pieces the overview counts as not worn are still created, but not equipped. The row number in
  // the variable's name keeps the pieces apart.
  for (const OverviewPiece& piece : overview.pieces) {
    const std::string var = "piece" + std::to_string(piece.row);
    driver += GiveItem("i_" + key + "_" + piece.base_id, var);
    if (piece.worn) {
      driver += "ref1.equip <serv.var." + var + ">\n";
      ++worn;
    }
  }
  // Every worn piece is on, and the armour is the overview's over the
  // character's own.
  driver += "serv.log T:worn=<eval 0";
  // Each comparison adds 1 if the piece's container is the character, else 0, so two worn pieces
  // should give 0+1+1=2. The leading 0 keeps the expression valid when no piece is worn.
  for (const OverviewPiece& piece : overview.pieces) {
    if (piece.worn) {
      driver += "+(<uid.<serv.var.piece" + std::to_string(piece.row) + ">.cont.uid>==<ref1.uid>)";
    }
  }
  driver += ">\nserv.log T:armour=<eval <ref1.ar>-<serv.var.ar0>>\n";
  const RunResult run = world.Run(driver);
  ASSERT_FALSE(run.timed_out);
  // The worn count comes first, so a piece that failed to go on shows up separately from a wrong
  // armour sum.
  EXPECT_EQ(Trace(run.log),
            (std::vector<std::string>{"worn=" + std::to_string(worn),
                                      "armour=" + std::to_string(overview.armour_total), "end"}))
      << LogText(run.log);
}

INSTANTIATE_TEST_SUITE_P(Overview, ArmourProven, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ArmourCase>& param) {
                           // Test names may hold only letters, digits and underscores, so "a helm"
                           // becomes a_helm. Titles must still differ after this, because
                           // GoogleTest rejects duplicate names.
                           std::string name = param.param.title;
                           for (char& ch : name) {
                             if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                   (ch >= '0' && ch <= '9'))) {
                               ch = '_';
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace setarmour::servertest
