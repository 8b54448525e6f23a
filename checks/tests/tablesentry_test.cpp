// The line of spheretables.scp that loads a script put on the shard:
// found where a line loads it already, added in the table's own form with
// every other byte kept, refused where the server would not load it.

#include "checks/TablesEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace setarmour {
namespace {

using Kind = TablesEntry::Kind;

// The standard pack's list, cut short: folders and files with "/" and
// ".scp", comments, the commented "//custom/" line at the section's end,
// then another section.
constexpr char kPack[] =
    "VERSION=X1\n"
    "\n"
    "[RESOURCES]\n"
    "// All the other scripts we want to load.\n"
    "core/defs.scp\n"
    "//items/not_complete/  //uncomment this line\n"
    "items/\n"
    "core/regiontypes.scp\t\t//Must be define after ITEM\n"
    "\n"
    "//custom/\n"
    "\n"
    "[OBSCENE]\n"
    "\n"
    "[EOF]\n";

// Runs each table and script name through TablesEntryFor and compares four results: the kind, the
// line, its number and the whole new table. Comparing the whole text means that a byte changed
// anywhere else, such as a line end or an 8-bit character, fails the case.
TEST(TablesEntry, AddsTheLineInTheTablesOwnForm) {
  struct Case {
    const char* what;
    // A std::string, as one case joins 5000 characters into its table at run time.
    std::string tables;
    const char* script;
    // The entry as it is to stand in the table, which can differ from the script's name:
    // custom/sets/x.scp becomes custom\sets\x.scp where the table writes backslashes, and
    // custom/x.scp becomes custom/x where the table's file entries leave out .scp.
    const char* line;
    std::size_t number;
    // The full table expected afterwards. A table without a final line end gets one before the new
    // entry and none after it, so "[RESOURCES]\nitems/" grows by "\ncustom/x.scp".
    std::string bytes;
  };
  const std::string pack = kPack;
  const std::size_t custom = pack.find("//custom/\n") + 10;
  const Case cases[] = {
      {"the pack: after its //custom/ line", pack, "custom/knight_plate.scp",
       "custom/knight_plate.scp", 11,
       pack.substr(0, custom) + "custom/knight_plate.scp\n" + pack.substr(custom)},
      {"at the folder's top", pack, "knight_plate.scp", "knight_plate.scp", 11,
       pack.substr(0, custom) + "knight_plate.scp\n" + pack.substr(custom)},
      {"CR LF line ends", "[RESOURCES]\r\nitems/\r\n\r\n[EOF]\r\n", "custom/x.scp", "custom/x.scp",
       3, "[RESOURCES]\r\nitems/\r\ncustom/x.scp\r\n\r\n[EOF]\r\n"},
      {"CR line ends", "[RESOURCES]\ritems/\r", "custom/x.scp", "custom/x.scp", 3,
       "[RESOURCES]\ritems/\rcustom/x.scp\r"},
      {"the line end of the line before", "[RESOURCES]\r\na/\nb/\r\n", "x.scp", "x.scp", 4,
       "[RESOURCES]\r\na/\nb/\r\nx.scp\r\n"},
      {"no final line end, kept so", "[RESOURCES]\nitems/", "custom/x.scp", "custom/x.scp", 3,
       "[RESOURCES]\nitems/\ncustom/x.scp"},
      {"no final line end, CR LF", "[RESOURCES]\r\nitems/", "x.scp", "x.scp", 3,
       "[RESOURCES]\r\nitems/\r\nx.scp"},
      {"8-bit text kept",
       "// caf\xe9\n[RESOURCES]\nitems/ // \xff\xfe\n\n[NOTOTITLES]\n\xe9t\xe9\n", "custom/x.scp",
       "custom/x.scp", 4,
       "// caf\xe9\n[RESOURCES]\nitems/ // \xff\xfe\ncustom/x.scp\n\n[NOTOTITLES]\n\xe9t\xe9\n"},
      {"backslashes where the table uses them", "[RESOURCES]\nitems\\\nmaps\\map0\\areas.scp\n",
       "custom/sets/x.scp", "custom\\sets\\x.scp", 4,
       "[RESOURCES]\nitems\\\nmaps\\map0\\areas.scp\ncustom\\sets\\x.scp\n"},
      {"slashes where they are as many", "[RESOURCES]\na\\b.scp\nc/d.scp\n", "e/x.scp", "e/x.scp",
       4, "[RESOURCES]\na\\b.scp\nc/d.scp\ne/x.scp\n"},
      {"no .scp where the table leaves it out", "[RESOURCES]\ncore/defs\ncore/hues\nitems/\n",
       "custom/x.scp", "custom/x", 5, "[RESOURCES]\ncore/defs\ncore/hues\nitems/\ncustom/x\n"},
      {".scp kept where leaving it out would read another extension",
       "[RESOURCES]\ncore/defs\ncore/hues\n", "custom/x.y.scp", "custom/x.y.scp", 4,
       "[RESOURCES]\ncore/defs\ncore/hues\ncustom/x.y.scp\n"},
      {"into the last of two sections", "[RESOURCES]\na/\n[RUNES]\nAn\n[resources]\nb/\n", "x.scp",
       "x.scp", 7, "[RESOURCES]\na/\n[RUNES]\nAn\n[resources]\nb/\nx.scp\n"},
      {"an empty section: after its header", "[RESOURCES]\n\n[RUNES]\n", "x.scp", "x.scp", 2,
       "[RESOURCES]\nx.scp\n\n[RUNES]\n"},
      {"a section after [EOF] is not read", "[RESOURCES]\na/\n[EOF]\n[RESOURCES]\nb/\n", "x.scp",
       "x.scp", 3, "[RESOURCES]\na/\nx.scp\n[EOF]\n[RESOURCES]\nb/\n"},
      {"no section: one added before [EOF]", "VERSION=X1\n[EOF]\n", "x.scp", "x.scp", 3,
       "VERSION=X1\n[RESOURCES]\nx.scp\n[EOF]\n"},
      {"no section and no [EOF]", "VERSION=X1\r\n", "x.scp", "x.scp", 3,
       "VERSION=X1\r\n[RESOURCES]\r\nx.scp\r\n"},
      {"no section, no final line end", "VERSION=X1", "x.scp", "x.scp", 3,
       "VERSION=X1\n[RESOURCES]\nx.scp"},
      {"an empty table", "", "x.scp", "x.scp", 2, "[RESOURCES]\nx.scp\n"},
      {"a commented line loads nothing", "[RESOURCES]\n//custom/x.scp\n", "custom/x.scp",
       "custom/x.scp", 3, "[RESOURCES]\n//custom/x.scp\ncustom/x.scp\n"},
      {"a line of another section loads nothing", "[RESOURCES]\na/\n[OBSCENE]\ncustom/x.scp\n",
       "custom/x.scp", "custom/x.scp", 3,
       "[RESOURCES]\na/\ncustom/x.scp\n[OBSCENE]\ncustom/x.scp\n"},
      {"the folder above loads only its own files", "[RESOURCES]\ncustom/\n", "custom/sets/x.scp",
       "custom/sets/x.scp", 3, "[RESOURCES]\ncustom/\ncustom/sets/x.scp\n"},
      {"a folder line loads nothing at the top", "[RESOURCES]\nitems/\n", "x.scp", "x.scp", 3,
       "[RESOURCES]\nitems/\nx.scp\n"},
      {"a long line after the place does no harm",
       "[RESOURCES]\na/\n[RUNES]\n" + std::string(5000, 'x') + "\n", "x.scp", "x.scp", 3,
       "[RESOURCES]\na/\nx.scp\n[RUNES]\n" + std::string(5000, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TablesEntry entry = TablesEntryFor(c.tables, c.script, FileNameCase::kExact);
    // The reason is printed on a mismatch because an unexpected refusal explains itself there;
    // EXPECT lets the other fields still be compared.
    EXPECT_EQ(entry.kind, Kind::kAdd) << entry.reason;
    EXPECT_EQ(entry.line, c.line);
    EXPECT_EQ(entry.number, c.number);
    EXPECT_EQ(entry.bytes, c.bytes);
  }
}

TEST(TablesEntry, FindsTheLineThatLoadsItAlready) {
  struct Case {
    const char* tables;
    const char* script;
    const char* line;
    std::size_t number;
    // Cases that leave this out compare names exactly. The two whose entry differs from the script
    // in letter case set kIgnored, since under kExact such an entry is a different file.
    FileNameCase names = FileNameCase::kExact;
  };
  const Case cases[] = {
      {"[RESOURCES]\ncustom/x.scp\n", "custom/x.scp", "custom/x.scp", 2},
      {"[RESOURCES]\nCustom/X.SCP\n", "custom/x.scp", "Custom/X.SCP", 2, FileNameCase::kIgnored},
      {"[RESOURCES]\ncustom\\x.scp\n", "custom/x.scp", "custom\\x.scp", 2},
      {"[RESOURCES]\ncustom/x\n", "custom/x.scp", "custom/x", 2},
      {"[RESOURCES]\r\nitems/\r\ncustom/\r\n", "custom/x.scp", "custom/", 3},
      {"[RESOURCES]\ncustom\\\n", "custom/x.scp", "custom\\", 2},
      {"[RESOURCES]\nCUSTOM/SETS/\n", "custom/sets/x.scp", "CUSTOM/SETS/", 2,
       FileNameCase::kIgnored},
      {"[RESOURCES]\nx.scp\n", "x.scp", "x.scp", 2},
      // The folder loads it before the later line would.
      {"[RESOURCES]\ncustom/\nother/x.scp\n", "custom/x.scp", "custom/", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables);
    const TablesEntry entry = TablesEntryFor(c.tables, c.script, c.names);
    EXPECT_EQ(entry.kind, Kind::kListed) << entry.reason;
    // The line comes back as the table spells it, not as the script was given: custom/x.scp is
    // found as custom\x.scp, or as custom/ when the folder loads it.
    EXPECT_EQ(entry.line, c.line);
    EXPECT_EQ(entry.number, c.number);
    // An entry that is already there leaves nothing to write.
    EXPECT_TRUE(entry.bytes.empty());
  }
}

// Two kinds of refusal are covered. Names that cannot stand as an entry are tried against the
// ordinary pack, so that the name alone causes the refusal; the later cases give an acceptable
// name and a table that stands in its way, through a file of the same name or a line too long to
// read.
TEST(TablesEntry, RefusesWhatTheServerWouldNotLoad) {
  struct Case {
    std::string tables;
    std::string script;
    // A piece of the expected reason, looked up with find, so that cases can share one: "../x.scp"
    // and "custom/./x.scp" both give the text about a ".." part.
    const char* reason;
  };
  // The clash of file names ignores folder, letter case and a missing .scp even under kExact:
  // items/X refuses custom/x.scp. The earlier line decides: items/x.scp before custom/x.scp is a
  // refusal, while custom/ before other/x.scp is kListed in the test above.
  const Case cases[] = {
      {kPack, "", "the script has no name"},
      {kPack, "/srv/x.scp", "not by a whole path"},
      {kPack, "\\x.scp", "not by a whole path"},
      {kPack, "c:x.scp", "not by a whole path"},
      {kPack, "../x.scp", "\"..\" part"},
      {kPack, "custom/./x.scp", "\"..\" part"},
      {kPack, "custom//x.scp", "an empty"},
      {kPack, "custom/", "an empty"},
      {kPack, " x.scp", "starts or ends with a blank"},
      {kPack, "x.scp ", "starts or ends with a blank"},
      {kPack, "[x].scp", "reads as a section"},
      {kPack, "caf\xe9.scp", "outside ASCII"},
      {kPack, "a\tb.scp", "control character"},
      {kPack, "spheretables.scp", "named like spheretables.scp"},
      {kPack, "custom/SphereTables_old.scp", "named like spheretables.scp"},
      {"[RESOURCES]\nitems/x.scp\ncustom/x.scp\n", "custom/x.scp",
       "spheretables.scp loads items/x.scp at line 2, a file of the same name, and the server "
       "loads no second file of one name"},
      {"[RESOURCES]\nitems/X\n", "custom/x.scp", "loads items/X at line 2"},
      // Where names keep their case, another spelling is another file.
      {"[RESOURCES]\nCustom/X.scp\n", "custom/x.scp", "loads Custom/X.scp at line 2"},
      {"[RESOURCES]\n" + std::string(4096, 'a') + "\n", "x.scp",
       "spheretables.scp has a line of 4096 characters at line 2, longer than the 4095 the "
       "server reads"},
      {std::string(4200, '/') + "\n[RESOURCES]\na/\n", "x.scp",
       "line of 4200 characters at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const TablesEntry entry = TablesEntryFor(c.tables, c.script, FileNameCase::kExact);
    EXPECT_EQ(entry.kind, Kind::kRefused);
    EXPECT_NE(entry.reason.find(c.reason), std::string::npos) << entry.reason;
    EXPECT_TRUE(entry.bytes.empty());
  }
  // 4095 characters the server reads whole.
  const TablesEntry fits = TablesEntryFor("[RESOURCES]\n" + std::string(4095, 'a') + "\n", "x.scp",
                                          FileNameCase::kExact);
  // Both sides of the limit: 4096 characters are refused above, 4095 pass. Position counts as
  // well, since a 4200-character comment before the section refuses the table, while the
  // 5000-character line after the insertion point in the first test does not.
  EXPECT_EQ(fits.kind, Kind::kAdd) << fits.reason;
}

}  // namespace
}  // namespace setarmour
