// setarmour-cli prove against the real server, in a folder laid out like a
// shard administrator's: the server program, its sphere.ini, the script
// pack and client files. Each server line is mapped to the cell or memo
// line that caused it, the set's behaviour is reported as it was, the shard
// folder stays untouched, a server that hangs is ended at the time limit,
// and a folder that is no server's gives status 2.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli/tests/CliStreams.h"
#include "servertest/tests/ProofShard.h"
#include "servertest/tests/ServerCase.h"
#include "testing/ExampleSuit.h"
#include "toolkit/Fields.h"

namespace setarmour::servertest {
namespace {

namespace fs = std::filesystem;
using testing_support::RunWith;
using T = ItemTable;

// A folder for the running case, fresh, under the cases folder.
fs::path CaseFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("prove.") + info->name();
  for (char& c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'))
      c = '_';
  }
  const fs::path folder = fs::path(SETARMOUR_SPHERE_CASES) / name;
  if (fs::exists(folder)) {
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_directory()) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
      }
    }
  }
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every file and folder under `folder` with its size and time of change.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::ostringstream what;
    what << entry.last_write_time().time_since_epoch().count();
    if (entry.is_regular_file()) what << " " << entry.file_size();
    files[fs::relative(entry.path(), folder).string()] = what.str();
  }
  return files;
}

void SetWritable(const fs::path& folder, bool writable) {
  const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_symlink()) fs::permissions(entry.path(), write, change);
  }
  fs::permissions(folder, write, change);
}

// One worn piece, the helm on layer 6, whose full set adds 5 to strength.
SuitState ProbeSuit() {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Probe";
  suit.Edit4 = "Tests";
  suit.Memo3 = {"src.str += 5"};
  suit.Memo4 = {"src.str -= 5"};
  testing_support::SetRow(
      suit, 1, {"helm", "01412", "t_armor", "Helm", "6", "5", "200", "30", "", "40", "0481"});
  testing_support::SetRow(suit, 2, {"chest", "01415", "t_armor", "Chest", "13", "10"});
  return suit;
}

struct ProveCase {
  const char* title;
  std::function<void(SuitState&)> change;
  int status;
  // The first finding's line, after "probe.scp:", up to the server's words;
  // empty when none.
  const char* first;
  // Held by the first finding's line (the server's own words).
  const char* logged;
  // Held by the report of what the set did.
  const char* behaviour;
};

void PrintTo(const ProveCase& c, std::ostream* out) { *out << c.title; }

const char* const kRanRight = "Memo3 (the full set) ran once when the last piece went on.";

const ProveCase kProveCases[] = {
    {"a clean suit", {}, 0, "", "", kRanRight},
    {"empty ID", [](SuitState& s) { s.SG1.Cell(T::kId, 2) = ""; }, 1, "2:2: ID (script line ",
     "Setting unknown base ID", kRanRight},
    {"hex letters only as ID", [](SuitState& s) { s.SG1.Cell(T::kId, 1) = "eed"; }, 1,
     "1:2: ID (script line ", "Undefined symbol 'eed'", kRanRight},
    {"unknown type", [](SuitState& s) { s.SG1.Cell(T::kType, 2) = "t_armorr"; }, 1,
     "2:3: Type (script line ", "Undefined symbol 't_armorr'", kRanRight},
    {"hit points on t_normal", [](SuitState& s) { s.SG1.Cell(T::kType, 1) = "t_normal"; }, 1,
     "1:10: Hitpoints (script line ", "Hitpoints assigned for non-weapon", kRanRight},
    {"no number as armour", [](SuitState& s) { s.SG1.Cell(T::kArmour, 2) = "lots"; }, 1,
     "2:8: Armour (script line ", "Undefined symbol 'lots'", kRanRight},
    {"one BaseID twice", [](SuitState& s) { s.SG1.Cell(T::kBaseId, 2) = "helm"; }, 1,
     "2:1: BaseID (script line ", "Redefinition of resource with DEFNAME='i_Probe_helm'", ""},
    {"a misspelt verb in the full-set lines",
     [](SuitState& s) {
       s.Memo3 = {"src.str += 5", "src.sysmesage hi"};
     },
     1, "2:1: Memo3 line (script line ", "Undefined keyword 'sysmesage'", kRanRight},
    {"a function no script defines in the @Equip lines",
     [](SuitState& s) { s.Memo1 = {"f_no_such_function"}; }, 1, "1:1: Memo1 line (script line ",
     "Undefined keyword 'f_no_such_function'", kRanRight},
    {"an expression the server cannot resolve in the not-full-set lines",
     [](SuitState& s) {
       s.Memo4 = {"src.str -= 5", "src.sysmessage <src.setbonus>"};
     },
     1, "2:1: Memo4 line (script line ", "Can't resolve <src.setbonus>", kRanRight},
    {"a memo line that ends the definition", [](SuitState& s) { s.Memo1 = {"[x]"}; }, 1,
     "1:1: Memo1 line (script line ", "Unknown section 'x'",
     "Memo3 (the full set) ran 0 times when the last piece went on."},
    {"a trigger named twice in Memo5", [](SuitState& s) { s.Memo5 = {"ON=@Equip"}; },
     // The server names the item's own @Equip line, after Memo5's.
     1, "1:1: BaseID (script line 20)", "Duplicate trigger '@EQUIP'",
     "Memo3 (the full set) ran 0 times when the last piece went on."},
    {"a line longer than the server reads",
     [](SuitState& s) { s.SG1.Cell(T::kName, 1) = std::string(5000, 'n'); }, 1, "",
     "uiFileCursorRemainingLegth == 0", "The giver stone handed out 0 of 2 pieces."},
    // Without a word from the server: what the set did tells.
    {"an IF left open before the link call",
     [](SuitState& s) { s.Memo1 = {"IF (<src.str> > 1000)"}; }, 1, "", "",
     "Memo3 (the full set) ran 0 times when the last piece went on."},
    {"an effect the broken set does not undo", [](SuitState& s) { s.Memo4 = {}; }, 1, "", "",
     "The stats did not come back to where they were."},
    {"the backpack as a layer", [](SuitState& s) { s.SG1.Cell(T::kLayer, 2) = "21"; }, 1,
     "2:5: Layer: the server logged while the pieces were put on and taken off: ",
     "Undefined keyword 'ref1.equip'",
     "Memo3 (the full set) ran 0 times when the last piece went on."},
};

class ProveCases : public ::testing::TestWithParam<ProveCase> {};

std::vector<std::string> FindingLines(const std::string& out, const std::string& shown) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::string prefix = shown + ":";
    if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() && line[prefix.size()] >= '0' &&
        line[prefix.size()] <= '9') {
      lines.push_back(line.substr(prefix.size()));
    }
  }
  return lines;
}

TEST_P(ProveCases, ReportsWhatTheServerSaidAtItsCell) {
  const ProveCase& c = GetParam();
  const fs::path at = CaseFolder();
  const fs::path shard = ShardFolder(at);
  const ScratchParent scratch;
  const fs::path& tmp = scratch.folder();
  SuitState suit = ProbeSuit();
  if (c.change) c.change(suit);
  const fs::path input = at / "probe.scp";
  Write(input, GenerateScript(suit));
  const auto run = RunWith({"prove", "--server", shard.string(), input.string()});
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> findings = FindingLines(run.out, input.string());
  if (std::string(c.logged).empty()) {
    EXPECT_EQ(findings, std::vector<std::string>()) << run.out;
  } else {
    ASSERT_FALSE(findings.empty()) << run.out;
    EXPECT_EQ(findings[0].rfind(c.first, 0), 0u) << findings[0];
    EXPECT_NE(findings[0].find(c.logged), std::string::npos) << findings[0];
  }
  EXPECT_NE(run.out.find(c.behaviour), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("the server loaded and played it in "), std::string::npos) << run.out;
  // Nothing is left behind.
  EXPECT_TRUE(fs::is_empty(tmp));
}

INSTANTIATE_TEST_SUITE_P(Faults, ProveCases, ::testing::ValuesIn(kProveCases),
                         [](const ::testing::TestParamInfo<ProveCase>& param) {
                           std::string name = param.param.title;
                           for (char& ch : name) {
                             if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                   (ch >= '0' && ch <= '9'))) {
                               ch = '_';
                             }
                           }
                           return name;
                         });

// The examples as users open them: nothing said, the set as it should be.
// The worked example's token ID "eed" is logged at its cell.
TEST(Prove, TheExamplesAndTheWorkedExample) {
  const fs::path at = CaseFolder();
  const fs::path shard = ShardFolder(at);
  const ScratchParent scratch;
  for (const char* example : {"dark_plate.scp", "knight_plate.scp"}) {
    SCOPED_TRACE(example);
    const std::string input = (fs::path(SETARMOUR_EXAMPLES) / example).string();
    const auto run = RunWith({"prove", "--server", shard.string(), input});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(FindingLines(run.out, input), std::vector<std::string>()) << run.out;
    EXPECT_NE(run.out.find(kRanRight), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Memo4 (the set broken) ran once when the first piece came off."),
              std::string::npos)
        << run.out;
  }
  // Without an extension too: the server reads the listed name as NAME.scp.
  const fs::path worked = at / "dark_plate";
  fs::copy_file(fs::path(SETARMOUR_TESTDATA) / "dark_plate.scp", worked);
  const auto run = RunWith({"prove", "--server", shard.string(), worked.string()});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> findings = FindingLines(run.out, worked.string());
  ASSERT_EQ(findings.size(), 4u) << run.out;
  for (const std::string& line : findings) {
    EXPECT_EQ(line.rfind("2:2: ID (script line 30): the server logged while the giver stone", 0),
              0u)
        << line;
  }
}

// The shard's own file of the same name is left out of the scratch copy,
// and its folder's other files are still read.
TEST(Prove, TheShardsFileOfTheSameNameIsReplaced) {
  const fs::path at = CaseFolder();
  const fs::path shard = ShardFolder(at);
  const ScratchParent scratch;
  SuitState old = ProbeSuit();
  old.Memo3 = {"src.sysmessage the old set", "src.str += 5"};
  const fs::path custom = shard / "scripts" / "custom";
  fs::create_directories(custom);
  Write(custom / "probe.scp", GenerateScript(old));
  Write(custom / "other.scp", "[FUNCTION f_other]\nreturn 1\n");
  std::string tables = Slurp(shard / "scripts" / "spheretables.scp");
  fs::remove(shard / "scripts" / "spheretables.scp");
  tables.replace(tables.find("//custom/"), 9, "custom/");
  Write(shard / "scripts" / "spheretables.scp", tables);
  const fs::path input = at / "probe.scp";
  Write(input, GenerateScript(ProbeSuit()));
  const auto run = RunWith({"prove", "--server", shard.string(), input.string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("left out of the scratch copy, as this script replaces it: " +
                         (custom / "probe.scp").string()),
            std::string::npos)
      << run.out;
}

// A read-only shard folder stays as it was, and --keep keeps the scratch
// folder, with the scratch copy's own settings.
TEST(Prove, TheShardFolderStaysUntouched) {
  const fs::path at = CaseFolder();
  const fs::path shard = ShardFolder(at);
  const ScratchParent scratch;
  const fs::path& tmp = scratch.folder();
  // A script at the top of the script folder, which the server reads
  // without a list.
  proof_shard::Write(shard / "scripts" / "zz_top.scp", "[FUNCTION f_zz_top]\nreturn 1\n");
  const auto before = Snapshot(shard);
  SetWritable(shard, false);
  const std::string input = (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string();
  const auto run = RunWith({"prove", "--keep", "--server", shard.string(), input});
  SetWritable(shard, true);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Snapshot(shard), before);
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(tmp)) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(run.out.find("the scratch folder is kept: " + kept[0].string()), std::string::npos)
      << run.out;
  const std::string ini = Slurp(kept[0] / "sphere.ini");
  EXPECT_NE(ini.find("ServIP=127.0.0.2\n"), std::string::npos);
  EXPECT_NE(ini.find("Log=logs/\n"), std::string::npos);
  EXPECT_NE(ini.find("ScpFiles=" + (kept[0] / "scripts").string() + "/\n"), std::string::npos);
  EXPECT_EQ(ini.find("[SERVERS]"), std::string::npos);
  const std::string tables = Slurp(kept[0] / "scripts" / "spheretables.scp");
  EXPECT_NE(tables.find("\nshard/zz_top.scp\nsetarmour/setarmour_proof_driver.scp\n"
                        "setarmour/knight_plate.scp\n"),
            std::string::npos)
      << tables;
}

// True once the process `pid` is gone or ended (a zombie no one reaped
// yet), within a few seconds.
bool Ends(const std::string& pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
      return true;
    std::this_thread::yield();
  }
  return false;
}

// A server that never ends, and starts a process that never ends: both are
// ended at the time limit, and the proof says so with status 2.
TEST(Prove, AServerThatHangsIsEndedAtTheTimeLimit) {
  const fs::path at = CaseFolder();
  const fs::path shard = at / "hang";
  fs::create_directories(shard / "scripts");
  Write(shard / "sphere.ini", "[SPHERE]\nScpFiles=scripts/\n");
  Write(shard / "scripts" / "spheretables.scp", "[RESOURCES]\n");
  const fs::path pids = at / "pids";
  Write(shard / "SphereSvrHang", "#!/bin/sh\nsleep 600 &\necho $! > " + pids.string() +
                                     ".child\necho $$ > " + pids.string() + ".tmp\nmv " +
                                     pids.string() + ".tmp " + pids.string() +
                                     "\nexec sleep 600\n");
  fs::permissions(shard / "SphereSvrHang", fs::perms::owner_all);
  const ScratchParent scratch;
  const fs::path& tmp = scratch.folder();
  const auto start = std::chrono::steady_clock::now();
  const auto run = RunWith({"prove", "--time-limit", "2", "--server", shard.string(),
                            (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string()});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the server did not finish within 2 s and was ended"), std::string::npos)
      << run.err;
  ASSERT_TRUE(fs::exists(pids));
  std::string pid = Slurp(pids);
  std::string child = Slurp(pids.string() + ".child");
  pid = Trim(pid);
  child = Trim(child);
  EXPECT_TRUE(Ends(pid)) << pid;
  EXPECT_TRUE(Ends(child)) << child;
  EXPECT_TRUE(fs::is_empty(tmp));
}

// A server that stops on an error (here: no client files) gives status 2
// with the server's own words.
TEST(Prove, AServerThatStopsOnAnErrorGivesStatus2) {
  const fs::path at = CaseFolder();
  const fs::path shard = ShardFolder(at);
  fs::remove_all(shard / "mul");
  const ScratchParent scratch;
  const auto run = RunWith({"prove", "--time-limit", "60", "--server", shard.string(),
                            (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("the server stopped on an error: File 'multi.idx' not found"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::is_empty(scratch.folder()));
}

TEST(Prove, AFolderThatIsNoServersGivesStatus2) {
  const fs::path at = CaseFolder();
  fs::create_directories(at / "empty");
  fs::create_directories(at / "no_program");
  Write(at / "no_program" / "sphere.ini", "[SPHERE]\n");
  fs::create_directories(at / "no_tables" / "scripts");
  Write(at / "no_tables" / "sphere.ini", "[SPHERE]\n");
  Write(at / "no_tables" / "SphereSvrX64_nightly", "#!/bin/sh\n");
  fs::permissions(at / "no_tables" / "SphereSvrX64_nightly", fs::perms::owner_all);
  struct Case {
    fs::path folder;
    std::string said;
  };
  const Case cases[] = {
      {at / "missing", "is no folder"},
      {at / "empty", "holds no sphere.ini: it is no Sphere server's folder"},
      {at / "no_program", "holds no Sphere server program (a file named SphereSvr...)"},
      {at / "no_tables", (at / "no_tables" / "scripts" / "spheretables.scp").string() +
                             ": No such file or directory"},
  };
  const ScratchParent scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    const auto run = RunWith({"prove", "--server", c.folder.string(),
                              (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace setarmour::servertest
