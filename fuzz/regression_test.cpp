// Replays every saved fuzz input through the fuzz targets' properties: the
// regressions (inputs that once failed), the seeds, and the golden scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/Properties.h"

namespace setarmour::fuzz {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const std::vector<fs::path>& folders,
                              std::string_view extension = "") {
  std::vector<fs::path> files;
  for (const fs::path& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      if (entry.path().filename().string().front() == '.') continue;
      if (!extension.empty() && entry.path().extension() != extension) continue;
      files.push_back(entry.path());
    }
  }
  return files;
}

std::vector<fs::path> GoldenFolders() {
  std::vector<fs::path> folders;
  std::stringstream dirs(SETARMOUR_GOLDEN_DIRS);
  // Split at "|", which no path holds; ":" is part of Windows drive names.
  for (std::string dir; std::getline(dirs, dir, '|');) folders.emplace_back(dir);
  return folders;
}

const fs::path kFuzzDir = SETARMOUR_FUZZ_DIR;

TEST(FuzzRegression, OpenRoundTripHoldsForEverySavedInput) {
  std::vector<fs::path> files =
      FilesIn({kFuzzDir / "regressions" / "open", kFuzzDir / "corpus" / "open"});
  const std::vector<fs::path> golden = FilesIn(GoldenFolders(), ".scp");
  ASSERT_FALSE(golden.empty());
  files.insert(files.end(), golden.begin(), golden.end());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(CheckOpenRoundTrip(ReadBytes(file)), "");
  }
  // The golden scripts carry no marker text, so the whole round trip is
  // checked on them.
  for (const fs::path& file : golden) {
    SCOPED_TRACE(file.string());
    EXPECT_TRUE(RoundTripApplies(ReadBytes(file)));
  }
}

// Which suits the format cannot carry: a marker text written by a value or
// memo line, also once the item definitions remove a column's blanks or put
// "]" after the BaseID. Marker texts that arise only where nothing can open
// a block, such as an end marker made of the suit name and an item name,
// leave the round trip intact.
TEST(FuzzRegression, RoundTripAppliesUnlessAValueWritesAMarker) {
  struct Case {
    std::string name;
    std::string items;
    std::string memo;
    bool applies;
  };
  const Case cases[] = {
      {"Dark Plate", " helm, 1, t, Helm,", "say hi", true},
      {"Dark Plate", " helm,", "x [#items end] y", false},
      {"[#Memo3]", " helm,", "", false},
      {"Dark Plate", " helm, 1, [#Ite ms],", "", false},  // Type=[#Items]
      {"Dark Plate", " [#Items,", "", false},             // [ITEMDEF i_Dark_Plate_[#Items]
      {"Dark Plate", " helm, 1, t, [#Items,", "", true},  // Name=[#Items
      {"x [#Items", " helm, , , End],", "", true},        // Name=x [#Items End]
      {"[#Items_End]", " helm,", "", true},               // display name [#Items End]
      {"[#Items", " ]helm,", "", true},                   // suit key and BaseID kept apart
  };
  for (const Case& c : cases) {
    const std::string bytes = "[#Settings]\nEdit1=" + c.name +
                              "\nCheckbox1=TRUE\n[#Settings End]\n[#Items]\n" + c.items +
                              "\n[#Items End]\n[#Memo1]\n" + c.memo + "\n[#Memo1 End]\n";
    SCOPED_TRACE(bytes);
    EXPECT_EQ(RoundTripApplies(bytes), c.applies);
    EXPECT_EQ(CheckOpenRoundTrip(bytes), "");
  }
}

TEST(FuzzRegression, ToolkitAgreesWithTheReferenceForEverySavedInput) {
  const std::vector<fs::path> files =
      FilesIn({kFuzzDir / "regressions" / "toolkit", kFuzzDir / "corpus" / "toolkit"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(CheckToolkit(ReadBytes(file)), "");
  }
}

// The client readers' properties on their saved inputs: the seeds are
// small synthetic files of each format.
TEST(FuzzRegression, ClientReadersHoldForEverySavedInput) {
  struct Reader {
    const char* target;
    std::string (*check)(std::string_view);
  };
  const Reader readers[] = {{"tiledata", CheckTileData},
                            {"hues", CheckHues},
                            {"art", CheckItemArt},
                            {"gumps", CheckGumpArt}};
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.target);
    const std::vector<fs::path> files =
        FilesIn({kFuzzDir / "regressions" / reader.target, kFuzzDir / "corpus" / reader.target});
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      EXPECT_EQ(reader.check(ReadBytes(file)), "");
    }
  }
}

}  // namespace
}  // namespace setarmour::fuzz
