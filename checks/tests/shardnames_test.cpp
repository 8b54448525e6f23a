/*
 * Checks the name table that the suit checks consult, and the reader of the server's list of
 * script files. Scripts are added as text, then names are looked up for the kinds they are defined
 * as, how often, where, and which graphic they lead to. Lookups ignore letter case, and what
 * stands in comments, after [EOF] or behind a trigger line must not count. The last test reads the
 * file list on its own, without the name table.
 */
#include "checks/ShardNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/ServerTables.h"

namespace setarmour {
namespace {

// One lookup and its expected result. The kinds are bits, so a name defined as an item and as a
// function expects both joined with |.
struct Name {
  std::string name;
  unsigned kinds;  // 0: not defined
};

TEST(ShardNames, WhatAScriptDefines) {
  struct Case {
    std::string title;
    std::string script;
    std::vector<Name> names;
  };
  using N = ShardNames;
  // Characters and names from a [DEFNAME] section share kOther. In a list section the name ends at
  // a blank, a tab or "=", and the value behind it is not a name, which the lookup of 300 shows.
  // The empty name must stay unknown even after "[]" and "[FUNCTION]".
  const Case cases[] = {
      {"headers",
       "[ITEMDEF i_a]\n[TYPEDEF t_b]\n[FUNCTION f_c]\n[CHARDEF c_d]\n",
       {{"i_a", N::kItem}, {"t_b", N::kType}, {"f_c", N::kFunction}, {"c_d", N::kOther}}},
      {"letter case aside", "[itemdef I_Helm]\n", {{"i_helm", N::kItem}, {"I_HELM", N::kItem}}},
      {"DEFNAME= before the first trigger only",
       "[ITEMDEF 0140a]\nDEFNAME=i_key\nName=x\nON=@Create\nDEFNAME=i_script\n",
       {{"i_key", N::kItem}, {"i_script", 0}}},
      {"DEFNAME with blanks, and outside items",
       "[ITEMDEF 01]\n  DEFNAME = i_spaced \n[CHARDEF 01]\nDEFNAME=c_man\n",
       {{"i_spaced", N::kItem}, {"c_man", N::kOther}}},
      {"lists of types and names",
       "[TYPEDEFS]\nt_x 300\nt_y\t301\nt_z=302\n[DEFNAME stuff]\ncolor_red 021\n",
       {{"t_x", N::kType},
        {"t_y", N::kType},
        {"t_z", N::kType},
        {"color_red", N::kOther},
        {"300", 0}}},
      {"comments",
       "// [ITEMDEF i_no]\n[ITEMDEF i_yes] // [ITEMDEF i_no2]\n[FUNCTION f_x//y]\n",
       {{"i_no", 0}, {"i_no2", 0}, {"i_yes", N::kItem}, {"f_x", N::kFunction}}},
      {"[EOF] ends the file",
       "[ITEMDEF i_a]\n [eof]\n[ITEMDEF i_b]\n",
       {{"i_a", N::kItem}, {"i_b", 0}}},
      {"line breaks of every kind",
       "[ITEMDEF i_a]\r[ITEMDEF i_b]\r\n[ITEMDEF i_c]\n",
       {{"i_a", N::kItem}, {"i_b", N::kItem}, {"i_c", N::kItem}}},
      {"a name defined as two kinds",
       "[ITEMDEF x]\n[FUNCTION x]\n",
       {{"x", N::kItem | N::kFunction}}},
      {"bad headers are skipped",
       "[\n[]\n[ITEMDEF\n[FUNCTION]\n[ITEMDEF i_open\n",
       {{"i_open", N::kItem}, {"", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ShardNames names;
    names.AddScript(c.script, "x.scp");
    for (const Name& name : c.names) {
      SCOPED_TRACE(name.name);
      const ShardNames::Definition* found = names.Find(name.name);
      // A name that is not found counts as kinds 0, so one comparison serves for both outcomes.
      EXPECT_EQ(found == nullptr ? 0u : found->kinds, name.kinds);
    }
  }
}

TEST(ShardNames, GraphicsAndWhereANameStands) {
  ShardNames names;
  // The header numbers are hex. The third, 0x20000, is past the graphics, so only two of the three
  // are counted.
  names.AddScript(
      "[ITEMDEF 0140a]\n[ITEMDEF 0eed]\n[ITEMDEF 020000]\n"
      "[ITEMDEF i_twice]\n",
      "a.scp");
  names.AddScript("\n\n[ITEMDEF I_TWICE]\n", "b.scp");
  EXPECT_TRUE(names.DefinesGraphic(0x140a));
  EXPECT_TRUE(names.DefinesGraphic(0xeed));
  EXPECT_FALSE(names.DefinesGraphic(0x140b));
  EXPECT_FALSE(names.DefinesGraphic(0x20000));  // past the graphics
  EXPECT_EQ(names.GraphicCount(), 2u);
  const ShardNames::Definition* twice = names.Find("i_twice");
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->count, 2u);
  // The count runs over both scripts, but the place is that of the first definition.
  EXPECT_EQ(names.Where(*twice), "a.scp:4");
}

// The [RESOURCES] lines of spheretables.scp, as the server reads them.
TEST(ShardNames, TheGraphicAnItemDefinitionShows) {
  ShardNames names;
  // Of two ID lines the first counts, so i_helm shows 0x1412. An ID may name another item, which
  // is followed to its graphic. Without a leading zero the number is decimal, as 5138. An ID
  // behind a trigger line or in a type definition gives nothing, and the two items that name each
  // other must end in no graphic rather than an endless search.
  names.AddScript(
      "[ITEMDEF i_helm]\r\nDEFNAME=i_helm_alias\r\nID=01412\r\nID=01413\r\n"
      "[ITEMDEF i_gilded_helm]\r\nID=i_helm\r\n"
      "[ITEMDEF i_decimal]\r\nID 5138\r\n"
      "[ITEMDEF i_late]\r\nON=@Create\r\nID=01415\r\n"
      "[ITEMDEF i_loop_a]\r\nID=i_loop_b\r\n[ITEMDEF i_loop_b]\r\nID=i_loop_a\r\n"
      "[ITEMDEF i_none]\r\nNAME=x\r\n[TYPEDEF t_x]\r\nID=01416\r\n",
      "a.scp");
  struct Case {
    const char* name;
    std::optional<std::int64_t> graphic;
  };
  const Case cases[] = {
      {"i_helm", 0x1412},       {"I_HELM_ALIAS", 0x1412}, {"i_gilded_helm", 0x1412},
      {"i_decimal", 5138},      {"i_late", std::nullopt}, {"i_loop_a", std::nullopt},
      {"i_none", std::nullopt}, {"t_x", std::nullopt},    {"i_missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names.GraphicOf(c.name), c.graphic);
  }
}

TEST(ServerTables, ResourceLines) {
  struct Case {
    const char* title;
    std::string bytes;
    std::vector<std::string> paths;
  };
  // Blanks and tabs at the end of a path are dropped, but those in front stay, as in " lead.scp".
  // The section may come more than once and its lines are joined in order; [EOF] ends the reading
  // for good.
  const Case cases[] = {
      {"files and folders in order",
       "[RESOURCES]\r\ncore/defs.scp\r\nitems/\r\nmy sets\\old\\\r\n",
       {"core/defs.scp", "items/", "my sets\\old\\"}},
      {"comments, blanks and empty lines",
       "[resources]\n// all of them\n//items/not_complete/\n\n  \ncore/x.scp \t// after ITEM\n"
       " lead.scp\n",
       {"core/x.scp", " lead.scp"}},
      {"other sections and [EOF]",
       "[DEFNAME x]\nnot_a_file 1\n[RESOURCES]\na.scp\n[TYPEDEFS]\nt_x 1\n[RESOURCES]\n"
       "b.scp\r[EOF]\nc.scp\n",
       {"a.scp", "b.scp"}},
      {"no section", "a.scp\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> paths;
    for (const ResourceLine& line : ReadResourceLines(c.bytes)) paths.push_back(line.path);
    EXPECT_EQ(paths, c.paths);
  }
  const std::vector<ResourceLine> lines = ReadResourceLines("[RESOURCES]\n//x/\nitems/\na.scp\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 3u);
  EXPECT_TRUE(lines[0].IsFolder());
  EXPECT_FALSE(lines[1].IsFolder());
  EXPECT_EQ(FileTitle("items/not_complete/x.scp"), "x.scp");
  EXPECT_EQ(FileTitle("a\\b.scp"), "b.scp");
  // The title is what follows the last slash of either kind, so a folder has an empty one.
  EXPECT_EQ(FileTitle("items/"), "");
}

}  // namespace
}  // namespace setarmour
