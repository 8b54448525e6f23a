// Saving piece by piece, the same on every platform.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "files/OutputFile.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::TempFolder;

TEST(OutputFile, WritesEveryPieceInOrder) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  std::string expected;
  OutputFile output(path);
  // Small pieces gathered, large ones straight through, in any mixture;
  // their bytes start at LF and pass CR, which reach the file as they are.
  for (std::size_t size : {std::size_t{1}, OutputFile::kPieceBytes - 1, std::size_t{5},
                           3 * OutputFile::kPieceBytes, std::size_t{0}, std::size_t{7}}) {
    const std::string piece(size, static_cast<char>('\n' + expected.size() % 26));
    output.Write(piece);
    expected += piece;
  }
  EXPECT_FALSE(output.Commit());
  // Megabytes: told by size rather than printed.
  EXPECT_TRUE(Slurp(path) == expected) << Slurp(path).size() << " bytes, not " << expected.size();
}

}  // namespace
}  // namespace setarmour
