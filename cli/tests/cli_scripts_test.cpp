// check --scripts: the suit checked against the shard's own names.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/tests/CliStreams.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

namespace fs = std::filesystem;

const std::string kExample = std::string(SETARMOUR_WORKED_EXAMPLE);
// kOldScript is built from this, so it has to stay defined first: globals of one source file are
// initialised in the order they are written.
const std::string kShard = SETARMOUR_SHARD;
// A script found in the shard, named as the system joins folder and name.
const std::string kOldScript = (fs::path(kShard) / "old" / "dark_plate_v1.SCP").string();

using testing_support::CliRun;
using testing_support::RunWith;

// A saved suit of one row, as the window stores it.
std::string SavedSuit(const std::string& row) {
  // The row comes without its line end, which is added here; the fields in it are parted by
  // commas. The result ends with a line break, so a caller may append further blocks such as
  // [#Memo3].
  return "[#Settings]\r\nEdit1=S\r\n[#Settings End]\r\n[#Items]\r\n" + row + "\r\n[#Items End]\r\n";
}

// Findings read INPUT:row:column, with "-" for standard input. Status 1 means at least one
// finding, and 0 goes with no output at all.
TEST(CliCheckScripts, FindingsWithTheShardsNames) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    // Beginnings are enough, so the advice at the end of a finding may change freely. The number
    // of lines must match, and an empty list demands no output.
    std::vector<std::string> out;  // how each output line starts
  };
  // The same type name t_custom_armor passes with the shard's folder and is a finding without it,
  // which shows that the scripts are consulted. The last row's 0:0 is a finding about the suit as
  // a whole, not about one of its rows.
  const Case cases[] = {
      {"names the shard defines",
       {"check", "--scripts", kShard, "-"},
       SavedSuit(" helm, i_helm_open, t_custom_armor, Helm, 6, , , , , , color_dark,"),
       0,
       {}},
      {"numbered graphics",
       {"check", "--scripts=" + kShard, "-"},
       SavedSuit(" helm, 0140a, t_armor, Helm, 6,"),
       0,
       {}},
      {"names and graphics it lacks",
       {"check", "--scripts", kShard, "-"},
       SavedSuit(" helm, 0140b, t_custom_armour, Helm, 6,"),
       1,
       {"-:1:2: ID '0140b': the shard's scripts hold no [ITEMDEF 0140b]",
        "-:1:3: Type 't_custom_armour' is neither one of the server's types nor one the shard "
        "defines"}},
      {"without the folder, the server's knowledge alone",
       {"check", "-"},
       SavedSuit(" helm, i_helm_open, t_custom_armor, Helm, 6,"),
       1,
       {"-:1:3: Type 't_custom_armor' is none of the server's built-in types"}},
      {"the example redefines an older script's names",
       {"check", "--scripts", kShard, kExample},
       "",
       1,
       {kExample + ":0:0: Dark_Plate_linkSet is already defined at " + kOldScript + ":4",
        kExample + ":1:1: i_Dark_Plate_helm is already defined at " + kOldScript + ":2",
        kExample + ":1:2: ID '140a' starts with 1", kExample + ":2:2: ID 'eed' is read as a name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunWith(c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    // The loop below indexes both lists by the same number, so a difference in length has to end
    // the test here.
    ASSERT_EQ(out.size(), c.out.size()) << run.out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      // rfind with position 0 can match at the very start or nowhere, which makes this a test for
      // a prefix.
      EXPECT_EQ(out[i].rfind(c.out[i], 0), 0u) << out[i];
    }
  }
}

// A name neither the server nor the shard defines ends its line with the
// nearest names; the words before them are those of the finding.
TEST(CliCheckScripts, UndefinedNamesSayTheNearest) {
  // Each name lacks one letter of a name that is defined, such as i_helm_opn for i_helm_open. Five
  // blank fields follow the 6 in field 5, so the colour is field 11 and its finding reads 1:11.
  // The memo is counted by its own lines, hence 1:1 for f_blss.
  const CliRun run = RunWith({"check", "--scripts", kShard, "-"},
                             SavedSuit(" helm, i_helm_opn, t_custom_armr, Helm, 6, , , , , , "
                                       "color_drk,") +
                                 "[#Memo3]\r\nf_blss\r\n[#Memo3 End]\r\n");
  EXPECT_EQ(run.status, 1);
  std::istringstream lines(run.out);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  // How each line starts, and the suggestion it must end with. The words between them are left
  // open.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"-:1:2: ID 'i_helm_opn' names no item the shard or the server defines",
       " (did you mean \"i_helm_open\"?)"},
      {"-:1:3: Type 't_custom_armr' is neither one of the server's types nor one the shard",
       " (did you mean \"t_custom_armor\"?)"},
      {"-:1:11: Colour 'color_drk' is no number and no name the shard defines",
       " (did you mean \"color_dark\"?)"},
      {"-:1:1: Wearing Full Set line starts with 'f_blss'", " (did you mean \"f_bless\"?)"},
  };
  ASSERT_EQ(out.size(), expected.size()) << run.out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].rfind(expected[i].first, 0), 0u) << out[i];
    // Guards the subtraction below: for a line shorter than the suggestion, the unsigned
    // difference would wrap round and substr would throw.
    ASSERT_GE(out[i].size(), expected[i].second.size());
    EXPECT_EQ(out[i].substr(out[i].size() - expected[i].second.size()), expected[i].second)
        << out[i];
    // Once, at the end.
    EXPECT_EQ(out[i].find(" (did you mean"), out[i].size() - expected[i].second.size()) << out[i];
  }
}

// The extra "Dark" pushes Helm and 6 one field to the right of where the other rows here have
// them. The row then counts 12 fields; the comma at its end opens no further one.
TEST(CliCheckScripts, StoredRowWithMoreFieldsThanColumns) {
  const CliRun run =
      RunWith({"check", "-"}, SavedSuit(" helm, 0140a, t_armor, Dark, Helm, 6, , , , , , ,"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind("-:1:1: the saved file stores this row with 12 fields", 0), 0u)
      << run.out;
}

TEST(CliCheckScripts, TheInputItselfIsNoRedefinitionAndUnreadableFilesAreNamed) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("setarmour-scripts-" + std::to_string(::getpid()));
  // Clears what a run that was cut short may have left under the same process number; the copy
  // below fails if its target exists.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(kExample, folder / "dark_plate.scp");
  // Lists the copied example as loaded. Its names are then defined in the folder by the very file
  // being checked, and must not be reported as defined already.
  std::ofstream(folder / "spheretables.scp") << "[RESOURCES]\ndark_plate.scp\n";
#ifndef _WIN32
  // A link to a missing file; the MinGW standard library makes no links.
  fs::create_symlink(folder / "gone.scp", folder / "broken.scp");
  // The message names the link, not the missing file it points to. The link is not listed in
  // spheretables.scp, yet it is reported.
  const std::string skipped = "setarmour-cli: " + (folder / "broken.scp").string() +
                              ": No such file or directory (skipped)\n";
#else
  // Stays empty where no link was made, so standard error must be empty there.
  const std::string skipped;
#endif

  const CliRun run =
      RunWith({"check", "--scripts", folder.string(), (folder / "dark_plate.scp").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find("already defined"), std::string::npos) << run.out;
  // Shows that the check did run on the file; without it, the missing "already defined" could also
  // come from a run that found nothing.
  EXPECT_NE(run.out.find("ID 'eed'"), std::string::npos);
  EXPECT_EQ(run.err, skipped);
  fs::remove_all(folder);
}

// Without spheretables.scp in the folder or its parent, every script file
// is read, and standard error says so; with it, a name defined only in a
// file it does not list is told as such.
TEST(CliCheckScripts, TheFilesTheServerLoads) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("setarmour-loaded-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "scripts" / "unlisted");
  // The sole definition of t_plate, in a subfolder, so that whether the type is known depends on
  // which files count as loaded.
  std::ofstream(folder / "scripts" / "unlisted" / "t.scp") << "[TYPEDEF t_plate]\n";
  const std::string input = SavedSuit(" helm, 0140a, t_plate, Helm, 6,");

  // With no spheretables.scp yet, t.scp is read like the rest and t_plate gives no finding.
  // Standard error has to say that this was assumed.
  const CliRun every = RunWith({"check", "--scripts", (folder / "scripts").string(), "-"}, input);
  EXPECT_EQ(every.status, 1);  // no [ITEMDEF 0140a]
  EXPECT_EQ(every.out.find("t_plate"), std::string::npos) << every.out;
  EXPECT_EQ(every.err, "setarmour-cli: " + (folder / "scripts").string() +
                           ": no spheretables.scp in the folder or its parent: every script "
                           "file under it is read, as if the server loaded them all\n");

  // The "//" makes the folder's line a comment, so unlisted/ is not loaded. The ITEMDEF in the
  // same file defines graphic 0140a, which removes the finding of the first run and leaves t_plate
  // as the one to report.
  std::ofstream(folder / "scripts" / "spheretables.scp")
      << "[RESOURCES]\n//unlisted/\n[ITEMDEF 0140a]\n";
  // Given the subfolder, the program has to find spheretables.scp in the parent. The output must
  // be the same for both, with t.scp named relative to the folder of spheretables.scp.
  for (const fs::path& dir : {folder / "scripts", folder / "scripts" / "unlisted"}) {
    SCOPED_TRACE(dir.string());
    const CliRun loaded = RunWith({"check", "--scripts", dir.string(), "-"}, input);
    EXPECT_EQ(loaded.status, 1);
    EXPECT_EQ(loaded.err, "");
    EXPECT_EQ(loaded.out,
              "-:1:3: Type 't_plate' is defined only in unlisted/t.scp, which "
              "spheretables.scp does not load: the server logs \"Undefined symbol "
              "'t_plate'\" when the item is made; list unlisted/t.scp in "
              "spheretables.scp, or write a type such as t_armor\n");
  }
  fs::remove_all(folder);
}

TEST(CliCheckScripts, UsageAndFolderErrors) {
  // A path below the shard that is expected not to exist.
  const std::string missing = kShard + "/none";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err_contains;
  };
  // For a file given as folder just the path and colon are compared, as the reason after them is
  // left open. "--script" shows that a shortened option name is refused, not completed.
  const Case cases[] = {
      {"no folder after the option", {"check", "x.scp", "--scripts"}, "--scripts needs a folder"},
      {"two folders",
       {"check", "--scripts", "a", "--scripts=b", "x"},
       "more than one script folder"},
      {"missing folder",
       {"check", "--scripts", missing, kExample},
       missing + ": " + testing_support::NoSuchFileReason()},
      {"a file as folder", {"check", "--scripts", kExample, kExample}, kExample + ": "},
      {"unknown option", {"check", "--script", "a", "x"}, "unknown option --script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunWith(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.err_contains), std::string::npos) << run.err;
    // A refused command line must not print findings before its error.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace setarmour
