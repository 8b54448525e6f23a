/*
 * Checks the index built from script text: which items and other named entries a script defines,
 * with what values and on which line. The main test turns a whole index into lines of text and
 * compares them with a table of scripts, so a definition too many fails as surely as one missing.
 * The other tests look up names that are defined in two scripts, and cut the lines of one
 * definition out of a script.
 */
#include "checks/ShardIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace setarmour {
namespace {

// Gives the first word of an entry's line in Describe. The switch has no default, so a compiler
// that warns of unhandled enumerators can point out a kind added later; until then such a kind
// shows as "?".
std::string KindName(ShardIndex::Kind kind) {
  switch (kind) {
    case ShardIndex::kItem:
      return "item";
    case ShardIndex::kType:
      return "type";
    case ShardIndex::kFunction:
      return "function";
    case ShardIndex::kEvents:
      return "events";
    case ShardIndex::kDefName:
      return "defname";
    case ShardIndex::kSkill:
      return "skill";
    case ShardIndex::kCharacter:
      return "character";
  }
  return "?";
}

// One line per item and entry: what the index holds, in a form a table can
// hold: "item NAME graphic|key=value|...@line", "KIND NAME=value@line".
std::vector<std::string> Describe(const ShardIndex& index) {
  std::vector<std::string> lines;
  for (const ShardIndex::Item& item : index.Items()) {
    char graphic[24];
    // The number comes from GraphicOf, but the dash depends on the item's own graphic field: an
    // item whose field is negative prints a dash whatever GraphicOf gives. The buffer holds the
    // sixteen hex digits of a 64-bit number and the closing null.
    std::snprintf(graphic, sizeof graphic, "%llx", static_cast<long long>(index.GraphicOf(item)));
    std::string line = "item " + item.defname + " " + (item.graphic < 0 ? "-" : graphic);
    // The order here is the order in the expected texts, whatever the order of the keys in the
    // script: ARMOR stands before LAYER in the first case, yet is printed after it.
    const std::pair<const char*, const std::string*> keys[] = {
        {"id", &item.id},
        {"type", &item.type},
        {"layer", &item.layer},
        {"name", &item.name},
        {"weight", &item.weight},
        {"value", &item.value},
        {"armor", &item.armour},
        {"category", &item.category},
        {"subsection", &item.subsection},
        {"description", &item.description},
    };
    for (const auto& [key, value] : keys) {
      // A key that is missing and a key with an empty value look the same in the output.
      if (!value->empty()) line += "|" + std::string(key) + "=" + *value;
    }
    lines.push_back(line + "@" + std::to_string(item.place.line));
  }
  // Entries follow after all the items, so the output does not show how the two kinds were mixed
  // in the script; the line number does.
  for (const ShardIndex::Entry& entry : index.Entries()) {
    lines.push_back(KindName(entry.kind) + " " + entry.name +
                    (entry.value.empty() ? "" : "=" + entry.value) + "@" +
                    std::to_string(entry.place.line));
  }
  return lines;
}

TEST(ShardIndex, WhatAScriptDefines) {
  struct Case {
    std::string title;
    std::string script;
    std::vector<std::string> index;
  };
  const Case cases[] = {
      {"an item by its graphic, with every key kept",
       "[ITEMDEF 01412]\r\nDEFNAME=i_platemail_helm\r\nTYPE=t_armor\r\nARMOR=30\r\n"
       "VALUE=60\r\nWEIGHT=5.0\r\nLAYER=6\r\nNAME=platemail helm\r\n"
       "CATEGORY=Provisions - Armor\r\nSUBSECTION=Platemail Armor\r\n"
       "DESCRIPTION=Plate Helm\r\nON=@Create\r\n  COLOR=0481\r\n  NAME=not a key\r\n",
       {"item i_platemail_helm 1412|type=t_armor|layer=6|name=platemail helm|weight=5.0"
        "|value=60|armor=30|category=Provisions - Armor|subsection=Platemail Armor"
        "|description=Plate Helm@1"}},
      {"an item by name shows the graphic of the item its ID names",
       "[ITEMDEF 01412]\nDEFNAME=i_helm\n[ITEMDEF i_insight]\nID=i_helm\nNAME=Helm of Insight\n"
       "[ITEMDEF i_plain]\nID=0eed\n",
       {"item i_helm 1412@1", "item i_insight -|id=i_helm|name=Helm of Insight@3",
        "item i_plain eed|id=0eed@6"}},
      {"names that never reach a graphic",
       "[ITEMDEF i_a]\nID=i_b\n[ITEMDEF i_b]\nID=i_a\n[ITEMDEF i_c]\nID=i_nowhere\n"
       "[ITEMDEF i_d]\nID=i_d\n",
       {"item i_a -|id=i_b@1", "item i_b -|id=i_a@3", "item i_c -|id=i_nowhere@5",
        "item i_d -|id=i_d@7"}},
      {"the last of a key given twice; keys with blanks",
       "[itemdef 0140a]\n  name = first \nName=second\nlayer 13\n",
       {"item  140a|layer=13|name=second@1"}},
      {"types, functions, event lists, characters",
       "[TYPEDEF t_custom]\nDEFNAME=t_other\n[TYPEDEFS]\nt_normal 0\nt_x\t301 // note\n"
       "[FUNCTION f_bless]\nSRC.STR += 5\n[EVENTS e_guard]\n[CHARDEF c_man]\n"
       "[CHARDEF 0190]\nDEFNAME=c_woman\nON=@Create\nDEFNAME=c_not\n",
       {"type t_custom@1", "defname t_other@2", "type t_normal=0@4", "type t_x=301@5",
        "function f_bless@6", "events e_guard@8", "character c_man@9", "character c_woman@11"}},
      {"defined names with their values: the shard's colours",
       "[DEFNAME COLOR_ORE]\ncolor_o_gold       045e //option: 084d\ncolor_o_iron=0\n"
       "lone_name\n",
       {"defname color_o_gold=045e@2", "defname color_o_iron=0@3", "defname lone_name@4"}},
      {"skills by key and by name, with their number",
       "[SKILL 0]\nDEFNAME=Skill_Alchemy\nKEY=Alchemy\nTITLE=Alchemist\n",
       {"skill Skill_Alchemy=0@2", "skill Alchemy=0@3"}},
      {"[EOF] ends the file; comments hide definitions",
       "// [ITEMDEF i_no]\n[FUNCTION f_x//y]\n [eof]\n[ITEMDEF i_b]\n",
       {"function f_x@2"}},
      {"bad headers are skipped",
       "[\n[]\n[ITEMDEF\n[FUNCTION]\nNAME=x\n[ITEMDEF i_open\n",
       {"item i_open -@6"}},
      {"lines of other sections are nobody's",
       "NAME=before any\n[SPEECH spk_x]\nON=*hello*\n[COMMENT x]\ncolor_x 021\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ShardIndex index;
    index.AddScript(c.script, "x.scp");
    EXPECT_EQ(Describe(index), c.index);
  }
}

TEST(ShardIndex, FindsEveryDefinitionOfANameAndWhereItStands) {
  ShardIndex index;
  index.AddScript("[ITEMDEF 01412]\nDEFNAME=i_helm\n[FUNCTION shared]\n", "items/a.scp");
  index.AddScript("\n[ITEMDEF I_HELM]\n[DEFNAME x]\nShared 1\n", "b.scp");

  const std::vector<ShardIndex::Definition> helm = index.Find("i_Helm");
  ASSERT_EQ(helm.size(), 2u);
  EXPECT_EQ(index.Where(index.PlaceOf(helm[0])), "items/a.scp:1");
  EXPECT_EQ(index.Where(index.PlaceOf(helm[1])), "b.scp:2");
  // Of two items with one name, FindItem gives the one that has the graphic here, from the script
  // added first.
  ASSERT_NE(index.FindItem("I_HELM"), nullptr);
  EXPECT_EQ(index.FindItem("I_HELM")->graphic, 0x1412);

  const std::vector<ShardIndex::Definition> shared = index.Find("SHARED");
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(shared[0].kind, ShardIndex::kFunction);
  EXPECT_EQ(shared[1].kind, ShardIndex::kDefName);
  EXPECT_EQ(index.Where(index.PlaceOf(shared[1])), "b.scp:4");

  EXPECT_TRUE(index.Find("i_none").empty());
  // The name exists, but as a function and a defined name, and FindItem looks at items only.
  EXPECT_EQ(index.FindItem("shared"), nullptr);
  EXPECT_EQ(index.FileCount(), 2u);
}

TEST(ShardIndex, TheLinesOfADefinition) {
  const std::string script =
      "// armour\r\n[ITEMDEF 01412]\r\nDEFNAME=i_helm\r\n  NAME=helm\r\n\r\n"
      "  [FUNCTION f_x]\rSAY x\n[EOF]\n";
  struct Case {
    std::size_t line;
    std::size_t most;
    std::vector<std::string> lines;
  };
  // The lines start at the given line, be it a header or not, and stop before the next header or
  // [EOF], even an indented one. Empty lines inside are kept. The limit counts the first line too,
  // so a limit of 2 leaves the header and one key. A line past the end gives nothing.
  const Case cases[] = {
      {2, 10, {"[ITEMDEF 01412]", "DEFNAME=i_helm", "  NAME=helm", ""}},
      {2, 2, {"[ITEMDEF 01412]", "DEFNAME=i_helm"}},
      {6, 10, {"  [FUNCTION f_x]", "SAY x"}},
      {3, 10, {"DEFNAME=i_helm", "  NAME=helm", ""}},
      {99, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(DefinitionLines(script, c.line, c.most), c.lines);
  }
}

}  // namespace
}  // namespace setarmour
