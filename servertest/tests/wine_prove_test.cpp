// setarmour-cli prove with the Windows server under wine, in a folder laid
// out like a shard administrator's (wine-server-tests.sh makes it): the
// examples prove clean, faults of several classes are mapped to their cell
// or memo line with the server's words, a server that hangs is ended with
// what it started at the time limit, and a folder that is no server's
// gives status 2. The pure parts of the proof are the Linux tests'.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/tests/CliStreams.h"
#include "generator/Generator.h"
#include "servertest/ClientFiles.h"
#include "servertest/tests/WineScratch.h"
#include "suit/SuitState.h"
#include "testing/ExampleSuit.h"

namespace setarmour::servertest {
namespace {

namespace fs = std::filesystem;
using testing_support::RunWith;
using T = ItemTable;

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The shard's client files, written once for the run.
const fs::path& Shard() {
  static const fs::path shard = [] {
    const fs::path folder = fs::absolute(fs::path(SETARMOUR_WINE_SHARD));
    EXPECT_TRUE(WriteClientFiles(folder / "mul"));
    return folder;
  }();
  return shard;
}

// A fresh folder for the running case.
fs::path CaseFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  }
  const fs::path folder = fs::path(SETARMOUR_WINE_CASES) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// One worn piece, the helm on layer 6, whose full set adds 5 to strength,
// and a chest piece on layer 13.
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

// The findings of `out` about the input `shown`, each after "INPUT:".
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

const char* const kRanRight = "Memo3 (the full set) ran once when the last piece went on.";

struct ProveCase {
  const char* title;
  std::function<void(SuitState&)> change;
  int status;
  const char* first;      // the first finding's start, after "probe.scp:"
  const char* logged;     // held by the first finding (the server's words)
  const char* behaviour;  // held by the report of what the set did
};

const ProveCase kProveCases[] = {
    {"a clean suit", {}, 0, "", "", kRanRight},
    {"empty ID", [](SuitState& s) { s.SG1.Cell(T::kId, 2) = ""; }, 1, "2:2: ID (script line ",
     "Setting unknown base ID", kRanRight},
    {"unknown type", [](SuitState& s) { s.SG1.Cell(T::kType, 2) = "t_armorr"; }, 1,
     "2:3: Type (script line ", "Undefined symbol 't_armorr'", kRanRight},
    {"a misspelt verb in the full-set lines",
     [](SuitState& s) {
       s.Memo3 = {"src.str += 5", "src.sysmesage hi"};
     },
     1, "2:1: Memo3 line (script line ", "Undefined keyword 'sysmesage'", kRanRight},
    {"a line longer than the server reads",
     [](SuitState& s) { s.SG1.Cell(T::kName, 1) = std::string(5000, 'n'); }, 1, "",
     "uiFileCursorRemainingLegth == 0", "The giver stone handed out 0 of 2 pieces."},
    {"an IF left open before the link call",
     [](SuitState& s) { s.Memo1 = {"IF (<src.str> > 1000)"}; }, 1, "", "",
     "Memo3 (the full set) ran 0 times when the last piece went on."},
    {"an effect the broken set does not undo", [](SuitState& s) { s.Memo4 = {}; }, 1, "", "",
     "The stats did not come back to where they were."},
};

TEST(WineProve, FaultsAreReportedAtTheirCell) {
  const fs::path at = CaseFolder();
  const ScratchParent scratch(at.filename().string());
  for (const ProveCase& c : kProveCases) {
    SCOPED_TRACE(c.title);
    SuitState suit = ProbeSuit();
    if (c.change) c.change(suit);
    const fs::path input = at / "probe.scp";
    Write(input, GenerateScript(suit));
    const auto run = RunWith({"prove", "--server", Shard().string(), input.string()});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> findings = FindingLines(run.out, input.string());
    if (std::string(c.logged).empty()) {
      EXPECT_EQ(findings, std::vector<std::string>()) << run.out;
    } else if (findings.empty()) {
      ADD_FAILURE() << run.out;
    } else {
      EXPECT_EQ(findings[0].rfind(c.first, 0), 0u) << findings[0];
      EXPECT_NE(findings[0].find(c.logged), std::string::npos) << findings[0];
    }
    EXPECT_NE(run.out.find(c.behaviour), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the server loaded and played it in "), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(scratch.folder()));
  }
}

// The examples as users open them: nothing said, the set as it should be.
TEST(WineProve, TheExamples) {
  const fs::path at = CaseFolder();
  const ScratchParent scratch(at.filename().string());
  for (const char* example : {"dark_plate.scp", "knight_plate.scp"}) {
    SCOPED_TRACE(example);
    const std::string input = (fs::path(SETARMOUR_EXAMPLES) / example).string();
    const auto run = RunWith({"prove", "--server", Shard().string(), input});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(FindingLines(run.out, input), std::vector<std::string>()) << run.out;
    EXPECT_NE(run.out.find(kRanRight), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Memo4 (the set broken) ran once when the first piece came off."),
              std::string::npos)
        << run.out;
  }
}

// --keep keeps the scratch folder: its settings name the scratch folder's
// scripts, the shard's client files and loopback only.
TEST(WineProve, TheScratchCopyNamesTheShardsFolders) {
  const fs::path at = CaseFolder();
  const ScratchParent scratch(at.filename().string());
  const std::string input = (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string();
  const auto run = RunWith({"prove", "--keep", "--server", Shard().string(), input});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(scratch.folder())) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  const std::string ini = Slurp(kept[0] / "sphere.ini");
  EXPECT_NE(ini.find("ServIP=127.0.0.2\n"), std::string::npos);
  EXPECT_NE(ini.find("ScpFiles=" + (kept[0] / "scripts").string() + "\\\n"), std::string::npos)
      << ini;
  EXPECT_NE(ini.find("MulFiles=" + (Shard() / "mul").string()), std::string::npos) << ini;
  const std::string tables = Slurp(kept[0] / "scripts" / "spheretables.scp");
  EXPECT_NE(tables.find("\n" + (Shard() / "scripts").string()), std::string::npos) << tables;
}

// True once the process `pid` has ended, within a few seconds.
bool Ends(unsigned long pid) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return true;
  const bool ended = WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// A server that never ends, and starts a process that never ends: both are
// ended at the time limit, and the proof says so with status 2.
TEST(WineProve, AServerThatHangsIsEndedAtTheTimeLimit) {
  const fs::path at = CaseFolder();
  const fs::path shard = at / "hang";
  fs::create_directories(shard / "scripts");
  Write(shard / "sphere.ini", "[SPHERE]\nScpFiles=scripts/\n");
  Write(shard / "scripts" / "spheretables.scp", "[RESOURCES]\n");
  fs::copy_file(SETARMOUR_HANG_SERVER, shard / "SphereSvrHang.exe");
  const fs::path pids = at / "pids";
  SetEnvironmentVariableW(L"SETARMOUR_HANG_PIDS", pids.wstring().c_str());
  const ScratchParent scratch(at.filename().string());
  const auto run = RunWith({"prove", "--time-limit", "3", "--server", shard.string(),
                            (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string()});
  SetEnvironmentVariableW(L"SETARMOUR_HANG_PIDS", nullptr);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the server did not finish within 3 s and was ended"), std::string::npos)
      << run.err;
  ASSERT_TRUE(fs::exists(pids));
  unsigned long pid = 0;
  unsigned long child = 0;
  std::istringstream(Slurp(pids)) >> pid >> child;
  ASSERT_NE(pid, 0u);
  ASSERT_NE(child, 0u);
  EXPECT_TRUE(Ends(pid));
  EXPECT_TRUE(Ends(child));
  EXPECT_TRUE(fs::is_empty(scratch.folder()));
}

// A server that stops on an error shows a box and waits for someone to
// close it: it is ended as soon as its log says it stopped, and the proof
// says why with status 2.
TEST(WineProve, AServerThatStopsOnAnErrorIsEndedAtOnce) {
  const fs::path at = CaseFolder();
  const fs::path shard = at / "no_client_files";
  fs::create_directories(shard);
  // The shard's program and settings, its scripts where they are.
  for (const auto& entry : fs::directory_iterator(Shard())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), shard / entry.path().filename());
  }
  std::string ini = Slurp(shard / "sphere.ini");
  const std::string scripts = "\nScpFiles=scripts/";
  ASSERT_NE(ini.find(scripts), std::string::npos);
  ini.replace(ini.find(scripts), scripts.size(),
              "\nScpFiles=" + (Shard() / "scripts").string() + "\\");
  Write(shard / "sphere.ini", ini);
  const ScratchParent scratch(at.filename().string());
  const auto run = RunWith({"prove", "--time-limit", "60", "--server", shard.string(),
                            (fs::path(SETARMOUR_EXAMPLES) / "knight_plate.scp").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("the server stopped on an error: File 'multi.idx' not found"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::is_empty(scratch.folder()));
}

TEST(WineProve, AFolderThatIsNoServersGivesStatus2) {
  const fs::path at = CaseFolder();
  fs::create_directories(at / "empty");
  fs::create_directories(at / "no_program");
  Write(at / "no_program" / "sphere.ini", "[SPHERE]\n");
  struct Case {
    fs::path folder;
    std::string said;
  };
  const Case cases[] = {
      {at / "missing", "is no folder"},
      {at / "empty", "holds no sphere.ini: it is no Sphere server's folder"},
      {at / "no_program", "holds no Sphere server program (a file named SphereSvr...)"},
  };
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
