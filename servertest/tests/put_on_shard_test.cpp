// A script put on the shard as the window puts it, proven in the server: a
// script added to spheretables.scp while the server runs is not loaded by
// its resync, only at the next start, nor is a new script in a listed
// folder; a script the table loads already is read again by a resync once
// its file changes; a folder line loads the script, and a line of a second
// file of the same name loads nothing.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checks/TablesEntry.h"
#include "files/ShardPlacement.h"
#include "servertest/tests/ServerCase.h"

namespace setarmour::servertest {
namespace {

namespace fs = std::filesystem;

constexpr char kStone[] = "i_Knight_Plate_Give_Stone";
// A definition the changed script adds.
constexpr char kProbe[] = "i_setarmour_changed_probe";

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

std::string Example() { return Slurp(fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp"); }

// The example with one more definition before its [EOF].
std::string ChangedExample() {
  std::string script = Example();
  const std::size_t eof = script.find("[EOF]");
  return script.insert(eof, std::string("[ITEMDEF ") + kProbe + "]\r\nID=01412\r\n\r\n");
}

// Driver lines: an item of `defname` made, and its definition name traced
// as "NAME=BASEID" ("00" when the server does not know the name).
std::string Make(const std::string& defname) {
  return "serv.newitem " + defname + "\nserv.log T:" + defname + "=<new.baseid>\n";
}

// Driver lines: the server copies `from` over `to` (both from the world's
// folder) while it runs, in place of the window's save, then resyncs; the
// driver goes on in `next`, from a timer, once the resync is done, with
// ref1 the character again.
std::string CopyAndResync(const std::string& from, const std::string& to, const std::string& next) {
  return "serv.log T:copied=<syscmd /usr/bin/env cp " + from + " " + to +
         ">\n"
         "serv.resync\n"
         "ref1.timerfms 10, " +
         next + "\n[FUNCTION " + next + "]\nref1=<serv.var.setarmour_char>\n";
}

// The "Loading" lines of the server's log that name `file`.
std::vector<std::string> Loading(const RunResult& run, const std::string& file) {
  std::vector<std::string> lines;
  for (const std::string& line : run.log) {
    if (line.rfind("Loading ", 0) == 0 && line.find(file) != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

bool Logged(const RunResult& run, const std::string& line) {
  return std::find(run.log.begin(), run.log.end(), line) != run.log.end();
}

// Put on the shard while the server runs, as the window writes it: the
// script into custom/, its line after the table's last line. The resync
// sees the table changed and reads no new script; a start does. Once the
// table lists it, a change to the script is read by a resync.
TEST(PutOnShard, AListedScriptNeedsARestartAChangedOneAResync) {
  SphereWorld world = CaseWorld();
  world.SetSuits({});
  const fs::path scripts = world.folder() / "scripts";
  fs::create_directories(scripts / "custom");
  const ShardPlacement plan = PlanShardPlacement(scripts.string(), "custom/knight_plate.scp");
  ASSERT_FALSE(plan.error);
  ASSERT_EQ(plan.entry.kind, TablesEntry::Kind::kAdd) << plan.entry.reason;
  EXPECT_EQ(plan.entry.line, "custom/knight_plate.scp");
  // The table's bytes with the line, and the script, ready for the server
  // to copy into place while it runs.
  Spit(scripts / "spheretables.listed", plan.entry.bytes);
  Spit(scripts / "custom" / "knight_plate.new", Example());

  RunResult run =
      world.Run(NewCharacter(7) + Make(kStone) +
                CopyAndResync("scripts/custom/knight_plate.new", "scripts/custom/knight_plate.scp",
                              "f_setarmour_copied_script") +
                CopyAndResync("scripts/spheretables.listed", "scripts/spheretables.scp",
                              "f_setarmour_after_resync") +
                Make(kStone));
  ASSERT_FALSE(run.timed_out);
  EXPECT_TRUE(Logged(run, "WARNING:Resource 'scripts/spheretables.scp' changed, resync."))
      << LogText(run.log);
  EXPECT_TRUE(Logged(run, "Resync complete!")) << LogText(run.log);
  EXPECT_EQ(Loading(run, "knight_plate"), std::vector<std::string>{}) << LogText(run.log);
  EXPECT_EQ(Trace(run.log),
            (std::vector<std::string>{std::string(kStone) + "=00", "copied=00", "copied=00",
                                      std::string(kStone) + "=00", "end"}))
      << LogText(run.log);
  EXPECT_EQ(Slurp(scripts / "spheretables.scp"), plan.entry.bytes);

  // Started again, the server loads it.
  Spit(scripts / "custom" / "knight_plate.new", ChangedExample());
  run = world.Run(NewCharacter(7) + Make(kStone) + Make(kProbe) +
                  CopyAndResync("scripts/custom/knight_plate.new",
                                "scripts/custom/knight_plate.scp", "f_setarmour_after_change") +
                  Make(kProbe));
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(Loading(run, "knight_plate"),
            std::vector<std::string>{"Loading scripts/custom/knight_plate.scp"})
      << LogText(run.log);
  // A listed script that changes is read again by the resync.
  EXPECT_TRUE(Logged(run, "WARNING:Resource 'scripts/custom/knight_plate.scp' changed, resync."))
      << LogText(run.log);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{std::string(kStone) + "=" + kStone,
                                                      std::string(kProbe) + "=00", "copied=00",
                                                      std::string(kProbe) + "=" + kProbe, "end"}))
      << LogText(run.log);
}

// A new script in a folder the table lists is not loaded by a resync
// either, only at the next start.
TEST(PutOnShard, ANewScriptInAListedFolderNeedsARestart) {
  SphereWorld world = CaseWorld();
  world.SetSuits({});
  const fs::path scripts = world.folder() / "scripts";
  const std::string tables = Slurp(scripts / "spheretables.scp");
  const std::size_t suits = tables.find("suits/\n");
  ASSERT_NE(suits, std::string::npos);
  Spit(scripts / "spheretables.scp",
       tables.substr(0, suits + 7) + "custom/\n" + tables.substr(suits + 7));
  Spit(scripts / "knight_plate.new", Example());
  fs::create_directories(scripts / "custom");
  const ShardPlacement plan = PlanShardPlacement(scripts.string(), "custom/knight_plate.scp");
  EXPECT_EQ(plan.entry.kind, TablesEntry::Kind::kListed) << plan.entry.reason;

  RunResult run =
      world.Run(NewCharacter(7) +
                CopyAndResync("scripts/knight_plate.new", "scripts/custom/knight_plate.scp",
                              "f_setarmour_after_resync") +
                Make(kStone));
  ASSERT_FALSE(run.timed_out);
  EXPECT_TRUE(Logged(run, "Resync complete!")) << LogText(run.log);
  EXPECT_EQ(Loading(run, "knight_plate"), std::vector<std::string>{}) << LogText(run.log);
  EXPECT_EQ(Trace(run.log),
            (std::vector<std::string>{"copied=00", std::string(kStone) + "=00", "end"}))
      << LogText(run.log);

  run = world.Run(NewCharacter(7) + Make(kStone));
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(Loading(run, "knight_plate"),
            std::vector<std::string>{"Loading scripts/custom/knight_plate.scp"})
      << LogText(run.log);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{std::string(kStone) + "=" + kStone, "end"}))
      << LogText(run.log);
}

// The forms the table's lines take, as TablesEntryFor reads them: a line
// naming the script's folder loads it, and so does the script's name
// without ".scp"; a file of the same name listed before keeps the server
// from loading the script at all.
TEST(PutOnShard, TheLinesThatLoadAScriptAndTheOneThatKeepsItOut) {
  struct Case {
    const char* what;
    const char* lines;  // after the table's last line
    TablesEntry::Kind kind;
    const char* loaded;  // the file the server loads under that name
  };
  const Case cases[] = {
      {"the folder", "custom/\n", TablesEntry::Kind::kListed, "scripts/custom/knight_plate.scp"},
      {"no .scp", "custom/knight_plate\n", TablesEntry::Kind::kListed,
       "scripts/custom/knight_plate.scp"},
      {"another file of its name first", "other/knight_plate.scp\ncustom/knight_plate.scp\n",
       TablesEntry::Kind::kRefused, "scripts/other/knight_plate.scp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SphereWorld world = CaseWorld();
    world.SetSuits({});
    const fs::path scripts = world.folder() / "scripts";
    Spit(scripts / "custom" / "knight_plate.scp", Example());
    // The other file defines the probe alone.
    Spit(scripts / "other" / "knight_plate.scp",
         std::string("[ITEMDEF ") + kProbe + "]\nID=01412\n\n[EOF]\n");
    const std::string tables = Slurp(scripts / "spheretables.scp");
    const std::size_t suits = tables.find("suits/\n");
    ASSERT_NE(suits, std::string::npos);
    Spit(scripts / "spheretables.scp",
         tables.substr(0, suits + 7) + c.lines + tables.substr(suits + 7));
    const ShardPlacement plan = PlanShardPlacement(scripts.string(), "custom/knight_plate.scp");
    EXPECT_EQ(plan.entry.kind, c.kind) << plan.entry.reason;

    const RunResult run = world.Run(NewCharacter(7) + Make(kStone) + Make(kProbe));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(Loading(run, "knight_plate"),
              std::vector<std::string>{std::string("Loading ") + c.loaded})
        << LogText(run.log);
    const bool ours = c.kind == TablesEntry::Kind::kListed;
    EXPECT_EQ(Trace(run.log),
              (std::vector<std::string>{std::string(kStone) + "=" + (ours ? kStone : "00"),
                                        std::string(kProbe) + "=" + (ours ? "00" : kProbe), "end"}))
        << LogText(run.log);
  }
}

}  // namespace
}  // namespace setarmour::servertest
