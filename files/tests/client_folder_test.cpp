// Opening a client folder of synthetic files of each form: the readers get
// the files whatever the case of their names, and files that are broken or
// cannot be read give one line each.

#include <gtest/gtest.h>

#include <string>

#include "files/ClientFolder.h"
#include "testing/ClientBytes.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::ClientForm;
using testing_support::SyntheticClient;
using testing_support::TempFolder;

// Writes one whole synthetic client into `folder`; a test may then overwrite single files to break
// them.
void WriteClient(const TempFolder& folder, ClientForm form, bool mixed_case) {
  for (const testing_support::ClientFile& file : SyntheticClient(form, mixed_case)) {
    testing_support::Spit(folder.File(file.name), file.bytes);
  }
}

// Both forms are opened with lower and mixed case names, and the same tile, hue, art and gump
// facts must come out each time, so a reader cannot depend on the form or the spelling.
TEST(ClientFolder, OpensEveryFileOfEitherFormWhateverTheCaseOfItsName) {
  struct Case {
    ClientForm form;
    bool mixed_case;
  };
  const Case cases[] = {{ClientForm::kMul, false},
                        {ClientForm::kMul, true},
                        {ClientForm::kUop, false},
                        {ClientForm::kUop, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.form)) + (c.mixed_case ? " mixed" : " lower"));
    // A new folder for each case keeps the files of one form from being found by the next.
    TempFolder folder;
    WriteClient(folder, c.form, c.mixed_case);
    const ClientFiles files = OpenClientFolder(folder.path());
    EXPECT_TRUE(files.errors.empty()) << files.errors.front();
    // Ends the test here if a reader is missing, since the lines below dereference all four.
    ASSERT_TRUE(files.tiles && files.hues && files.art && files.gumps);
    EXPECT_EQ(files.tiles->Item(0x1412)->name, "plate helm");
    EXPECT_EQ(files.hues->Count(), 3000U);
    EXPECT_EQ(files.art->File().IsUop(), c.form == ClientForm::kUop);
    const client::Parsed<client::Image>& helm = files.art->Item(0x1412);
    ASSERT_TRUE(helm) << helm.error;
    EXPECT_EQ(helm.value->width, 22);
    // The id right after the helm's must give no picture, so a lookup that is off by one shows up.
    EXPECT_FALSE(files.art->Item(0x1413));
    const client::Parsed<client::Image>& body = files.gumps->Gump(12);
    ASSERT_TRUE(body) << body.error;
    EXPECT_EQ(body.value->height, 200);
  }
}

TEST(ClientFolder, BrokenFilesAreNamedAndTheOthersStillOpen) {
  TempFolder folder;
  WriteClient(folder, ClientForm::kMul, false);
  // Replaces the good file: "short" is 5 bytes, the count the message must give.
  testing_support::Spit(folder.File("tiledata.mul"), "short");
  // The text is itself 13 characters, one more than a single 12-byte entry.
  testing_support::Spit(folder.File("gumpidx.mul"), "13 bytes long");
  const ClientFiles files = OpenClientFolder(folder.path());
  // Checked with ASSERT because both elements are indexed next; their order, tile data before
  // gumps, is part of what is tested.
  ASSERT_EQ(files.errors.size(), 2U);
  EXPECT_EQ(files.errors[0],
            "tiledata.mul: 5 bytes fit neither layout of the tile data (it may be truncated)");
  // The broken index is reported under the name of the file it belongs to, gumpart.mul, not its
  // own.
  EXPECT_EQ(files.errors[1],
            "gumpart.mul index: 13 bytes are not a whole number of 12-byte entries (it may be "
            "truncated)");
  // Neither broken reader may be there, while both of the intact ones must be.
  EXPECT_FALSE(files.tiles || files.gumps);
  EXPECT_TRUE(files.hues && files.art);
}

TEST(ClientFolder, AFolderWithoutClientFilesIsEmptyAndOneThatIsNotThereSaysSo) {
  TempFolder folder;
  // Art data without its index counts as no art at all: the folder is empty and no error is given.
  testing_support::Spit(folder.File("art.mul"), "no index beside it");
  const ClientFiles empty = OpenClientFolder(folder.path());
  EXPECT_TRUE(empty.Empty());
  EXPECT_TRUE(empty.errors.empty());
  const ClientFiles missing = OpenClientFolder(folder.File("missing"));
  EXPECT_TRUE(missing.Empty());
  ASSERT_EQ(missing.errors.size(), 1U);
  // Only the start of the line is compared, as the reason after it is left open.
  EXPECT_EQ(missing.errors[0].find(folder.File("missing") + ": cannot be listed: "), 0U)
      << missing.errors[0];
}

}  // namespace
}  // namespace setarmour
