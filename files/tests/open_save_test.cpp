/*
 * Takes scripts from a typed name through opening to saving, in temporary folders that each test
 * makes for itself. Opening is checked by comparing the suit, the stored field counts and the
 * bytes handed to the callback with what the parsing functions give for the same text. Saving is
 * checked by reading the target back and, where leftovers matter, listing its folder. Open and
 * save both report failure through an optional error, so a false value means success. The full
 * disk is played by FailAfterRoom, whose two global counters must be set before each save that
 * uses it.
 */
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "files/SuitFile.h"
#include "suitfile/CompilerInfo.h"
#include "testing/ExampleSuit.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::DarkPlate;
using testing_support::NoSuchFileReason;
using testing_support::NoSuchFolderReason;
using testing_support::ReadTestData;
using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;

// The ending is added unless the file name has a full stop with text on both sides. So "set1." and
// ".scp" both gain one, "set1.txt" keeps its own, and full stops in folder, server or share names
// do not count.
TEST(ScriptFileName, ScpRuleLooksAtTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"set1", "set1.scp"},
      {"set1.txt", "set1.txt"},
      {"set1.", "set1..scp"},
      {".scp", ".scp.scp"},
      {"c:\\my.scripts\\set1", "c:\\my.scripts\\set1.scp"},
      {"/home/me/my.scripts/set1", "/home/me/my.scripts/set1.scp"},
      {"/home/me/my.scripts/set1.scp", "/home/me/my.scripts/set1.scp"},
      {"a.b/", "a.b/.scp"},
      {"c:set1", "c:set1.scp"},
      {"C:\\sphere\\scripts\\set1", "C:\\sphere\\scripts\\set1.scp"},
      {"d:/scripts.old/set1.scp", "d:/scripts.old/set1.scp"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x.scp"},
      {"\\\\server\\share\\x.scp", "\\\\server\\share\\x.scp"},
      {"\\\\file.server\\share.d\\set1", "\\\\file.server\\share.d\\set1.scp"},
      {"\\\\?\\C:\\my.scripts\\set1", "\\\\?\\C:\\my.scripts\\set1.scp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScriptFileName(c.name), c.expected);
  }
}

// One path is rewritten and reopened for each kind of content, then a missing file and a folder
// are tried.
TEST(OpenSuitFile, ReadsAndReportsErrors) {
  TempFolder folder;
  const std::string path = folder.File("suit.scp");
  Spit(path, ReadTestData("dark_plate.scp"));
  EXPECT_TRUE(FileExists(path));
  std::string bytes_read;
  OpenResult opened = OpenSuitFile(path, InputKind::kRegularFile,
                                   [&](std::string_view bytes) { bytes_read += bytes; });
  EXPECT_FALSE(opened.error);
  EXPECT_TRUE(opened.holds_suit);
  EXPECT_EQ(bytes_read, ReadTestData("dark_plate.scp"));
  EXPECT_EQ(opened.suit, DarkPlate());
  EXPECT_EQ(opened.stored_fields, StoredRowFields(ReadTestData("dark_plate.scp")));

  // A row with a comma in a cell: the suit keeps eleven fields, the fields
  // the file stores are told.
  Spit(path, "[#Items]\r\n a, b, c, d, e, f, g, h, i, j, k, l, m,\r\n , ,\r\n[#Items End]\r\n");
  opened = OpenSuitFile(path);
  EXPECT_FALSE(opened.error);
  // The row holds a to m, and k is the eleventh, the last field the suit keeps.
  EXPECT_EQ(opened.suit.SG1.Cell(ItemTable::kColour, 1), "k");
  // Indexed by row number from 1, so slot 0 stays zero, as do the rows the file does not store.
  std::vector<std::size_t> fields(ItemTable::kItemRows + 1, 0);
  // Thirteen letters, each followed by a comma; the comma after m does not open a fourteenth
  // field.
  fields[1] = 13;
  fields[2] = 2;  // the blanks before its commas
  EXPECT_EQ(opened.stored_fields, fields);

  // A script the tool did not write opens as the empty suit and says so.
  Spit(path, "[TYPEDEF t_ore]\r\n[EOF]\r\n");
  opened = OpenSuitFile(path);
  EXPECT_FALSE(opened.error);
  EXPECT_FALSE(opened.holds_suit);
  EXPECT_EQ(opened.suit, ReadSuit(""));

  const std::string missing = folder.File("missing.scp");
  EXPECT_FALSE(FileExists(missing));
  // A folder exists but is not a file, so the answer is false.
  EXPECT_FALSE(FileExists(folder.path()));
  opened = OpenSuitFile(missing);
  ASSERT_TRUE(opened.error);
  EXPECT_EQ(opened.error->path, missing);
  EXPECT_EQ(opened.error->Message(), missing + ": " + NoSuchFileReason());
  // A failed open still hands back a usable suit, the same one a new document starts with.
  EXPECT_EQ(opened.suit, MakeNewSuit());
  EXPECT_TRUE(opened.stored_fields.empty());
  EXPECT_TRUE(OpenSuitFile(folder.path()).error);
}

// A script of many reads opens as ReadSuit of its bytes, and the digest's
// pieces join to them; a NUL byte in a later read refuses the file, naming
// where it stands, with a fresh suit.
TEST(OpenSuitFile, ReadsPieceByPieceAndRefusesALateNul) {
  TempFolder folder;
  const std::string path = folder.File("long.scp");
  std::string script = "[#Memo1]\r\n";
  for (int line = 0; line < 40'000; ++line) {
    script += "src.sysmessage line " + std::to_string(line) + "\r\n";
  }
  script += "[#Memo1 End]\r\n" + ReadTestData("dark_plate.scp");
  // Guards the premise of the test: the script must pass 4 << 17, or 524,288 bytes, to need many
  // reads. The 40,000 lines alone come to over a million.
  ASSERT_GT(script.size(), std::size_t{4} << 17);
  Spit(path, script);
  std::string bytes_read;
  OpenResult opened = OpenSuitFile(path, InputKind::kRegularFile,
                                   [&](std::string_view bytes) { bytes_read += bytes; });
  EXPECT_FALSE(opened.error);
  EXPECT_EQ(bytes_read, script);
  EXPECT_EQ(opened.suit, ReadSuit(script));
  EXPECT_EQ(opened.stored_fields, StoredRowFields(script));
  EXPECT_TRUE(opened.holds_suit);

  script[script.size() - 5] = '\0';
  // The extra first line moves the NUL down by one line without changing its column.
  Spit(path, "a\r\n" + script);
  opened = OpenSuitFile(path);
  ASSERT_TRUE(opened.error);
  // The script's last line end stands after the NUL, so the count of line ends is the NUL's line
  // within the script; the added first line makes it lines + 1.
  const std::size_t lines =
      static_cast<std::size_t>(std::count(script.begin(), script.end(), '\n'));
  // The search starts at the NUL and goes back, so it finds the line end just before that line.
  // Subtracting its position gives a column that counts from 1.
  const std::size_t last_line = script.rfind('\n', script.size() - 5);
  EXPECT_EQ(opened.error->Message(),
            path + ": " + NulByteReason(lines + 1, script.size() - 5 - last_line));
  // The reads before the NUL succeeded, yet nothing parsed from them is kept.
  EXPECT_EQ(opened.suit, MakeNewSuit());
  EXPECT_FALSE(opened.holds_suit);
}

#ifndef _WIN32
// POSIX permissions and links; Windows attributes have tests of their own.
TEST(WriteFileAtomically, WritesBytesAndKeepsPermissions) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  std::string bytes;
  // Holds each byte value once, NUL, CR and LF among them, so a save that translated line ends or
  // stopped at a NUL would show.
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  ASSERT_FALSE(WriteFileAtomically(path, bytes));
  EXPECT_EQ(Slurp(path), bytes);

  ::chmod(path.c_str(), 0640);
  ASSERT_FALSE(WriteFileAtomically(path, "new\r\n"));
  EXPECT_EQ(Slurp(path), "new\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission, set-id and sticky bits. A replacement
  // file with default permissions would fail here.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"set1.scp"});

  ASSERT_FALSE(WriteFileAtomically(path, ""));
  EXPECT_EQ(Slurp(path), "");
}

TEST(WriteFileAtomically, FollowsSymbolicLinks) {
  TempFolder folder;
  const std::string target = folder.File("real.scp");
  const std::string link = folder.File("link.scp");
  Spit(target, "old");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_FALSE(WriteFileAtomically(link, "new"));
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the regular file behind it.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(Slurp(target), "new");
}

#endif

// A disk that fills up after `g_room` bytes: writes up to it, then fails.
unsigned long g_room = 0;
// Bytes accepted since the last reset. It lasts across calls because one save may write in
// several, and a plain function has nowhere else to keep it.
unsigned long g_written = 0;
// Stands in for the system's write, with a short write before the failure. Offered 36 bytes with
// room for 10, it writes 10 and returns that; the next call fails with ENOSPC.
long FailAfterRoom(int fd, const void* data, unsigned long size) {
  // Checking this first also keeps the unsigned subtraction below from wrapping round.
  if (g_written >= g_room) {
    errno = ENOSPC;
    return -1;
  }
  const unsigned long put = size < g_room - g_written ? size : g_room - g_written;
  g_written += put;
  return testing_support::WriteToFd(fd, data, put);
}

TEST(WriteFileAtomically, FailedWriteLeavesOldFileAndNoTemporary) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  Spit(path, "old contents");
  const std::string bytes = "new contents,\r\nlonger than the old\r\n";
  // Tries each point of failure, from no byte written at all to one byte short of the whole text.
  for (unsigned long room = 0; room < bytes.size(); ++room) {
    SCOPED_TRACE(room);
    g_room = room;
    // Without this reset the count from the round before would use up the new room.
    g_written = 0;
    const auto error = WriteFileAtomically(path, bytes, &FailAfterRoom);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, path);
    EXPECT_EQ(error->reason, "No space left on device");
    EXPECT_EQ(Slurp(path), "old contents");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"set1.scp"});
  }
  // The exact fit: the last byte still goes in, and a further write would find the disk full.
  g_room = static_cast<unsigned long>(bytes.size());
  g_written = 0;
  EXPECT_FALSE(WriteFileAtomically(path, bytes, &FailAfterRoom));
  EXPECT_EQ(Slurp(path), bytes);
}

#ifndef _WIN32
// A device must be written into, since renaming a new file over it would put a regular file in its
// place. The character device checks would catch that.
TEST(WriteFileAtomically, DevicesAreWrittenInPlace) {
  ASSERT_FALSE(WriteFileAtomically("/dev/null", "script\r\n"));
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  // This Linux device fails writes with ENOSPC, so the error from writing in place must reach the
  // caller.
  const auto error = WriteFileAtomically("/dev/full", "script\r\n");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), "/dev/full: No space left on device");
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

#endif

TEST(WriteFileAtomically, ReportsFolderErrors) {
  TempFolder folder;
  const std::string missing = folder.File("no/such/folder/set1.scp");
  auto error = WriteFileAtomically(missing, "x");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), missing + ": " + NoSuchFolderReason());
  error = WriteFileAtomically(folder.path(), "x");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->reason, "Is a directory");

#ifndef _WIN32
  if (::geteuid() != 0) {  // root may write to any folder
    const std::string path = folder.File("set1.scp");
    Spit(path, "old");
    ::chmod(folder.path().c_str(), 0500);
    // The file itself is writable, but its folder is not, so no new file can be made beside it and
    // the save must fail with the old text whole.
    error = WriteFileAtomically(path, "new");
    ::chmod(folder.path().c_str(), 0700);
    // Asserted only after the folder has its permissions back: a failed ASSERT leaves the test at
    // once, and the folder could then not be emptied.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "Permission denied");
    EXPECT_EQ(Slurp(path), "old");
  }
#endif
}

}  // namespace
}  // namespace setarmour
