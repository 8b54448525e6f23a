// The findings from the client's tile data, proven in the server: the
// checks read the very tile table the server runs on, and the server does
// what each finding says once the character has put the piece on.

#include <ostream>

#include "checks/ClientCheck.h"
#include "checks/ShardIndex.h"
#include "checks/ShardNames.h"
#include "checks/SuitCheck.h"
#include "client/TileData.h"
#include "servertest/ClientFiles.h"
#include "servertest/tests/ServerCase.h"
#include "toolkit/Fields.h"

namespace setarmour::servertest {
namespace {

using T = ItemTable;

struct Cell {
  int column;
  std::string value;
};

struct ClientCase {
  const char* title;
  std::vector<Cell> cells;  // changes to the piece's row
  // The art's size for the checks; nothing for a folder without art.
  std::optional<std::size_t> art_items;
  const char* finding;  // held by a finding's message; null: no finding
  // A value read in the server once the character has put the piece on
  // (the piece is ref2, the character ref1), and what it reads.
  const char* probe;
  const char* reads;
  // The shard's own item definitions, loaded before the suit, that the
  // piece's ID may name; null: none.
  const char* shard = nullptr;
};

void PrintTo(const ClientCase& c, std::ostream* out) { *out << c.title; }

// One piece worn on layer 6 on a graphic that the pack does not define,
// with its weight written, which gives no finding and completes the set.
SuitState ProbeSuit() {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Probe";
  suit.Edit4 = "Tests";
  const char* good[] = {"helm", "018A1", "t_armor", "Helm", "6",   "5",
                        "200",  "30",    "",        "40",   "0481"};
  for (int c = 0; c < ItemTable::kColumns; ++c) suit.SG1.Cell(c, 1) = good[c];
  return suit;
}

const ClientCase kCases[] = {
    {"a wearable graphic on its own layer",
     {},
     std::nullopt,
     nullptr,
     "<ref2.layer>,<ref1.tag0.Probe_set>",
     "6,01"},
    {"a graphic the tile data does not mark as wearable",
     {{T::kId, "018A0"}},
     std::nullopt,
     "does not mark graphic 018A0 as wearable: the server still wears the piece on layer 6",
     "<eval <ref1.findlayer(6).uid>==<ref2.uid>>,<ref1.tag0.Probe_set>",
     "1,01"},
    {"a layer other than the tile data's",
     {{T::kLayer, "7"}},
     std::nullopt,
     "Layer 7 differs from layer 6 that the client's tile data gives graphic 018A1: the server "
     "wears the piece on layer 7",
     "<ref2.layer>,<eval <ref1.findlayer(7).uid>==<ref2.uid>>,<ref1.tag0.Probe_set>",
     "7,1,01"},
    {"an empty weight taken from the tile data",
     {{T::kWeight, ""}},
     std::nullopt,
     "Weight is empty: the server takes 9 stones from the client's tile data for graphic 018A1",
     "<ref2.weight>",
     "90"},
    {"an empty weight of a graphic that cannot be moved",
     {{T::kId, "018A2"}, {T::kWeight, ""}},
     std::nullopt,
     "Weight is empty: the client's tile data marks graphic 018A2 as not movable, for which the "
     "server takes 1 stone",
     "<ref2.weight>",
     "10"},
    {"an ID beyond the client's art",
     {},
     0x18a1,
     "ID 018A1 is beyond the client's art, which ends at 018A0: the server takes it without a word",
     "<ref2.id>,<ref1.tag0.Probe_set>",
     "018A1,01"},
    // An ID that names a definition of the shard: the server takes that
    // definition's graphic, and its tile record.
    {"a name whose graphic the tile data puts on another layer",
     {{T::kId, "i_probe_named"}, {T::kLayer, "7"}},
     std::nullopt,
     "Layer 7 differs from layer 6 that the client's tile data gives graphic 018A1 of "
     "i_probe_named: the server wears the piece on layer 7",
     "<ref2.id>,<ref2.layer>,<eval <ref1.findlayer(7).uid>==<ref2.uid>>,<ref1.tag0.Probe_set>",
     "018A1,7,1,01",
     "[ITEMDEF i_probe_named]\nID=018A1\n"},
    {"a name whose graphic the tile data does not mark as wearable",
     {{T::kId, "i_probe_flat"}},
     std::nullopt,
     "does not mark graphic 018A0 of i_probe_flat as wearable: the server still wears the piece "
     "on layer 6",
     "<ref2.id>,<eval <ref1.findlayer(6).uid>==<ref2.uid>>,<ref1.tag0.Probe_set>",
     "018A0,1,01",
     "[ITEMDEF i_probe_flat]\nID=018A0\n"},
    {"a name with an empty weight taken from its graphic's tile data",
     {{T::kId, "i_probe_named"}, {T::kWeight, ""}},
     std::nullopt,
     "Weight is empty: the server takes 9 stones from the client's tile data for graphic 018A1 "
     "of i_probe_named",
     "<ref2.weight>",
     "90",
     "[ITEMDEF i_probe_named]\nID=018A1\n"},
    {"a name whose definition gives the weight",
     {{T::kId, "i_probe_heavy"}, {T::kWeight, ""}},
     std::nullopt,
     nullptr,
     "<ref2.id>,<ref2.weight>",
     "018A1,30",
     "[ITEMDEF i_probe_named]\nID=018A1\nWEIGHT=3\n[ITEMDEF i_probe_heavy]\nID=i_probe_named\n"},
    {"a name whose graphic is beyond the client's art",
     {{T::kId, "i_probe_named"}},
     0x18a1,
     "ID i_probe_named, graphic 018A1, is beyond the client's art, which ends at 018A0",
     "<ref2.id>,<ref1.tag0.Probe_set>",
     "018A1,01",
     "[ITEMDEF i_probe_named]\nID=018A1\n"},
};

class ClientCheckProven : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientCheckProven, TheServerDoesWhatTheFindingSays) {
  const ClientCase& c = GetParam();
  SuitState suit = ProbeSuit();
  for (const Cell& cell : c.cells) suit.SG1.Cell(cell.column, 1) = cell.value;

  client::Parsed<client::TileData> tiles = client::ReadTileData(TileDataBytes());
  ASSERT_TRUE(tiles) << tiles.error;
  ClientFacts facts;
  facts.tiles = &*tiles.value;
  facts.art_items = c.art_items;
  CheckContext context;
  context.client = &facts;
  ShardNames names;
  ShardIndex index;
  std::vector<ScriptFile> scripts;
  if (c.shard != nullptr) {
    names.AddScript(c.shard, "probe_items.scp");
    index.AddScript(c.shard, "probe_items.scp");
    context.shard = &names;
    context.index = &index;
    scripts.push_back({"probe_items.scp", c.shard});
  }
  std::string messages;
  bool found = false;
  for (const Finding& finding : CheckSuit(suit, context)) {
    messages += "\n  " + finding.message;
    found = found || (c.finding != nullptr && finding.message.find(c.finding) != std::string::npos);
  }
  if (c.finding != nullptr) {
    EXPECT_TRUE(found) << "no finding holds \"" << c.finding << "\":" << messages;
  } else {
    EXPECT_EQ(messages, "");
  }

  SphereWorld world = CaseWorld();
  scripts.push_back(SuitFile(suit, "probe.scp"));
  world.SetSuits(scripts);
  const std::string base_id = StripChar(suit.SG1.Cell(T::kBaseId, 1), ' ');
  // A player, so that nothing a game master may do stands in for the rules.
  const RunResult run = world.Run(NewCharacter(1) + GiveItem("i_Probe_" + base_id, "piece") +
                                  "ref2=<serv.var.piece>\nref1.equip <ref2>\n" + NextTick() +
                                  "serv.log T:probe=" + c.probe + "\n");
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(SuitProblems(run.log), std::vector<std::string>()) << LogText(run.log);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{std::string("probe=") + c.reads, "end"}))
      << LogText(run.log);
}

INSTANTIATE_TEST_SUITE_P(ClientChecks, ClientCheckProven, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClientCase>& param) {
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
