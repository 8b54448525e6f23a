// A script put on the shard: what is planned, what each of the two saves
// writes, and what stays as it was when one of them cannot be made.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "checks/ServerTables.h"
#include "files/ShardPlacement.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using namespace testing_support;

// The text mixes an active line, a commented-out folder and a blank line, and ends in "An" with no
// line break. Comparing the whole file with kAdded therefore shows that an insertion keeps
// everything around it byte for byte, CRLF included.
constexpr char kTables[] = "[RESOURCES]\r\nitems/\r\n//custom/\r\n\r\n[RUNES]\r\nAn";
// This is kTables with one line put after the last non-blank line of [RESOURCES], before the blank
// line that ends the section.
constexpr char kAdded[] =
    "[RESOURCES]\r\nitems/\r\n//custom/\r\ncustom/set.scp\r\n\r\n[RUNES]\r\nAn";

// A shard's script folder holding kTables and an empty custom/ folder.
struct Shard {
  TempFolder folder;
  Shard() {
    Spit(folder.File("spheretables.scp"), kTables);
    // The folder has to be there beforehand: placing a script does not make folders, as the "a
    // missing folder" case below relies on.
    std::filesystem::create_directory(FsPath(folder.File("custom")));
  }
  [[nodiscard]] std::string Tables() const { return Slurp(folder.File("spheretables.scp")); }
};

// Writes nothing: the disk is full.
long FullDisk(int, const void*, unsigned long) {
  // The error's reason is built from errno, so it must be set before returning; the tests look for
  // its text, "No space left on device".
  errno = ENOSPC;
  return -1;
}

// Writes the first save's bytes, then fails as a full disk.
int g_saves = 0;
// This counts write calls, not saves, so it fits only a script short enough to go out in one call,
// such as "new". The counter is never reset here; a test sets it to 0 before use.
long FullAfterFirstSave(int fd, const void* data, unsigned long size) {
  if (++g_saves > 1) return FullDisk(fd, data, size);
  return WriteToFd(fd, data, size);
}

TEST(ShardPlacement, SavesTheScriptAndAddsItsLine) {
  Shard shard;
  const ShardPlacement plan = PlanShardPlacement(shard.folder.path(), "custom/set.scp");
  ASSERT_FALSE(plan.error);
  EXPECT_EQ(plan.entry.kind, TablesEntry::Kind::kAdd);
  EXPECT_EQ(plan.entry.line, "custom/set.scp");
  // Lines count from 1: [RESOURCES], items/ and //custom/ are 1 to 3, so the new line becomes the
  // fourth.
  EXPECT_EQ(plan.entry.number, 4u);
  EXPECT_FALSE(plan.replaces);

  const PlacementResult result = PutOnShard(plan, "[ITEMDEF i_x]\r\n");
  EXPECT_FALSE(result.script_error);
  EXPECT_FALSE(result.tables_error);
  EXPECT_TRUE(result.tables_written);
  EXPECT_EQ(Slurp(shard.folder.File("custom/set.scp")), "[ITEMDEF i_x]\r\n");
  EXPECT_EQ(shard.Tables(), kAdded);

  // Put again: the file is replaced, and its line is there already.
  const ShardPlacement again = PlanShardPlacement(shard.folder.path(), "custom/set.scp");
  // The second plan is made from the files as the first put left them, hence it finds both the
  // script and its line.
  EXPECT_TRUE(again.replaces);
  EXPECT_EQ(again.entry.kind, TablesEntry::Kind::kListed);
  EXPECT_EQ(again.entry.number, 4u);
  const PlacementResult second = PutOnShard(again, "[ITEMDEF i_y]\r\n");
  EXPECT_FALSE(second.script_error);
  // A listed script needs no change to the table, so the second save is skipped rather than
  // writing the same bytes again.
  EXPECT_FALSE(second.tables_written);
  EXPECT_EQ(Slurp(shard.folder.File("custom/set.scp")), "[ITEMDEF i_y]\r\n");
  EXPECT_EQ(shard.Tables(), kAdded);
}

TEST(ShardPlacement, WritesNothingWhenTheFirstSaveCannotBeMade) {
  struct Case {
    const char* what;
    std::string script;
    WriteCall write_call;
    const char* reason;
  };
  const Case cases[] = {
      {"a full disk", "custom/set.scp", FullDisk, "No space left on device"},
      {"a missing folder", "sets/set.scp", nullptr, ""},
      {"a refused name", "../set.scp", nullptr, "\"..\" part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shard shard;
    const ShardPlacement plan = PlanShardPlacement(shard.folder.path(), c.script);
    // The plan's own error is not checked first: whether the fault shows in planning or in
    // writing, PutOnShard has to return it as script_error.
    const PlacementResult result = PutOnShard(plan, "new", c.write_call);
    ASSERT_TRUE(result.script_error);
    EXPECT_NE(result.script_error->reason.find(c.reason), std::string::npos)
        << result.script_error->Message();
    EXPECT_FALSE(result.tables_written);
    EXPECT_EQ(shard.Tables(), kTables);
    // An empty custom/ also rules out a temporary file left behind by the failed save.
    EXPECT_EQ(TempFolder::EntriesOf(shard.folder.File("custom")), Names{});
  }
}

TEST(ShardPlacement, TellsWhenOnlyTheScriptWasSaved) {
  Shard shard;
  const ShardPlacement plan = PlanShardPlacement(shard.folder.path(), "custom/set.scp");
  // The counter is global and outlives a test, so a repeated run in the same process would
  // otherwise start above zero and fail the script's save too.
  g_saves = 0;
  const PlacementResult result = PutOnShard(plan, "new", FullAfterFirstSave);
  EXPECT_FALSE(result.script_error);
  ASSERT_TRUE(result.tables_error);
  EXPECT_EQ(result.tables_error->path, plan.tables);
  EXPECT_EQ(result.tables_error->reason, "No space left on device");
  EXPECT_FALSE(result.tables_written);
  // The saved script is not rolled back when the table fails: the shard then holds a file its
  // table does not list, which the caller learns from tables_error being set while script_error is
  // not.
  EXPECT_EQ(Slurp(plan.target), "new");
  EXPECT_EQ(shard.Tables(), kTables);
  EXPECT_EQ(Sorted(shard.folder.Entries()), (Names{"custom", "spheretables.scp"}));
}

TEST(ShardPlacement, WritesNothingWhenTheTableChangedSinceItsLineWasShown) {
  Shard shard;
  const ShardPlacement plan = PlanShardPlacement(shard.folder.path(), "custom/set.scp");
  // The table is changed between plan and put, so the line number in the plan no longer fits the
  // file.
  Spit(shard.folder.File("spheretables.scp"), "[RESOURCES]\nmine/\n");
  const PlacementResult result = PutOnShard(plan, "new");
  ASSERT_TRUE(result.script_error);
  // The path is the table's, yet the error stands in script_error: the check comes before the
  // first save, and that field means the script was not written either.
  EXPECT_EQ(result.script_error->path, plan.tables);
  EXPECT_EQ(result.script_error->reason, kTablesChanged);
  EXPECT_EQ(shard.Tables(), "[RESOURCES]\nmine/\n");
  EXPECT_FALSE(std::filesystem::exists(FsPath(plan.target)));
}

TEST(ShardPlacement, AFolderWithoutTheTableIsAnError) {
  TempFolder folder;
  const ShardPlacement plan = PlanShardPlacement(folder.path(), "set.scp");
  ASSERT_TRUE(plan.error);
  EXPECT_EQ(plan.error->path, plan.tables);
  EXPECT_EQ(FileTitle(plan.tables), "spheretables.scp");
  EXPECT_EQ(plan.error->reason, NoSuchFileReason());
  // A plan that carries an error may still be passed on; it must end in an error and leave the
  // folder empty.
  const PlacementResult result = PutOnShard(plan, "new");
  EXPECT_TRUE(result.script_error);
  EXPECT_EQ(folder.Entries(), Names{});
}

}  // namespace
}  // namespace setarmour
