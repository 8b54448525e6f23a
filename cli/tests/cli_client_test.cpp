// check --client: the suit checked against the game client's files, written
// here as small synthetic files.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/tests/CliStreams.h"
#include "testing/ClientBytes.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::CliRun;
using testing_support::RunWith;
using testing_support::TempFolder;

// Wraps item rows in a saved suit. Findings number rows from the first item row, not from the top
// of the file; several rows are passed joined by \r\n, the last without one.
std::string SavedSuit(const std::string& row) {
  return "[#Settings]\r\nEdit1=S\r\n[#Settings End]\r\n[#Items]\r\n" + row + "\r\n[#Items End]\r\n";
}

// getline yields no empty line after the final newline, so the count equals the printed findings,
// and empty output gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes a whole set of the given form; tests that need a damaged or shortened file overwrite it
// afterwards, so this runs first.
void WriteClient(const TempFolder& folder, testing_support::ClientForm form) {
  for (const auto& file : testing_support::SyntheticClient(form, true)) {
    testing_support::Spit(folder.File(file.name), file.bytes);
  }
}

TEST(CliCheckClient, FindingsFromTheTileDataAndTheArtOfEitherForm) {
  struct Case {
    const char* name;
    std::string row;
    int status;
    std::vector<std::string> out;  // how each output line starts
  };
  // Columns count from 1: the ID is column 2, the layer 5, the weight 6. The coin row has 6 in
  // column 5 and nothing in column 6, hence -:1:5 and -:1:6. The i_helm row also lacks a weight
  // but gives no finding, as its ID leads to no graphic.
  const Case cases[] = {
      {"a wearable graphic on its layer", " helm, 01412, t_armor, Helm, 6, 5,", 0, {}},
      {"not wearable, weight empty",
       " coin, 0eed, t_armor, Coin, 6,",
       1,
       {"-:1:5: the client's tile data does not mark graphic 0EED as wearable",
        "-:1:6: Weight is empty: the server takes 0 stones"}},
      {"another layer",
       " chest, 01415, t_armor, Chest, 5, 10,",
       1,
       {"-:1:5: Layer 5 differs from layer 13"}},
      {"a definition name, which no graphic number", " helm, i_helm, t_armor, Helm, 7,", 0, {}},
  };
  for (testing_support::ClientForm form :
       {testing_support::ClientForm::kMul, testing_support::ClientForm::kUop}) {
    TempFolder folder;
    WriteClient(folder, form);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const CliRun run = RunWith({"check", "--client", folder.path(), "-"}, SavedSuit(c.row));
      EXPECT_EQ(run.err, "");
      const std::vector<std::string> out = Lines(run.out);
      // ASSERT rather than EXPECT: a wrong count must stop here, before the loop indexes c.out.
      ASSERT_EQ(out.size(), c.out.size()) << run.out;
      for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].rfind(c.out[i], 0), 0u) << out[i];
      EXPECT_EQ(run.status, c.status);
    }
  }
}

TEST(CliCheckClient, IdsNamingTheShardsDefinitionsAreCheckedOnTheirGraphics) {
  TempFolder client;
  WriteClient(client, testing_support::ClientForm::kMul);
  TempFolder shard;
  testing_support::Spit(shard.File("spheretables.scp"), "[RESOURCES]\r\nitems.scp\r\n");
  // Three ways from a name to a graphic: i_test_helm has it as its ID, i_test_coin is the DEFNAME
  // of the numbered section 0eed, and i_test_chest names i_test_helm_2, defined further down,
  // which is the DEFNAME of 01415.
  testing_support::Spit(shard.File("items.scp"),
                        "[ITEMDEF i_test_helm]\r\nID=01412\r\n"
                        "[ITEMDEF 0eed]\r\nDEFNAME=i_test_coin\r\n"
                        "[ITEMDEF i_test_chest]\r\nID=i_test_helm_2\r\n"
                        "[ITEMDEF 01415]\r\nDEFNAME=i_test_helm_2\r\n");
  const CliRun run = RunWith({"check", "--scripts", shard.path(), "--client", client.path(), "-"},
                             SavedSuit(" helm, i_test_helm, t_armor, Helm, 7, 5,\r\n"
                                       " coin, i_test_coin, t_armor, Coin, 6, 1,\r\n"
                                       " chest, i_test_chest, t_armor, Chest, 13,\r\n"
                                       " other, i_nowhere, t_armor, Other, 9,"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  // One finding for each row, in row order. The chest's layer 13 agrees with the tile data, so
  // only its empty weight is told; the last row's weight is empty too, but its unknown name leaves
  // no graphic to take one from.
  const std::vector<std::string> starts = {
      "-:1:5: Layer 7 differs from layer 6 that the client's tile data gives graphic 01412 of "
      "i_test_helm: the server wears the piece on layer 7",
      "-:2:5: the client's tile data does not mark graphic 0EED of i_test_coin as wearable",
      "-:3:6: Weight is empty: the server takes 10 stones from the client's tile data for graphic "
      "01415 of i_test_chest",
      // The name the shard does not define is told once, by the names' check.
      "-:4:2: ",
  };
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), starts.size()) << run.out;
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].rfind(starts[i], 0), 0u) << out[i];
  EXPECT_NE(out[3].find("i_nowhere"), std::string::npos) << out[3];

  // Without the script folder the names are no graphics.
  const CliRun alone = RunWith({"check", "--client", client.path(), "-"},
                               SavedSuit(" helm, i_test_helm, t_armor, Helm, 7, 5,"));
  EXPECT_EQ(alone.out, "");
  EXPECT_EQ(alone.status, 0);
}

TEST(CliCheckClient, AnArtIndexThatEndsEarlierMakesLaterIDsBeyondIt) {
  TempFolder folder;
  WriteClient(folder, testing_support::ClientForm::kMul);
  std::string index = testing_support::Slurp(folder.File("Artidx.mul"));
  // Keeps entries up to 0x4000 + 0x1412, twelve bytes each, 258276 bytes in all: 01412 is the last
  // ID left and 01415 lies three past it.
  index.resize((0x4000 + 0x1413) * 12);
  testing_support::Spit(folder.File("Artidx.mul"), index);
  const CliRun run = RunWith({"check", "--client=" + folder.path(), "-"},
                             SavedSuit(" helm, 01412, t_armor, Helm, 6, 5,\r\n chest, 01415, "
                                       "t_armor, Chest, 13, 10,"));
  EXPECT_EQ(run.status, 1);
  // Compared whole, so the helm on the last remaining ID must give no finding, and the chest only
  // this one.
  EXPECT_EQ(run.out,
            "-:2:2: ID 01415 is beyond the client's art, which ends at 01412: the server takes it "
            "without a word, but the players' client has no graphic to draw; choose a graphic the "
            "client has\n");
}

TEST(CliCheckClient, BrokenFilesAreSkippedAndAFolderWithoutClientFilesIsAnError) {
  TempFolder folder;
  WriteClient(folder, testing_support::ClientForm::kMul);
  testing_support::Spit(folder.File("tiledata.mul"), "short");
  // With whole tile data this row gives two findings and status 1; status 0 shows that its checks
  // were skipped along with the file.
  const CliRun skipped = RunWith({"check", "--client", folder.path(), "-"},
                                 SavedSuit(" coin, 0eed, t_armor, Coin, 6,"));
  EXPECT_EQ(skipped.status, 0);
  EXPECT_EQ(skipped.err,
            "setarmour-cli: tiledata.mul: 5 bytes fit neither layout of the tile data (it may be "
            "truncated) (skipped)\n");

  TempFolder empty;
  const CliRun none = RunWith({"check", "--client", empty.path(), "-"}, SavedSuit(" a, 01412,"));
  // One unreadable file is skipped, but a folder with none of the files is an error, as nothing
  // could be checked.
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find(empty.path() + ": no client files"), std::string::npos) << none.err;

  struct Usage {
    std::vector<std::string> args;
    std::string err;
  };
  // --client comes last in the first case, so no value follows it; the second mixes both
  // spellings, which count as the same option.
  const Usage usages[] = {
      {{"check", "-", "--client"}, "option --client needs a folder"},
      {{"check", "--client", "a", "--client=b", "-"}, "more than one client folder given"},
  };
  for (const Usage& usage : usages) {
    const CliRun run = RunWith(usage.args, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(usage.err), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace setarmour
