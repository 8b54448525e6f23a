/*
 * Checks which names and graphics are gathered from script text, how a whole folder of scripts is
 * read into one such collection, and how the script folder is found from a file's path. The
 * parsing tests feed text straight to AddScript and look the names up again with Find. The folder
 * tests go through ReadShardScripts, partly on the checked-in test shard, whose counts and
 * positions they fix, and partly on folders made for the test. A change to the test shard's files
 * can therefore break the expected numbers here.
 */
#include "generator/ShardNames.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generator/ShardScripts.h"
#include "suitfile/ScriptFiles.h"

namespace setarmour {
namespace {

const std::string kShard = std::string(SETARMOUR_TESTDATA) + "/shard";

// One expected lookup. The kinds are bits that can be joined, as a name may be defined as an item
// and as a function at once.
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
  // Some cases turn on a single character. A header without its closing bracket still defines
  // i_open, while one without a name defines nothing. In a list only the first word of a line is a
  // name, so the 300 after t_x is not found. The comment in f_x//y cuts the name to f_x, and a
  // DEFNAME= after ON=@Create belongs to the trigger's script, so i_script stays undefined.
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
    // A fresh collection for each case, so that names of an earlier script cannot satisfy a later
    // one.
    ShardNames names;
    names.AddScript(c.script, "x.scp");
    for (const Name& name : c.names) {
      SCOPED_TRACE(name.name);
      const ShardNames::Definition* found = names.Find(name.name);
      // A name that is not found counts as kinds 0, which lets one comparison cover both defined
      // and undefined names.
      EXPECT_EQ(found == nullptr ? 0u : found->kinds, name.kinds);
    }
  }
}

TEST(ShardNames, GraphicsAndWhereANameStands) {
  ShardNames names;
  names.AddScript(
      "[ITEMDEF 0140a]\n[ITEMDEF 0eed]\n[ITEMDEF 020000]\n"
      "[ITEMDEF i_twice]\n",
      "a.scp");
  // Defines the same name again in other letter case and another script. The count rises to 2, but
  // Where keeps pointing at the first definition, the fourth line of a.scp.
  names.AddScript("\n\n[ITEMDEF I_TWICE]\n", "b.scp");
  EXPECT_TRUE(names.DefinesGraphic(0x140a));
  EXPECT_TRUE(names.DefinesGraphic(0xeed));
  EXPECT_FALSE(names.DefinesGraphic(0x140b));
  EXPECT_FALSE(names.DefinesGraphic(0x20000));  // past the graphics
  // Three headers hold numbers, but 020000 lies past the graphics and is not counted, which leaves
  // 0140a and 0eed.
  EXPECT_EQ(names.GraphicCount(), 2u);
  const ShardNames::Definition* twice = names.Find("i_twice");
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->count, 2u);
  EXPECT_EQ(names.Where(*twice), "a.scp:4");
}

TEST(ShardScripts, ReadsEveryScriptUnderTheFolder) {
  const ShardScripts shard = ReadShardScripts(kShard);
  ASSERT_FALSE(shard.error);
  EXPECT_TRUE(shard.unreadable.empty());
  EXPECT_EQ(shard.files, 6u);  // notes.txt is no script
  struct Expect {
    const char* name;
    bool defined;
  };
  // The names expected to be missing stand in the shard where they must not count, such as after
  // an end mark or in a file that is no script.
  for (const Expect& e :
       {Expect{"i_helm_open", true}, Expect{"i_gold_coin", true}, Expect{"i_set_token", true},
        Expect{"t_set_token", true}, Expect{"t_custom_armor", true},
        Expect{"t_custom_weapon", true}, Expect{"color_dark", true}, Expect{"f_bless", true},
        Expect{"Dark_Plate_linkSet", true}, Expect{"i_trigger_line", false},
        Expect{"t_commented", false}, Expect{"f_after_eof", false},
        Expect{"i_not_a_script", false}}) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(shard.names.Find(e.name) != nullptr, e.defined);
  }
  EXPECT_TRUE(shard.names.DefinesGraphic(0x140a));
  const ShardNames::Definition* helm = shard.names.Find("i_Dark_Plate_helm");
  ASSERT_NE(helm, nullptr);
  // Two scripts define this helm. Leaving one of them out below brings the count down to 1 and the
  // files from 6 to 5.
  EXPECT_EQ(helm->count, 2u);
  // Found files are named as the system joins folder and name.
  EXPECT_EQ(shard.names.Where(*helm),
            (std::filesystem::path(kShard) / "old" / "dark_plate_v1.SCP").string() + ":2");

  // The script being checked is left out.
  const ShardScripts without = ReadShardScripts(kShard, kShard + "/old/dark_plate_v1.SCP");
  EXPECT_EQ(without.files, 5u);
  EXPECT_EQ(without.names.Find("i_Dark_Plate_helm")->count, 1u);
}

// A folder that lives as long as the object. The process number in its name keeps test programs
// running side by side apart, but two objects alive at once in one process would share the folder
// and empty each other's.
class TempFolder {
 public:
  TempFolder()
      : path_(std::filesystem::path(testing::TempDir()) /
              ("setarmour-shard-" + std::to_string(::getpid()))) {
    // Clears what an earlier run that broke off may have left under the same process number.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // Removes links themselves without following them, so the link back to the top does no harm
  // here.
  ~TempFolder() { std::filesystem::remove_all(path_); }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

#ifndef _WIN32
// Links to files and folders; the MinGW standard library makes none.
TEST(ShardScripts, UnreadableFilesAreSkippedAndNamed) {
  TempFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.path() / "sub");
  {
    std::FILE* file = std::fopen((folder.path() / "sub" / "a.scp").string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("[ITEMDEF i_a]\n", file);
    std::fclose(file);
  }
  // The target does not exist, so the link is listed in the folder but cannot be opened. It must
  // show up as unreadable without stopping the walk.
  fs::create_symlink(folder.path() / "missing.scp", folder.path() / "broken.scp");
  fs::create_directory_symlink(folder.path(), folder.path() / "sub" / "loop");

  const ShardScripts shard = ReadShardScripts(folder.path().string());
  ASSERT_FALSE(shard.error);
  EXPECT_EQ(shard.files, 1u);  // the loop back to the top is not read again
  EXPECT_NE(shard.names.Find("i_a"), nullptr);
  ASSERT_EQ(shard.unreadable.size(), 1u);
  EXPECT_EQ(shard.unreadable[0].path, (folder.path() / "broken.scp").string());
  EXPECT_NE(shard.unreadable[0].reason, "");

  // A missing top folder is an error of the whole read, unlike a single bad file, which only joins
  // the unreadable list.
  const ShardScripts missing = ReadShardScripts((folder.path() / "none").string());
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.files, 0u);
}
#endif

TEST(ScriptFiles, TheScriptFolderIsTheNearestHoldingTheList) {
  // The folder as an absolute path: on Windows with its drive.
  const std::string shard = std::filesystem::absolute(kShard).string();
  EXPECT_EQ(FindScriptFolder(kShard + "/old/dark_plate_v2.scp"), shard);
  EXPECT_EQ(FindScriptFolder(kShard + "/types.scp"), shard);
  TempFolder folder;
  // Holds only while no folder above the temporary one contains the list, as the search goes
  // upwards.
  EXPECT_EQ(FindScriptFolder((folder.path() / "set.scp").string()), "");
  std::filesystem::create_directories(folder.path() / "scripts" / "sets");
  // The list stays empty: the search needs the file to be there, not its content.
  std::FILE* list =
      std::fopen((folder.path() / "scripts" / "SphereTables.SCP").string().c_str(), "w");
  ASSERT_NE(list, nullptr);
  std::fclose(list);
  // Neither new.scp nor set.scp above is ever created, so the search must work for a script that
  // has not been saved yet.
  EXPECT_EQ(FindScriptFolder((folder.path() / "scripts" / "sets" / "new.scp").string()),
            (folder.path() / "scripts").string());
}

}  // namespace
}  // namespace setarmour
