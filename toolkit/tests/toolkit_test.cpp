/*
 * Pins down the edge behaviour of the field, line, block and key helpers, largely through tables
 * of inputs with the results expected. The helpers build on shared rules that the cases hold in
 * place: fields are numbered from 1 and a run of separators counts as one, while block markers
 * match anywhere in a line and in either case. Variants that do the same work in another way, such
 * as views against copies or one pass against several, are compared with each other, so a change
 * to one side alone shows up here. Each case is traced, so that a failure names its input.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/Fields.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {
namespace {

// A field that does not exist, number 0 included, comes back empty rather than failing. Leading
// separators are skipped, so field 1 of ",a" is "a", and a run parts only two fields, so field 2
// of "a,,b" is "b". Blanks belong to the field: " a, b," gives " b" with its blank.
TEST(GetField, Cases) {
  struct Case {
    std::string text;
    FieldNumber n;
    char sep;
    std::string expected;
  };
  const Case cases[] = {
      {"a,,b", 2, ',', "b"},
      {",a", 1, ',', "a"},
      {"a,b", 3, ',', ""},
      {" a, b,", 2, ',', " b"},
      {" ,", 1, ',', " "},
      {"", 1, ',', ""},
      {"a,b", 0, ',', ""},
      {",,,", 1, ',', ""},
      {"file.scp", 2, '.', "scp"},
      {"aXbxc", 2, 'x', "bxc"},  // the separator is upper-cased, the text is not
      {"axb", 1, 'x', "axb"},
      {"\x80\xff,\xfe", 2, ',', "\xfe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " field " + std::to_string(c.n));
    EXPECT_EQ(GetField(c.text, c.n, c.sep), c.expected);
  }
}

// The count is 1 even for an empty text or one of separators only, so a count of 1 does not prove
// that field 1 holds anything. Separators at either end add nothing: ",a,,b," has 2 fields. A
// blank is content, which makes " , , ," 3 fields.
TEST(CountFields, Cases) {
  struct Case {
    std::string text;
    char sep;
    FieldNumber expected;
  };
  const Case cases[] = {
      {"", ',', 1},     {",,,", ',', 1},   {",a,,b,", ',', 2},    {"file.scp", '.', 2},
      {"file", '.', 1}, {"file.", '.', 1}, {"set1..scp", '.', 2}, {" , , ,", ',', 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CountFields(c.text, c.sep), c.expected);
  }
}

TEST(CountFields, StopsAtTheLargestFieldNumber) {
  std::string many;
  // These 70000 fields are more than the 65535 expected as the largest count. The count must stop
  // there; wrapped to 16 bits it would come out as 70000 - 65536 = 4464.
  for (int i = 0; i < 70000; ++i) many += "a,";
  EXPECT_EQ(CountFields(many, ','), 65535);
  EXPECT_EQ(GetField(many, 65535, ','), "a");
}

TEST(SplitFields, AgreesWithGetField) {
  const std::string text = ",, a,b ,,c,";
  const auto fields = SplitFields(text, ',');
  // The three fields are " a", "b " and "c". The size is asserted, not merely expected, so that
  // the comparison below runs on the right number of fields; it adds 1 to the index because
  // GetField counts from 1.
  ASSERT_EQ(fields.size(), 3u);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i], GetField(text, static_cast<FieldNumber>(i + 1), ','));
  }
  // The third argument caps the number of fields returned, and a cap of 0 gives none at all.
  EXPECT_EQ(SplitFields(text, ',', 2).size(), 2u);
  EXPECT_TRUE(SplitFields(text, ',', 0).empty());
}

// The helpers differ in how they treat case: StripChar takes only the exact character, so "aAa"
// without 'a' leaves "A", while ReplaceChar takes both cases, so "aAb" becomes "--b". CopyUntil
// counts its start from 1, treats 0 like 1, leaves the stop character out and returns nothing for
// a start past the end. UpperCase leaves the high byte 0xE9 alone.
TEST(CharacterOperations, Cases) {
  struct Case {
    const char* call;  // as written below, for the failure's trace
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {"StripChar(\" 12 34 \", ' ')", StripChar(" 12 34 ", ' '), "1234"},
      {"StripChar(\"aAa\", 'a')", StripChar("aAa", 'a'), "A"},
      {"TrimChar(\"   \", ' ')", TrimChar("   ", ' '), ""},
      {"TrimChar(\" a b \", ' ')", TrimChar(" a b ", ' '), "a b"},
      {"TrimChar(\"\", ' ')", TrimChar("", ' '), ""},
      {"TrimChar(\"xxaxx\", 'x')", TrimChar("xxaxx", 'x'), "a"},
      {"CopyUntil(\"Edit1=x ;note\", 0, ';')", CopyUntil("Edit1=x ;note", 0, ';'), "Edit1=x "},
      {"CopyUntil(\"Edit1=x ;note\", 1, ';')", CopyUntil("Edit1=x ;note", 1, ';'), "Edit1=x "},
      {"CopyUntil(\"abc;d\", 2, ';')", CopyUntil("abc;d", 2, ';'), "bc"},
      {"CopyUntil(\"abc\", 4, ';')", CopyUntil("abc", 4, ';'), ""},
      {"CopyUntil(\"\", 0, ';')", CopyUntil("", 0, ';'), ""},
      {"ReplaceChar(\"Dark Plate\", ' ', '_')", ReplaceChar("Dark Plate", ' ', '_'), "Dark_Plate"},
      {"ReplaceChar(\"Dark_Plate\", '_', ' ')", ReplaceChar("Dark_Plate", '_', ' '), "Dark Plate"},
      {"ReplaceChar(\"aAb\", 'a', '-')", ReplaceChar("aAb", 'a', '-'), "--b"},
      {"UpperCase(\"abz{\\xe9}AZ\")", UpperCase("abz{\xe9}AZ"), "ABZ{\xe9}AZ"},
      {"BoolToText(true)", BoolToText(true), "TRUE"},
      {"BoolToText(false)", BoolToText(false), "FALSE"},
      {"Trim(\"\\t \\x01 a b \\r\\n\")", Trim("\t \x01 a b \r\n"), "a b"},
      {"Trim(\"\\xa0x\\xa0\")", Trim("\xa0x\xa0"), "\xa0x\xa0"},  // high bytes are not blanks
      {"Trim(\" \\x1f \")", Trim(" \x1f "), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.got, c.expected);
  }
}

// More than the plain word counts as true, "Extra" among it, and blanks around the text do not
// matter. Empty and all-blank texts are false, so a missing value reads as false.
TEST(TextToBool, Cases) {
  for (const char* text : {"TRUE", "true", "Yes", "y", "T", "Extra", " t "}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(TextToBool(text));
  }
  for (const char* text : {"FALSE", "no", "0", "", "   "}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TextToBool(text));
  }
}

// A break ends a line rather than starting one, so "a\r\nb\r\n" has two lines and an empty text
// has none. CR LF is one break but LF CR is two: "a\n\r" gives "a" and an empty line. In "a\r\r\n"
// the first CR ends "a" and the CR LF after it ends an empty line.
TEST(SplitLines, Cases) {
  struct Case {
    std::string text;
    LineList expected;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\n\nb", {"a", "", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"a\n\r", {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(SplitLines(c.text), c.expected);
  }
}

// The marker lines themselves are left out, but a start marker met inside an open block is kept as
// content. A line that holds the end and then the start closes the block and opens it again, so
// "b" after it still belongs to the result.
TEST(ExtractBlock, Cases) {
  struct Case {
    const char* name;
    LineList lines;
    LineList expected;
  };
  const Case cases[] = {
      {"plain block", {"x", "[#Items]", "a", "b", "[#Items End]", "y"}, {"a", "b"}},
      {"case-insensitive substring", {"x [#items] y", "a", "[#ITEMS END]"}, {"a"}},
      {"missing end runs to the end", {"[#Items]", "a", "b"}, {"a", "b"}},
      {"second start is content",
       {"[#Items]", "a", "[#Items]", "b", "[#Items End]"},
       {"a", "[#Items]", "b"}},
      {"end then start on one line", {"[#Items]", "a", "[#Items End][#Items]", "b"}, {"a", "b"}},
      {"blocks are joined", {"[#Items]", "a", "[#Items End]", "z", "[#Items]", "b"}, {"a", "b"}},
      {"no block", {"a", "b"}, {}},
      {"empty list", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractBlock(c.lines, "[#Items]", "[#Items End]"), c.expected);
  }
}

TEST(ExtractBlock, MarkersGetBrackets) {
  const LineList lines = {"[ITEMS]", "a", "[END]", "[x", "b", "[x end"};
  // A marker without "[" is put in brackets, so "items" looks for "[items]", while "[x" already
  // holds one and is used as it stands.
  EXPECT_EQ(ExtractBlock(lines, "items", "end"), LineList{"a"});
  EXPECT_EQ(ExtractBlock(lines, "[x", "[x end"), LineList{"b"});
  // The closing bracket keeps "[#Memo1]" from matching within "[#Memo1 End]", so an end line on
  // its own opens no block.
  EXPECT_EQ(ExtractBlock({"[#Memo1 End]", "a"}, "[#Memo1]", "[#Memo1 End]"), LineList{});
}

TEST(ExtractBlock, MarkerStartingWithALetter) {
  // A marker that holds "[" is used as given, so it may start with a letter.
  const LineList lines = {"xab[y", "a", "zZ[", "b"};
  EXPECT_EQ(ExtractBlock(lines, "ab[", "zz["), LineList{"a"});
}

TEST(LineViews, AgreeWithCopies) {
  // The lone CR after the CR LF makes an empty line, so the block holds that line and "a", the 2
  // lines expected below.
  const std::string text = "x\r\n[#items]\r\n\ra\n[#Items End]\r\nb";
  const LineList lines = SplitLines(text);
  const LineViews views = SplitLineViews(text);
  EXPECT_EQ(LineList(views.begin(), views.end()), lines);
  const LineViews block = ExtractBlockViews(views, "[#Items]", "[#Items End]");
  EXPECT_EQ(LineList(block.begin(), block.end()), ExtractBlock(lines, "[#Items]", "[#Items End]"));
  EXPECT_EQ(block.size(), 2u);
}

TEST(LineViews, OnePassAgreesWithOneBlockAtATime) {
  const std::string text = "[#A]\na\n[#B]\nb\n[#A End]\nc [#b end] [#A]\nd\n[#B]\ne\n[#a end]";
  const LineViews lines = SplitLineViews(text);
  // The first two blocks overlap, and the line "c [#b end] [#A]" closes one while it opens the
  // other again. The third pair is bracketed to "[c]" and "[d]", which the text does not hold, so
  // its block is empty.
  const std::vector<BlockMarkers> markers = {
      {"[#A]", "[#A End]"}, {"[#B]", "[#B End]"}, {"c", "d"}};
  const std::vector<LineViews> blocks = ExtractBlocksViews(lines, markers);
  ASSERT_EQ(blocks.size(), markers.size());
  for (std::size_t b = 0; b < markers.size(); ++b) {
    SCOPED_TRACE(markers[b].start);
    EXPECT_EQ(blocks[b], ExtractBlockViews(lines, markers[b].start, markers[b].end));
  }
  // Block A holds "a", "[#B]" and "b", then after it is opened again "d", "[#B]" and "e". This
  // fixed count would catch both readers going wrong in the same way.
  EXPECT_EQ(blocks[0].size(), 6u);
}

// The first line with the key wins, and the value ends at the next separator, so "Edit3=a=b" gives
// "a". A longer name such as "Edit11" is no match for "Edit1", but a further word after the key is
// allowed. A key that stands behind the comment character is not found, and a missing key gives
// the same empty text as an empty value.
TEST(LookupKey, Cases) {
  struct Case {
    LineList lines;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {{"CheckBox2=TRUE"}, "checkbox2", "TRUE"},
      {{"Edit1 = Dark Plate ;old name"}, "Edit1", "Dark Plate"},
      {{"Edit3=a=b"}, "Edit3", "a"},
      {{"Edit1=A;B"}, "Edit1", "A"},
      {{"Edit1="}, "Edit1", ""},
      {{"Edit1==x"}, "Edit1", "x"},
      {{"Edit1=first", "Edit1=second"}, "Edit1", "first"},
      {{"Edit1 extra = v"}, "Edit1", "v"},
      {{"=Edit1=foo"}, "Edit1", "foo"},
      {{"; Edit1=x", "Edit1=y"}, "Edit1", "y"},
      {{"\tEdit1\t=\tv\t"}, "Edit1", "v"},
      {{"Edit11=x"}, "Edit1", ""},
      {{}, "Edit1", ""},
      {{"Edit1=\x80\xff"}, "Edit1", "\x80\xff"},
  };
  for (const Case& c : cases) {
    // One case has no lines, and front() must not be called on an empty list.
    SCOPED_TRACE(c.lines.empty() ? "" : c.lines.front());
    EXPECT_EQ(LookupKey(c.lines, c.key, '=', ';'), c.expected);
  }
}

// A cut at the first blank would leave only "a" of "a b". The second check shows that ";" is
// ordinary text unless it is passed as the comment character.
TEST(LookupKey, BlankCommentCharacterCutsNothing) {
  EXPECT_EQ(LookupKey({"k=a b"}, "k", '=', ' '), "a b");
  EXPECT_EQ(LookupKey({"k=a;b"}, "k", '=', ' '), "a;b");
}

}  // namespace
}  // namespace setarmour
