// The shard's scripts as the server loads them, read by the checks and
// proven in the server: a folder that spheretables.scp comments out is never
// loaded, so a name defined only there is unknown to the server, and two
// suits that write the same definitions leave the later file's in use.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "checks/SuitCheck.h"
#include "files/ShardScripts.h"
#include "servertest/tests/ServerCase.h"
#include "testing/ExampleSuit.h"

namespace setarmour::servertest {
namespace {

namespace fs = std::filesystem;
using testing_support::SetRow;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Never write through a link into the shared pack.
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << bytes;
}

// The messages of the findings that hold `text`.
std::vector<std::string> Holding(const std::vector<Finding>& findings, const std::string& text) {
  std::vector<std::string> messages;
  for (const Finding& finding : findings) {
    if (finding.message.find(text) != std::string::npos) messages.push_back(finding.message);
  }
  return messages;
}

bool Logged(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string AllMessages(const std::vector<Finding>& findings) {
  std::string all;
  for (const Finding& finding : findings) all += "\n  " + finding.message;
  return all;
}

// A shard folder of the test's own, one folder listed and one commented
// out, as the pack comments out items/not_complete/: what the folder left
// out defines, the server does not know, and the checks say where it is.
TEST(Shard, ANameDefinedOnlyInAFolderTheListCommentsOut) {
  SphereWorld world = CaseWorld();
  const fs::path scripts = world.folder() / "scripts";
  Spit(scripts / "shardtest" / "loaded" / "a.scp",
       "[ITEMDEF i_setarmour_loaded]\nID=01412\nTYPE=t_armor\n"
       "[FUNCTION f_setarmour_loaded]\nserv.log T:loaded ran\n");
  Spit(scripts / "shardtest" / "unloaded" / "b.scp",
       "[ITEMDEF i_setarmour_unloaded]\nID=01412\n"
       "[FUNCTION f_setarmour_unloaded]\nserv.log T:unloaded ran\n");
  const std::string tables = Slurp(scripts / "spheretables.scp");
  const std::size_t custom = tables.find("//custom/\n");
  ASSERT_NE(custom, std::string::npos);
  Spit(scripts / "spheretables.scp", tables.substr(0, custom + 10) +
                                         "shardtest/loaded/\n//shardtest/unloaded/\n" +
                                         tables.substr(custom + 10));

  // A worn helm of a name the shard loads; carried pieces named from the
  // folder left out and by a graphic that only the pack's items/not_complete/
  // numbers.
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Probe";
  SetRow(suit, 1, {"helm", "i_setarmour_loaded", "t_armor", "Helm", "6"});
  SetRow(suit, 2, {"boots", "i_setarmour_unloaded", "t_normal", "Boots", ""});
  SetRow(suit, 3, {"gem", "035e7", "t_normal", "Gem", ""});
  suit.Memo3 = {"f_setarmour_loaded", "f_setarmour_unloaded", "serv.log T:set complete"};
  world.SetSuits({SuitFile(suit, "probe.scp")});

  const ShardScripts shard =
      ReadShardScripts(scripts.string(), (scripts / "suits" / "probe.scp").string());
  ASSERT_FALSE(shard.error);
  EXPECT_EQ(shard.tables, (scripts / "spheretables.scp").string());
  EXPECT_TRUE(shard.unreadable.empty()) << shard.unreadable.front().Message();
  CheckContext context;
  context.shard = &shard.names;
  const std::vector<Finding> findings = CheckSuit(suit, context);
  const std::string unloaded =
      "defined only in shardtest/unloaded/b.scp, which spheretables.scp does not load";
  const std::string not_complete =
      "defined only in items/not_complete/i_todoitems.scp, which spheretables.scp does not load";
  ASSERT_EQ(findings.size(), 3u) << AllMessages(findings);
  EXPECT_EQ(Holding(findings, "ID 'i_setarmour_unloaded' is " + unloaded +
                                  ": the server logs \"Undefined symbol 'i_setarmour_unloaded'\"")
                .size(),
            1u)
      << AllMessages(findings);
  EXPECT_EQ(Holding(findings, "[ITEMDEF 035e7] is " + not_complete +
                                  ": the server logs \"Setting unknown base ID=035e7\"")
                .size(),
            1u)
      << AllMessages(findings);
  EXPECT_EQ(Holding(findings,
                    "the server logs \"Undefined keyword 'f_setarmour_unloaded'.\" and "
                    "skips the line, as f_setarmour_unloaded is " +
                        unloaded)
                .size(),
            1u)
      << AllMessages(findings);

  const RunResult run = world.Run(
      NewCharacter(7) + GiveItem("i_Probe_boots", "boots") + GiveItem("i_Probe_gem", "gem") +
      GiveItem("i_Probe_helm", "helm") + "ref1.equip <serv.var.helm>\n" + NextTick());
  ASSERT_FALSE(run.timed_out);
  const std::vector<std::string> problems = SuitProblems(run.log);
  for (const char* text :
       {"Undefined symbol 'i_setarmour_unloaded'", "Setting unknown base ID=035e7",
        "Undefined keyword 'f_setarmour_unloaded'"}) {
    EXPECT_TRUE(Logged(problems, text)) << text << "\n" << LogText(problems);
  }
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{"loaded ran", "set complete", "end"}))
      << LogText(run.log);
}

// <def.NAME> reads an entry of a [DEFNAME] section: the pack's
// ShurikenMaxRange is 10; a name no such section holds, an item's name
// included, reads as nothing, without a word.
TEST(Shard, ADefinitionValueThatNoDefnameSectionHolds) {
  SphereWorld world = CaseWorld();
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Probe";
  SetRow(suit, 1, {"helm", "01412", "t_armor", "Helm", "6"});
  suit.Memo3 = {
      "serv.log T:<def.ShurikenMaxRange>,<def.setarmour_none>,<def0.setarmour_none>,"
      "<def.i_Probe_helm>"};
  world.SetSuits({SuitFile(suit, "probe.scp")});
  const fs::path scripts = world.folder() / "scripts";
  const ShardScripts shard =
      ReadShardScripts(scripts.string(), (scripts / "suits" / "probe.scp").string());
  CheckContext context;
  context.shard = &shard.names;
  const std::vector<Finding> findings = CheckSuit(suit, context);
  for (const char* read : {"<def.setarmour_none>", "<def0.setarmour_none>", "<def.i_Probe_helm>"}) {
    EXPECT_EQ(
        Holding(findings, std::string("holds '") + read + "', but no [DEFNAME] section").size(), 1u)
        << read << AllMessages(findings);
  }
  EXPECT_EQ(Holding(findings, "ShurikenMaxRange").size(), 0u) << AllMessages(findings);

  const RunResult run = world.Run(NewCharacter(7) + GiveItem("i_Probe_helm", "helm") +
                                  "ref1.equip <serv.var.helm>\n" + NextTick());
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(SuitProblems(run.log), std::vector<std::string>()) << LogText(run.log);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{"0A,,0,", "end"})) << LogText(run.log);
}

// A suit whose pieces log "NAME on" when the set completes.
SuitState Named(const std::string& name, const std::string& tag,
                std::initializer_list<std::initializer_list<const char*>> rows) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = name;
  int row = 1;
  for (const std::initializer_list<const char*>& cells : rows) SetRow(suit, row++, cells);
  suit.Memo3 = {"serv.log T:" + tag + " on"};
  suit.Memo4 = {"serv.log T:" + tag + " off"};
  return suit;
}

// "Dark Plate" and "Dark_Plate" write the same definitions; suits/ loads
// a.scp before b.scp. The server warns of the stone and the helm, not of
// the functions, and the later file's definitions are the ones in use:
// the earlier set, its chest and helm worn, never completes.
TEST(Shard, TwoSuitsWhoseNamesDifferOnlyByBlankAndUnderscore) {
  SphereWorld world = CaseWorld();
  const SuitState first = Named(
      "Dark Plate", "first",
      {{"helm", "01412", "t_armor", "Helm", "6"}, {"chest", "01415", "t_armor", "Chest", "13"}});
  const SuitState second =
      Named("Dark_Plate", "second",
            {{"helm", "01412", "t_armor", "Helm", "6"}, {"legs", "01411", "t_armor", "Legs", "4"}});
  world.SetSuits({SuitFile(first, "a.scp"), SuitFile(second, "b.scp")});
  const fs::path scripts = world.folder() / "scripts";
  const std::string a = (scripts / "suits" / "a.scp").string();
  const std::string b = (scripts / "suits" / "b.scp").string();

  struct Side {
    const SuitState& suit;
    std::string file;
    std::string clause;
  };
  const Side sides[] = {
      {first, a, "; " + b + " loads after this script, so this set stops working"},
      {second, b, "; this script loads after " + a + ", so the set of " + a + " stops working"},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.file);
    const ShardScripts shard = ReadShardScripts(scripts.string(), side.file);
    CheckContext context;
    context.shard = &shard.names;
    const std::vector<Finding> findings = CheckSuit(side.suit, context);
    EXPECT_EQ(Holding(findings,
                      "the server takes the function of the file it loads later, "
                      "without a word" +
                          side.clause)
                  .size(),
              4u)
        << AllMessages(findings);
    EXPECT_EQ(Holding(findings, "i_Dark_Plate_Give_Stone'\"" + side.clause).size(), 1u)
        << AllMessages(findings);
    EXPECT_EQ(Holding(findings, "Redefinition of resource with DEFNAME='i_Dark_Plate_helm'").size(),
              1u)
        << AllMessages(findings);
  }

  const RunResult run = world.Run(
      NewCharacter(7) + GiveItem("i_Dark_Plate_helm", "helm") +
      GiveItem("i_Dark_Plate_chest", "chest") + GiveItem("i_Dark_Plate_legs", "legs") +
      "ref1.equip <serv.var.helm>\nref1.equip <serv.var.chest>\n" + NextTick() +
      "serv.log T:set=<ref1.tag0.Dark_Plate_set>\nref1.equip <serv.var.legs>\n" + NextTick());
  ASSERT_FALSE(run.timed_out);
  const std::vector<std::string> problems = SuitProblems(run.log);
  EXPECT_TRUE(Logged(problems, "Redefinition of resource with DEFNAME='i_Dark_Plate_helm'"))
      << LogText(problems);
  EXPECT_TRUE(Logged(problems, "Redefinition of resource with DEFNAME='i_Dark_Plate_Give_Stone'"))
      << LogText(problems);
  EXPECT_FALSE(Logged(problems, "LinkSet") || Logged(problems, "linkSet") ||
               Logged(problems, "DelinkSet"))
      << LogText(problems);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{"set=0", "second on", "end"}))
      << LogText(run.log);
}

}  // namespace
}  // namespace setarmour::servertest
