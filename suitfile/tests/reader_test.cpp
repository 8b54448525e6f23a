// The saved-suit reader fed in pieces of every size, against the reader of
// whole line lists.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SavedSuitReader.h"
#include "toolkit/Fields.h"
#include "toolkit/LineBlocks.h"
#include "toolkit/NulSearch.h"

namespace setarmour {
namespace {

// The rules straight from the line reader: split the text, cut out the
// blocks, fill the suit.
SuitState ReferenceSuit(std::string_view bytes) {
  // The text ends at its first NUL, so "before\r\n\0after\r\n" gives the same suit as
  // "before\r\n". The cut comes before the split, or "after" would turn up as a line.
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  const LineViews lines = SplitLineViews(bytes);
  const std::vector<std::string> names = {"[#Settings]", "[#Settings End]", "[#Items]",
                                          "[#Items End]"};
  std::vector<std::string> markers = names;
  for (int m = 1; m <= 5; ++m) {
    markers.push_back("[#Memo" + std::to_string(m) + "]");
    markers.push_back("[#Memo" + std::to_string(m) + " End]");
  }
  std::vector<BlockMarkers> blocks;
  // Start and end markers alternate in the list, so steps of two pair them: 14 markers give seven
  // blocks, Settings first, then Items, then the five memos. The indexes into found below rest on
  // this order.
  for (std::size_t i = 0; i < markers.size(); i += 2)
    blocks.push_back({markers[i], markers[i + 1]});
  const std::vector<LineViews> found = ExtractBlocksViews(lines, blocks);

  SuitState suit = MakeNewSuit();
  const LineList settings(found[0].begin(), found[0].end());
  auto setting = [&](std::string_view key) { return Trim(LookupKey(settings, key, '=', ';')); };
  suit.Edit1 = setting("Edit1");
  suit.CheckBox1 = TextToBool(setting("Checkbox1"));
  suit.CheckBox2 = TextToBool(setting("Checkbox2"));
  suit.Edit3 = setting("Edit3");
  suit.Edit4 = setting("Edit4");
  // Stored rows count from 1 and lines from 0, so line k - 1 fills row k. Lines past kItemRows are
  // dropped, and a shorter block leaves the other rows as MakeNewSuit made them.
  for (std::size_t k = 1; k <= found[1].size() && k <= ItemTable::kItemRows; ++k) {
    SetStoredRow(found[1][k - 1], suit.SG1, static_cast<int>(k));
  }
  LineList* memos[] = {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
  for (std::size_t m = 0; m < 5; ++m) memos[m]->assign(found[2 + m].begin(), found[2 + m].end());
  return suit;
}

// Carries the reader's result over into a whole suit so that it can be compared with
// ReferenceSuit. Both start from MakeNewSuit, so members that neither one sets are equal from the
// start.
SuitState SuitOf(const SavedSuit& saved) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = saved.Edit1;
  suit.CheckBox1 = saved.CheckBox1;
  suit.CheckBox2 = saved.CheckBox2;
  suit.Edit3 = saved.Edit3;
  suit.Edit4 = saved.Edit4;
  suit.SG1 = saved.SG1;
  LineList* memos[] = {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
  for (std::size_t m = 0; m < 5; ++m) {
    // A memo arrives as pieces of text, split here one at a time. A line that ran from one piece
    // into the next would come out as two lines and fail the comparison.
    for (const std::string& piece : saved.memos[m].pieces()) {
      for (std::string_view line : SplitLineViews(piece)) memos[m]->emplace_back(line);
    }
  }
  return suit;
}

// The piece length must be above zero or the loop would not advance. The last piece may be
// shorter, since substr stops at the end, and empty text reaches Finish without a single Feed.
SavedSuit ReadInPieces(const std::string& bytes, std::size_t piece, std::size_t long_line) {
  SavedSuitReader reader(long_line);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(std::string_view(bytes).substr(at, piece));
  }
  return reader.Finish();
}

// The same, the pieces first looked through for a NUL as the command line
// does (FeedSearched), for bytes that hold none.
SavedSuit ReadSearchedInPieces(const std::string& bytes, std::size_t piece, std::size_t long_line) {
  SavedSuitReader reader(long_line);
  NulSearch nul;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    FeedSearched(std::string_view(bytes).substr(at, piece), nul, reader);
  }
  return reader.Finish();
}

// The same suit, and the same count of fields for every stored row, as the
// line reader finds, fed as the window's reading and the command line's
// feed it.
void ExpectSameInEveryPiecing(const std::string& bytes) {
  const SuitState expected = ReferenceSuit(bytes);
  const std::vector<std::size_t> expected_fields = StoredRowFields(bytes);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                  std::size_t{64}, bytes.size() + 1}) {
    for (const std::size_t long_line : {std::size_t{1}, std::size_t{4}, std::size_t{1} << 20}) {
      SCOPED_TRACE("pieces of " + std::to_string(piece) + ", long lines past " +
                   std::to_string(long_line));
      const SavedSuit saved = ReadInPieces(bytes, piece, long_line);
      EXPECT_EQ(SuitOf(saved), expected);
      EXPECT_EQ(saved.stored_fields, expected_fields);
      if (bytes.find('\0') == std::string::npos) {
        const SavedSuit searched = ReadSearchedInPieces(bytes, piece, long_line);
        EXPECT_EQ(SuitOf(searched), expected);
        EXPECT_EQ(searched.stored_fields, expected_fields);
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(SavedSuitReader, SameSuitHoweverTheBytesArrive) {
  // Forty fields are more than a row keeps, and the second line has empty fields at its start and
  // in its middle. The block has no end marker, so it runs to the end of the text.
  std::string wide_row = "[#Items]\r\n";
  for (int i = 0; i < 40; ++i) wide_row += " f" + std::to_string(i) + ",";
  wide_row += "\r\n,,lead,,commas\r\n";
  // Eighteen rows of twelve fields: the rows past the sixteenth are read
  // and neither kept nor counted.
  std::string many_rows = "[#Items]\n";
  for (int i = 0; i < 18; ++i) many_rows += "a,b,c,d,e,f,g,h,i,j,k," + std::to_string(i) + "\n";
  // The texts mix the three kinds of line break, markers in other letter case, blocks without an
  // end, and markers of one memo inside another. The text with a NUL gives its length, 26, because
  // a string built from the bare literal would stop at the NUL: 10 bytes of marker line, 8 of
  // "before" line, the NUL and 7 after it.
  const std::string cases[] = {
      "[#Settings]\r\nEdit1=Dark Plate\r\nCheckbox1=yes\r\nEdit3=C\r\n[#Settings End]\r\n"
      "[#Items]\r\n helm, 0140a, t_armor,\r\n token, 0eed,\r\n[#Items End]\r\n"
      "[#Memo1]\r\nsrc.say hi\r\n\r\n[#Memo1 End]\r\n",
      "[#Memo2]\ra\r\rb\r[#Memo2 End]\r[#Memo3]\n\nc\r\n\n[#Memo3 END]\n",
      "[#memo4]\r\nno end and no last break",
      "[#Memo5]\r\n[#Memo1]inner start\r\n[#Memo5 End][#Memo1 End]\r\nafter\r\n",
      std::string("[#Memo1]\r\nbefore\r\n\0after\r\n", 26),
      wide_row,
      many_rows,
      "[#Items]\n" + std::string(100, 'x') + "," + std::string(50, 'y') + "\n",
      "x[#Memo1]\r\n" + std::string(300, 'z') + "[#Memo1 End]tail\r\nnext\r\n",
      "[#Memo1]\r\n\r\n\r\n",
      "\r\n\r\n[#Memo1]\r\r\n\n\r",
  };
  for (const std::string& bytes : cases) {
    // PrintToString shows breaks and NULs as escapes, so the trace tells apart texts that would
    // look alike when printed raw.
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 60)));
    ExpectSameInEveryPiecing(bytes);
  }
}

TEST(SavedSuitReader, SameSuitForRandomTextsOfMarkersAndBreaks) {
  // Some tokens are only parts, so that neighbours can join up: "[#" followed by "Memo1]" makes a
  // whole marker, and "\r" followed by "\n" makes one break instead of two.
  const std::vector<std::string> tokens = {"[#Memo1]",
                                           "[#Memo1 End]",
                                           "[#memo2]",
                                           "[#Memo2 End]",
                                           "[#Items]",
                                           "[#Items End]",
                                           "[#Settings]",
                                           "[#Settings End]",
                                           "Edit1=N",
                                           "checkbox2 = yes",
                                           " a,",
                                           "b,c",
                                           ",,",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "x",
                                           "[",
                                           "[#",
                                           "Memo1]",
                                           std::string(1, '\0'),
                                           "  "};
  // The seed is fixed, and the standard lays down the numbers mt19937 gives, so a failing round
  // comes back on the next run. Taking remainders keeps it so; the library's distributions may
  // differ between implementations.
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // Zero to 23 tokens; zero tests the empty text.
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) bytes += tokens[random() % tokens.size()];
    SCOPED_TRACE(testing::PrintToString(bytes));
    ExpectSameInEveryPiecing(bytes);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(SavedSuitReader, KeepsOnlyWhatTheSuitNeedsOfAHugeItemsLine) {
  // Items lines of 8 MiB read in pieces of 64 KiB: the row keeps its
  // eleven fields, and nothing of the rest is held; its fields are counted
  // as far as a count holds.
  const struct {
    const char* name;
    std::string filler;
    std::size_t fields;
  } cases[] = {
      {"more fields", " x,", 65535},
      {"commas alone", ",", 11},
      {"commas, then one field", "", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = " helm, 0140a, t_armor, Helm, 6, 5, 200, 30, , 40, 0481,";
    const std::string filler = c.filler.empty() ? "," : c.filler;
    while (line.size() < (std::size_t{8} << 20)) line += filler;
    if (c.filler.empty()) line += "last";
    const std::string bytes = "[#Items]\r\n" + line + "\r\n[#Items End]\r\n";
    // As the window reads it, and as the command line does.
    for (const bool searched : {false, true}) {
      SCOPED_TRACE(searched ? "searched for a NUL first" : "read as it comes");
      const SavedSuit suit = searched ? ReadSearchedInPieces(bytes, 1 << 16, 1 << 16)
                                      : ReadInPieces(bytes, 1 << 16, 1 << 16);
      EXPECT_EQ(suit.SG1, ReferenceSuit(bytes).SG1);
      EXPECT_EQ(suit.SG1.Cell(10, 1), "0481");
      EXPECT_EQ(suit.stored_fields, StoredRowFields(bytes));
      EXPECT_EQ(suit.stored_fields[1], c.fields);
    }
  }
}

TEST(SavedSuitReader, ALongValueOpensAsEverywhere) {
  // Values past the length that is taken into its cell uncopied, in the
  // middle of a row and after runs of commas, with the row's blanks.
  const std::string long_value(kLongStoredField + 5, 'x');
  // The third row has two long values side by side that differ only in a final "y", so swapping
  // them or taking one for the other shows.
  const std::string rows[] = {
      " helm, 140a, t_armor, " + long_value + ", 6,",
      " helm,,,,,,,,,,," + long_value,
      " helm, " + long_value + "," + long_value + "y, 6, 5, 200, 30, , 40, 481, 12, 13,",
  };
  for (const std::string& row : rows) {
    SCOPED_TRACE(row.substr(0, 30));
    const std::string bytes = "[#Items]\r\n" + row + "\r\n[#Items End]\r\n";
    SavedSuitReader reader;
    reader.Feed(bytes);
    // Tables of values too long to print: compared whole.
    EXPECT_TRUE(reader.Finish().SG1 == ReferenceSuit(bytes).SG1);
  }
}

}  // namespace
}  // namespace setarmour
