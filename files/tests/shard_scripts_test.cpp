#include <unistd.h>

#include <gtest/gtest.h>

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
#endif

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
