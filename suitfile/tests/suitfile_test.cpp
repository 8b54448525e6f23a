/*
 * Checks that a suit stored in a script comes back as far as the format can carry it. Scripts are
 * generated from a suit or spelt out by hand, read with ReadSuit, and compared field by field,
 * memo by memo and cell by cell. ScanSavedSuit is then held against ReadSuit: both roads must lead
 * to the same script, the scan's one passing through ChunkedWriter into a sink that collects the
 * text. The remaining tests ask only whether a script or file holds a suit, or holds a given one.
 */
#include "files/SuitFile.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SavedSuitReader.h"
#include "testing/ExampleSuit.h"
#include "testing/TestFiles.h"
#include "toolkit/ChunkedWriter.h"

namespace setarmour {
namespace {

using testing_support::DarkPlate;
using testing_support::ReadTestData;
using testing_support::Spit;
using testing_support::TempFolder;

// The stored block alone and the whole script around it must read as the same suit, so the script
// lines outside the block have no say in the result.
TEST(ReadSuit, GoldenBlockOpensToTheSuit) {
  EXPECT_EQ(ReadSuit(ReadTestData("dark_plate_block.scp")), DarkPlate());
  EXPECT_EQ(ReadSuit(ReadTestData("dark_plate.scp")), DarkPlate());
}

TEST(ReadSuit, GenerateOpenGenerateGivesTheSameBytes) {
  SuitState suit = DarkPlate();
  suit.Edit1 = "Odd  Suit";
  // Empty lines at both ends and leading blanks or tabs are what a reader that trims or skips
  // lines would lose.
  suit.Memo2 = {"", "  indented", "", "\t tab", ""};
  // One empty line is not the same as no lines, and the difference has to survive the file.
  suit.Memo4 = {""};
  suit.SG1.Cell(3, 5) = "  leading blanks";
  suit.SG1.Cell(4, 5) = "trailing  ";
  // Row 16 is the last item row that is kept, as row 0 holds the headings.
  suit.SG1.Cell(0, 16) = "last";
  std::string high;
  for (int c = 1; c < 256; ++c) {
    // Carriage return and line feed would end the row and a comma would end the cell, so no cell
    // can hold them. Zero is left out by starting at 1, as it ends the text. The other 252 byte
    // values must all come through.
    if (c != '\r' && c != '\n' && c != ',') high.push_back(static_cast<char>(c));
  }
  suit.SG1.Cell(3, 6) = high;
  suit.Memo5.push_back(high);
  ASSERT_TRUE(Generate(suit));
  const std::string first = suit.Memo6;

  // Generate left the script in Memo6. Opening it and generating again must give the same bytes,
  // which also covers fields that are not compared one by one.
  SuitState reopened = ReadSuit(first);
  EXPECT_EQ(reopened.Memo2, suit.Memo2);
  EXPECT_EQ(reopened.Memo4, LineList{""});
  EXPECT_EQ(reopened.SG1, suit.SG1);
  ASSERT_TRUE(Generate(reopened));
  EXPECT_TRUE(reopened.Memo6 == first);  // whole scripts are too long to print
  SuitState again = ReadSuit(reopened.Memo6);
  EXPECT_EQ(again.SG1, suit.SG1);
}

TEST(ReadSuit, SettingsLoseOnlyWhatTheFormatCannotCarry) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "  Dark Plate  ";
  // In the settings a semicolon starts a comment and an equals sign ends the value, so "a;b" comes
  // back as "a" and "x=y" as "x". Blanks around a value are trimmed.
  suit.Edit3 = "a;b";
  suit.Edit4 = "x=y";
  suit.SG1.Cell(0, 1) = "helm";
  ASSERT_TRUE(Generate(suit));
  const SuitState reopened = ReadSuit(suit.Memo6);
  EXPECT_EQ(reopened.Edit1, "Dark Plate");
  EXPECT_EQ(reopened.Edit3, "a");
  EXPECT_EQ(reopened.Edit4, "x");
}

TEST(ReadSuit, CellsDoNotGainBlanksOverSaves) {
  SuitState suit = DarkPlate();
  // One blank gained or lost in a save could pass unnoticed, so three rounds let it add up.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Generate(suit));
    suit = ReadSuit(suit.Memo6);
  }
  EXPECT_EQ(suit.SG1.Cell(0, 1), "helm");
  EXPECT_EQ(suit.SG1.Cell(8, 1), "");
  // Hand-written rows without blanks keep their first character.
  EXPECT_EQ(ReadSuit("[#Items]\nhelm,140a\n").SG1.Cell(1, 1), "140a");
  // Just one blank before a cell belongs to the format: of the two here the first is dropped and
  // the second stays in the cell.
  EXPECT_EQ(ReadSuit("[#Items]\n  helm,\n").SG1.Cell(0, 1), " helm");
}

TEST(ReadSuit, ReaderRules) {
  struct Case {
    const char* name;
    // A std::string rather than a pointer, because one case has a zero byte inside and must be
    // built with its length.
    std::string bytes;
    std::string edit1;
    bool checkbox1;
    std::string edit3;
    std::string memo1;  // lines joined by "|"
    std::string cell01;
  };
  const Case cases[] = {
      {"keys without regard to case",
       "[#settings]\nEDIT1=A\ncheckbox1 = yes\nedit3=C\n[#SETTINGS END]\n", "A", true, "C", "", ""},
      {"comments and blanks",
       "[#Settings]\n; Edit1=no\nEdit1 = Dark Plate ;old\n"
       "Checkbox1=FALSE\n[#Settings End]\n",
       "Dark Plate", false, "", "", ""},
      {"blocks in any order",
       "[#Memo1]\nm\n[#Memo1 End]\n[#Items]\n a,\n[#Items End]\n"
       "[#Settings]\nEdit1=S\n[#Settings End]\n",
       "S", false, "", "m", "a"},
      {"missing end marker takes the rest", "[#Memo1]\nx\n[#Items]\n b,\n", "", false, "",
       "x|[#Items]| b,", "b"},
      {"CR-only file",
       "[#Settings]\rEdit1=R\r[#Settings End]\r[#Memo1]\r\r1\r"
       "[#Memo1 End]\r",
       "R", false, "", "|1", ""},
      {"NUL ends the text", std::string("[#Memo1]\na\n\0b\n[#Memo1 End]", 24), "", false, "", "a",
       ""},
      {"high bytes pass",
       "[#Settings]\nEdit1=\x80\xe9\xff\n[#Settings End]\n"
       "[#Memo1]\n\x81\x8d\xa0\n[#Memo1 End]\n",
       "\x80\xe9\xff", false, "", "\x81\x8d\xa0", ""},
      {"no block gives an empty suit", "[ITEMDEF x]\nName=y\n", "", false, "", "", ""},
      {"value cut at ; and =", "[#Settings]\nEdit1=a=b\nEdit3=c;d\n[#Settings End]\n", "a", false,
       "c", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SuitState suit = ReadSuit(c.bytes);
    EXPECT_EQ(suit.Edit1, c.edit1);
    EXPECT_EQ(suit.CheckBox1, c.checkbox1);
    EXPECT_EQ(suit.Edit3, c.edit3);
    std::string memo1;
    // The bar goes before each line but the first, so the lines "" and "1" give "|1". No lines and
    // a single empty line both give "", which this check cannot tell apart.
    for (std::size_t i = 0; i < suit.Memo1.size(); ++i) {
      memo1 += (i ? "|" : "") + suit.Memo1[i];
    }
    EXPECT_EQ(memo1, c.memo1);
    EXPECT_EQ(suit.SG1.Cell(0, 1), c.cell01);
    // The headings in row 0 must be there even when the input has no item block.
    EXPECT_EQ(suit.SG1.Cell(0, 0), "BaseID");
    // Reading does not fill Memo6; the script appears there only through Generate.
    EXPECT_TRUE(suit.Memo6.empty());
    EXPECT_TRUE(suit.Edit2.empty());
  }
}

// Of twenty rows the last four are dropped. Finding r16 in row 16 shows that they neither
// overwrite the last row nor push the earlier ones up.
TEST(ReadSuit, ItemRowsBeyondSixteenAreNotKept) {
  std::string bytes = "[#Items]\n";
  for (int k = 1; k <= 20; ++k) bytes += " r" + std::to_string(k) + ",\n";
  const SuitState suit = ReadSuit(bytes);
  EXPECT_EQ(suit.SG1.Cell(0, 16), "r16");
  EXPECT_EQ(suit.SG1.Cell(0, 1), "r1");
}

TEST(ReadSuit, LargeInputOpens) {
  // A row of a million commas and long memos are read in one pass each.
  std::string bytes = "[#Items]\n helm," + std::string(1'000'000, ',') + "\n[#Items End]\n";
  bytes += "[#Memo1]\n";
  for (int i = 0; i < 100'000; ++i) bytes += "line\r\n";
  bytes += "[#Memo1 End]\n";
  SuitState suit = ReadSuit(bytes);
  EXPECT_EQ(suit.SG1.Cell(0, 1), "helm");
  EXPECT_EQ(suit.Memo1.size(), 100'000u);
  EXPECT_TRUE(Generate(suit));
}

// Keeps all the text it is given, for comparison, and counts the calls, so that a test can see
// whether the writer passed its output on in parts.
class StringSink : public TextSink {
 public:
  void Put(std::string_view text) override {
    text_.append(text);
    ++pieces_;
  }
  std::string text_;
  int pieces_ = 0;
};

// The command line generates from the saved bytes directly, its memos left
// in them; the window from the opened suit. Both must write the same script.
TEST(ScanSavedSuit, GeneratesWhatTheOpenedSuitGenerates) {
  std::string long_memo = "[#Memo1]\r\n";
  // At 20 characters, the number and a line break for each line, this comes to about 5.5 million
  // bytes.
  for (int i = 0; i < 200'000; ++i)
    long_memo += "src.sysmessage line " + std::to_string(i) + "\r\n";
  long_memo += "[#Memo1 End]\r\n[#Items]\r\n helm, 0140a,\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"example", ReadTestData("dark_plate.scp")},
      {"line feeds only",
       "[#Settings]\nEdit1=S\n[#Settings End]\n[#Items]\n a, b,\n"
       "[#Items End]\n[#Memo2]\nx\n\ny\n[#Memo2 End]\n"},
      {"carriage returns only", "[#Items]\r a,\r[#Memo3]\rm\r\r[#Memo3 End]\r"},
      {"mixed breaks in a memo",
       "[#Items]\r\n a,\r\n[#Items End]\r\n[#Memo5]\r\n"
       "a\nb\rc\r\n\r\r\n[#Memo5 End]\r\n"},
      {"memo without its end, no last break", "[#Items]\n a,\n[#Memo4]\nrest\nof it"},
      {"NUL ends the text", std::string("[#Items]\n a,\n[#Memo1]\nx\n\0y\n", 26)},
      {"long memo, more than a piece", long_memo},
      {"more than sixteen rows",
       [] {
         std::string bytes = "[#Items]\n";
         for (int k = 1; k <= 20; ++k) bytes += " r" + std::to_string(k) + ",\r\n";
         return bytes;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script made from the opened suit is the reference for the scanned one.
    const std::string whole = GenerateScript(ReadSuit(c.bytes));
    // The memos stay in c.bytes, so those bytes must live until WriteScript is done; the cases
    // array outlives the loop.
    const SavedSuit saved = ScanSavedSuit(c.bytes);
    EXPECT_EQ(saved.SG1, ReadSuit(c.bytes).SG1);
    StringSink sink;
    ChunkedWriter out(sink);
    WriteScript(saved.View(), out);
    // The text is compared while the writer still exists, so its last piece must have reached the
    // sink when WriteScript returns. On failure only the sizes are printed.
    EXPECT_TRUE(sink.text_ == whole) << sink.text_.size() << " bytes, not " << whole.size();
    // A script longer than two pieces takes at least three calls. A writer that saved everything
    // up for one call would give the right text and still fail here.
    if (whole.size() > 2 * ChunkedWriter::kPieceBytes) {
      EXPECT_GT(sink.pieces_, 2);
    }
  }
}

// A script tells whether it stores a suit: the start marker of any block,
// wherever its line ends, and however the bytes arrive.
TEST(ScanSavedSuit, TellsWhetherTheScriptStoresASuit) {
  struct Case {
    const char* name;
    std::string bytes;
    bool holds_suit;
  };
  const Case cases[] = {
      {"empty file", "", false},
      {"a script of the server's pack", "[TYPEDEF t_ore]\r\nON=@DClick\r\n[EOF]\r\n", false},
      {"an end marker alone", "[#Items End]\r\n", false},
      {"a misspelt marker", "[#Setting]\r\n[#Memo6]\r\n", false},
      {"the example", ReadTestData("dark_plate.scp"), true},
      {"settings only, no end", "[#Settings]\nEdit1=S\n", true},
      {"an empty memo block", "[#Memo5]\r[#Memo5 End]\r", true},
      {"a marker on the last line, no break", "x\r\n[#Items]", true},
      {"a marker after a NUL", std::string("x\n\0[#Items]\n", 13), false},
      {"a marker at the end of a long line",
       std::string(3 * SavedSuitReader::kLongLineBytes, 'x') + "[#Memo1]\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScanSavedSuit(c.bytes).holds_suit, c.holds_suit);
    // A byte at a time: markers split across reads.
    SavedSuitReader reader;
    // Each view points at a loop variable that is gone in the next round, so the reader has to
    // keep for itself what it needs of a marker. Finish comes last, since a marker without a line
    // break is complete only then.
    for (const char byte : c.bytes) reader.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(reader.Finish().holds_suit, c.holds_suit);
  }
}

// Whether a script holds the suit the window shows: equal as far as the
// file can carry it, whatever the script before "[EOF]" says.
TEST(StoresSuit, TheSuitAsTheFileCarriesIt) {
  SuitState suit = DarkPlate();
  const std::string script = GenerateScript(suit);
  SuitState blanks = suit;
  blanks.Edit1 = "  " + suit.Edit1 + " ";  // the block trims the name
  SuitState changed = suit;
  changed.SG1.Cell(ItemTable::kName, 1) += "x";
  SuitState memo = suit;
  memo.Memo5.push_back("say more");
  struct Case {
    const char* name;
    std::string script;
    // Only a pointer, so the suits above must outlive the cases.
    const SuitState* suit;
    bool stores;
  };
  // The added line stands before the stored block, so it must not count as a change to the suit.
  const std::string edited_script = "// a hand edit\r\n" + script;
  const Case cases[] = {
      {"generated from it", script, &suit, true},
      {"script lines edited by hand", edited_script, &suit, true},
      {"blanks the file does not keep", script, &blanks, true},
      {"a cell changed after", script, &changed, false},
      {"a memo line added after", script, &memo, false},
      {"an empty script", "", &suit, false},
      {"an empty script, the empty suit", "",
       [] {
         // Static, so that the pointer stays valid after the lambda returns.
         static const SuitState empty = ReadSuit("");
         return &empty;
       }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoresSuit(c.script, *c.suit), c.stores);
  }

  TempFolder folder;
  const std::string path = folder.File("suit.scp");
  Spit(path, script);
  EXPECT_TRUE(FileStoresSuit(path));
  // The same path is written again without any block, so the answer must follow the file's present
  // content.
  Spit(path, "[TYPEDEF t_ore]\r\n[EOF]\r\n");
  EXPECT_FALSE(FileStoresSuit(path));
  // A missing file and a folder in place of a file both mean no, not an error.
  EXPECT_FALSE(FileStoresSuit(folder.File("missing.scp")));
  EXPECT_FALSE(FileStoresSuit(folder.path()));
}

}  // namespace
}  // namespace setarmour
