#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/ScriptFiles.h"
#include "files/ShardScripts.h"

namespace setarmour {
namespace {

const std::string kShard = std::string(SETARMOUR_TESTDATA) + "/shard";

TEST(ShardScripts, ReadsEveryScriptUnderTheFolder) {
  const ShardScripts shard = ReadShardScripts(kShard);
  ASSERT_FALSE(shard.error);
  EXPECT_TRUE(shard.unreadable.empty());
  EXPECT_EQ(shard.files, 6u);  // notes.txt is no script
  struct Expect {
    const char* name;
    bool defined;
  };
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
  EXPECT_EQ(helm->count, 2u);
  // Found files are named as the system joins folder and name.
  EXPECT_EQ(shard.names.Where(*helm),
            (std::filesystem::path(kShard) / "old" / "dark_plate_v1.SCP").string() + ":2");

  // The index holds the same definitions, with the files they stand in.
  EXPECT_EQ(shard.read.size(), shard.files);
  EXPECT_EQ(shard.index.FileCount(), shard.files);
  const std::vector<ShardIndex::Definition> indexed = shard.index.Find("i_Dark_Plate_helm");
  ASSERT_EQ(indexed.size(), 2u);
  EXPECT_EQ(shard.index.Where(shard.index.PlaceOf(indexed[0])), shard.names.Where(*helm));
  EXPECT_FALSE(shard.index.Find("color_dark").empty());
  EXPECT_TRUE(shard.index.Find("f_after_eof").empty());

  // The script being checked is left out.
  const ShardScripts without = ReadShardScripts(kShard, kShard + "/old/dark_plate_v1.SCP");
  EXPECT_EQ(without.files, 5u);
  EXPECT_EQ(without.names.Find("i_Dark_Plate_helm")->count, 1u);
}

class TempFolder {
 public:
  TempFolder()
      : path_(std::filesystem::path(testing::TempDir()) /
              ("setarmour-shard-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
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
  fs::create_symlink(folder.path() / "missing.scp", folder.path() / "broken.scp");
  fs::create_directory_symlink(folder.path(), folder.path() / "sub" / "loop");

  const ShardScripts shard = ReadShardScripts(folder.path().string());
  ASSERT_FALSE(shard.error);
  EXPECT_EQ(shard.files, 1u);  // the loop back to the top is not read again
  EXPECT_NE(shard.names.Find("i_a"), nullptr);
  ASSERT_EQ(shard.unreadable.size(), 1u);
  EXPECT_EQ(shard.unreadable[0].path, (folder.path() / "broken.scp").string());
  EXPECT_NE(shard.unreadable[0].reason, "");

  const ShardScripts missing = ReadShardScripts((folder.path() / "none").string());
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.files, 0u);
}

// Links to folders are followed only within the folder read: the shard's
// own layout, not the machine beyond it ("/", "/proc"), which is skipped
// and named.
TEST(ShardScripts, LinksOutOfTheFolderAreNotFollowed) {
  TempFolder outside;
  namespace fs = std::filesystem;
  const fs::path shard = outside.path() / "shard";
  fs::create_directories(shard / "sets");
  fs::create_directories(outside.path() / "elsewhere");
  const auto write = [](const fs::path& path, const char* text) {
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  };
  write(shard / "sets" / "a.scp", "[ITEMDEF i_a]\n");
  write(outside.path() / "elsewhere" / "b.scp", "[ITEMDEF i_b]\n");
  fs::create_directory_symlink(shard / "sets", shard / "inside");
  fs::create_directory_symlink("../sets", shard / "sets" / "again");
  fs::create_directory_symlink(outside.path() / "elsewhere", shard / "out");
  fs::create_directory_symlink("/", shard / "sets" / "root");

  const ShardScripts read = ReadShardScripts(shard.string());
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.files, 1u);
  EXPECT_NE(read.names.Find("i_a"), nullptr);
  EXPECT_EQ(read.names.Find("i_b"), nullptr);
  std::vector<std::string> skipped;
  for (const FileError& error : read.unreadable) skipped.push_back(error.Message());
  std::sort(skipped.begin(), skipped.end());
  const std::string outside_shard = ": a link to a folder outside " + shard.string();
  // The shard's sets are first walked through the link "inside", which
  // sorts before them.
  EXPECT_EQ(skipped, (std::vector<std::string>{(shard / "inside" / "root").string() + outside_shard,
                                               (shard / "out").string() + outside_shard}));
}
#endif

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(bytes.c_str(), file);
  std::fclose(file);
}

// spheretables.scp read as the server reads it: its files and folders in
// order, a folder's own files only, a commented-out line skipped, a second
// file of a name not loaded, nothing after [EOF]; the shard's other scripts
// are read for their names apart.
TEST(ShardScripts, ReadsWhatSpheretablesLoadsInItsOrder) {
  TempFolder folder;
  const std::filesystem::path& top = folder.path();
  WriteFile(top / "spheretables.scp",
            "[RESOURCES]\r\n"
            "// the pack\r\n"
            "items/\r\n"
            "//items/not_complete/  // incomplete\r\n"
            "core/defs   // no extension\r\n"
            "sets/b.scp\r\n"
            "other/armour.scp\r\n"
            "missing.scp\r\n"
            "nofolder/\r\n"
            "sets/a.scp\r\n"
            "[EOF]\r\n"
            "late.scp\r\n");
  WriteFile(top / "items" / "armour.scp", "[ITEMDEF i_armour]\n");
  WriteFile(top / "items" / "sub" / "deep.scp", "[ITEMDEF i_deep]\n");
  WriteFile(top / "items" / "not_complete" / "x.scp", "[ITEMDEF i_todo]\n[ITEMDEF 035e7]\n");
  WriteFile(top / "core" / "defs.scp", "[DEFNAME colours]\ncolor_x 1\n");
  WriteFile(top / "sets" / "a.scp", "[FUNCTION f_a]\n");
  WriteFile(top / "sets" / "b.scp", "[FUNCTION f_b]\n");
  WriteFile(top / "other" / "armour.scp", "[ITEMDEF i_other]\n");
  WriteFile(top / "late.scp", "[FUNCTION f_late]\n");

  for (const std::filesystem::path& given : {top, top / "sets"}) {
    SCOPED_TRACE(given.string());
    const ShardScripts shard = ReadShardScripts(given.string(), (top / "sets" / "b.scp").string());
    ASSERT_FALSE(shard.error);
    EXPECT_NE(shard.tables, "");
    EXPECT_EQ(shard.files, 4u);           // spheretables.scp, armour, defs, a; b is checked
    EXPECT_EQ(shard.unloaded_files, 4u);  // deep, x, other/armour, late
    ASSERT_EQ(shard.unreadable.size(), 2u);
    EXPECT_EQ(shard.unreadable[0].path, "missing.scp");
    EXPECT_EQ(shard.unreadable[0].reason, "listed in spheretables.scp at line 8, but no such file");
    EXPECT_EQ(shard.unreadable[1].path, "nofolder/");
    EXPECT_EQ(shard.unreadable[1].reason,
              "listed in spheretables.scp at line 9, but no such folder");
    for (const char* name : {"i_armour", "color_x", "f_a"}) {
      EXPECT_NE(shard.names.Find(name), nullptr) << name;
    }
    struct Unloaded {
      const char* name;
      const char* file;
    };
    for (const Unloaded& u :
         {Unloaded{"i_deep", "items/sub/deep.scp"}, Unloaded{"i_todo", "items/not_complete/x.scp"},
          Unloaded{"i_other", "other/armour.scp"}, Unloaded{"f_late", "late.scp"},
          Unloaded{"f_b", ""}}) {
      SCOPED_TRACE(u.name);
      EXPECT_EQ(shard.names.Find(u.name), nullptr);
      EXPECT_EQ(shard.names.UnloadedFileDefining(u.name, ~0u), u.file);
    }
    EXPECT_EQ(shard.names.UnloadedFileDefiningGraphic(0x35e7), "items/not_complete/x.scp");
    // The index holds what the server loads alone; every file read is
    // watched, loaded or not.
    for (const char* name : {"i_armour", "color_x", "f_a"}) {
      EXPECT_FALSE(shard.index.Find(name).empty()) << name;
    }
    for (const char* name : {"i_deep", "i_todo", "i_other", "f_late", "f_b"}) {
      EXPECT_TRUE(shard.index.Find(name).empty()) << name;
    }
    EXPECT_EQ(shard.index.FileCount(), shard.files);
    EXPECT_EQ(shard.read.size(), shard.files + shard.unloaded_files);
    // The checked script loads after items/ and core/, before sets/a.scp.
    ASSERT_TRUE(shard.names.CheckedScriptLoads());
    EXPECT_TRUE(shard.names.LoadsBeforeCheckedScript(*shard.names.Find("i_armour")));
    EXPECT_FALSE(shard.names.LoadsBeforeCheckedScript(*shard.names.Find("f_a")));
  }
}

TEST(ScriptFiles, TheScriptFolderIsTheNearestHoldingTheList) {
  // The folder as an absolute path: on Windows with its drive.
  const std::string shard = std::filesystem::absolute(kShard).string();
  EXPECT_EQ(FindScriptFolder(kShard + "/old/dark_plate_v2.scp"), shard);
  EXPECT_EQ(FindScriptFolder(kShard + "/types.scp"), shard);
  TempFolder folder;
  EXPECT_EQ(FindScriptFolder((folder.path() / "set.scp").string()), "");
  std::filesystem::create_directories(folder.path() / "scripts" / "sets");
  std::FILE* list =
      std::fopen((folder.path() / "scripts" / "SphereTables.SCP").string().c_str(), "w");
  ASSERT_NE(list, nullptr);
  std::fclose(list);
  EXPECT_EQ(FindScriptFolder((folder.path() / "scripts" / "sets" / "new.scp").string()),
            (folder.path() / "scripts").string());
}

}  // namespace
}  // namespace setarmour
