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
  for (std::string dir; std::getline(dirs, dir, ':');) folders.emplace_back(dir);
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

TEST(FuzzRegression, ToolkitAgreesWithTheReferenceForEverySavedInput) {
  const std::vector<fs::path> files = FilesIn(
      {kFuzzDir / "regressions" / "toolkit", kFuzzDir / "corpus" / "toolkit"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(CheckToolkit(ReadBytes(file)), "");
  }
}

}  // namespace
}  // namespace setarmour::fuzz
