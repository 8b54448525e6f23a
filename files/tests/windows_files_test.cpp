// Suit files on Windows: UTF-8 names reaching the system as UTF-16, the
// system's reasons, reading by kind, and what a save keeps of the file it
// replaces.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/HiddenSaveName.h"
#include "files/OutputFile.h"
#include "files/ScriptFiles.h"
#include "files/SuitFile.h"
#include "files/windows/WindowsCalls.h"
#include "files/windows/WindowsText.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::FsPath;
using testing_support::NoSuchFileReason;
using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;
using testing_support::Utf8Name;
using Names = std::vector<std::string>;

// Gives the tests UTF-16 names for their direct system calls. A failed conversion is recorded as a
// test failure, but the test goes on.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  EXPECT_TRUE(WideFromUtf8(utf8, wide)) << utf8;
  return wide;
}

// The names in `folder` as the system lists them, in UTF-16.
std::vector<std::wstring> WideEntries(const std::string& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  // Asking the system directly keeps the library's own listing and its conversion back to UTF-8
  // out of the result, so a wrongly stored name cannot be hidden by an equally wrong reading.
  const HANDLE search = ::FindFirstFileW((Wide(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    // The pattern "\*" also matches the folder itself and its parent, which are no entries of it.
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

TEST(WindowsText, ConvertsBetweenUtf8AndUtf16) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
  };
  // The last case needs a surrogate pair: U+1F6E1 is four bytes in UTF-8 and the two units D83D
  // DEE1 in UTF-16.
  const Case cases[] = {
      {"empty", "", L""},
      {"ASCII", "set1.scp", L"set1.scp"},
      {"umlaut", "R\xc3\xbcstung.scp", L"R\u00fcstung.scp"},
      {"beyond the BMP", "\xf0\x9f\x9b\xa1.scp", L"\U0001f6e1.scp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring wide;
    EXPECT_TRUE(WideFromUtf8(c.utf8, wide));
    EXPECT_EQ(wide, c.wide);
    EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
  }
  // Windows-1252 bytes, a cut sequence and an encoded surrogate are no UTF-8.
  for (const std::string bad : {"R\xfcstung", "R\xc3", "\xed\xa0\x80"}) {
    // Starting from "old" shows that a failed conversion clears its output, so a caller cannot go
    // on with an earlier name.
    std::wstring wide = L"old";
    EXPECT_FALSE(WideFromUtf8(bad, wide)) << bad;
    EXPECT_EQ(wide, L"");
  }
  // This direction reports no failure: a lone surrogate becomes U+FFFD, whose UTF-8 bytes are EF
  // BF BD.
  EXPECT_EQ(Utf8FromWide(std::wstring(1, wchar_t(0xd800))), "\xef\xbf\xbd");
}

TEST(WindowsText, LongNamesTakeTheLongPathForm) {
  const std::string folder(240, 'f');
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
  };
  // The drive case has 3 + 240 + 9 = 252 characters and already takes the long form, though
  // MAX_PATH is 260. Windows does not turn slashes into backslashes behind "\\?\", so the
  // conversion has to do it. A share's two leading backslashes give way to "\\?\UNC\", and a path
  // already in the form passes unchanged, its forward slash included.
  const Case cases[] = {
      {"short", "C:\\sphere\\scripts\\set1.scp", L"C:\\sphere\\scripts\\set1.scp"},
      {"device", "NUL", L"NUL"},
      {"long, drive", "C:\\" + folder + "/set1.scp",
       L"\\\\?\\C:\\" + std::wstring(240, L'f') + L"\\set1.scp"},
      {"long, share", "\\\\server\\share\\" + folder + "\\set1.scp",
       L"\\\\?\\UNC\\server\\share\\" + std::wstring(240, L'f') + L"\\set1.scp"},
      {"long, already in the form", "\\\\?\\C:\\" + folder + "\\a/b",
       L"\\\\?\\C:\\" + std::wstring(240, L'f') + L"\\a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring wide;
    EXPECT_TRUE(SystemPathFromUtf8(c.utf8, wide));
    EXPECT_EQ(wide, c.wide);
  }
  std::wstring wide;
  EXPECT_FALSE(SystemPathFromUtf8("R\xfcstung", wide));
}

TEST(WindowsText, ErrorTextsInTheMessageForm) {
  const unsigned long codes[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                                 ERROR_DISK_FULL};
  for (const unsigned long code : codes) {
    SCOPED_TRACE(code);
    const std::string text = WindowsErrorText(code);
    ASSERT_FALSE(text.empty());
    // System messages usually end in a full stop and a line break. Both have to go, as the text is
    // placed after "path: " in a one-line message.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
    // The numeric form is the fallback for codes without a system text, so a known code must not
    // end up there.
    EXPECT_NE(text, "error " + std::to_string(code));
  }
  // 0x2abcdef is 44813807 in decimal; a code the system has no text for is told by its number.
  EXPECT_EQ(WindowsErrorText(0x2abcdef), "error 44813807");
}

TEST(WindowsFiles, NamesReachTheSystemAsUtf16) {
  TempFolder folder;
  const std::string name = "R\xc3\xbcstung.scp";
  const std::string path = folder.File(name);
  ASSERT_FALSE(WriteFileAtomically(path, "[EOF]\r\n"));
  EXPECT_EQ(WideEntries(folder.path()), std::vector<std::wstring>{L"R\u00fcstung.scp"});
  EXPECT_TRUE(FileExists(path));
  const ReadResult read = ReadFileBytes(path);
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.bytes, "[EOF]\r\n");
  // The first save made a new file; this one goes over an existing target, which the save handles
  // as a replacement.
  ASSERT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(Slurp(path), "new");

  // A name that is no UTF-8 is refused before any file is made.
  const std::string bad = folder.File("R\xfcstung.scp");
  const auto error = WriteFileAtomically(bad, "x");
  ASSERT_TRUE(error);
  // The message repeats the name's bytes as they were given, since there is no converted form to
  // show.
  EXPECT_EQ(error->Message(), bad + ": " + WindowsErrorText(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_FALSE(FileExists(bad));
  EXPECT_TRUE(ReadFileBytes(bad).error);
  // The one entry is the file saved above, so the refused name left nothing behind, not even a
  // temporary file.
  EXPECT_EQ(WideEntries(folder.path()).size(), 1u);
}

TEST(WindowsFiles, NamesBeyondTheOldLengthLimit) {
  TempFolder folder;
  std::string path = folder.path();
  for (int depth = 0; depth < 4; ++depth) {
    // Four parts of 80 letters with their slashes add 324 characters, past MAX_PATH, while a
    // single part stays below the 255 the file system allows.
    path += "/" + std::string(80, static_cast<char>('a' + depth));
    // CreateDirectoryW makes just the last folder of a path, so the levels are made one at a time.
    // The long form takes backslashes only, which is why the slashes are replaced first.
    ASSERT_TRUE(::CreateDirectoryW(Wide("\\\\?\\" +
                                        [&] {
                                          std::string native = path;
                                          for (char& c : native) {
                                            if (c == '/') c = '\\';
                                          }
                                          return native;
                                        }())
                                       .c_str(),
                                   nullptr));
  }
  path += "/set1.scp";
  ASSERT_GT(path.size(), 300u);
  ASSERT_FALSE(WriteFileAtomically(path, "old"));
  // Saving twice takes the long name through both ways of a save: making a new file and replacing
  // an old one.
  ASSERT_FALSE(WriteFileAtomically(path, "new\r\n"));
  EXPECT_TRUE(FileExists(path));
  const ReadResult read = ReadFileBytes(path);
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.bytes, "new\r\n");
}

TEST(WindowsFiles, DriveLettersBackslashesAndLongPathForm) {
  TempFolder folder;
  std::string native = folder.File("set1.scp");
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  ASSERT_GE(native.size(), 3u);
  // The long path form below is made by putting "\\?\" in front, which is valid only for a full
  // path with its drive.
  ASSERT_EQ(native[1], ':') << native;
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"drive letter and backslashes", native},
      {"forward slashes", folder.File("set1.scp")},
      {"long path form", "\\\\?\\" + native},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes differ in each round, so a save that did nothing cannot pass on what the round
    // before left in the same file.
    const std::string bytes = "round " + std::to_string(++round) + "\r\n";
    ASSERT_FALSE(WriteFileAtomically(c.path, bytes));
    EXPECT_EQ(Slurp(native), bytes);
    // One entry after each round shows that the three spellings reach the same file and that no
    // temporary file stays.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"set1.scp"});
    const ReadResult read = ReadFileBytes(c.path);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.bytes, bytes);
  }
}

TEST(WindowsFiles, ScriptFoldersWithNamesBeyondTheCodePage) {
  TempFolder folder;
  const std::string shard = folder.File("R\xc3\xbcstkammer");
  // These are Greek letters, next to umlauts in the other names. Windows-1252 has the umlauts but
  // not the Greek, so a path sent through that code page would not come back whole.
  const std::string greek = "\xce\x9a\xce\xb1\xce\xbb\xce\xac";
  const std::string sub = shard + "/" + greek;
  ASSERT_TRUE(::CreateDirectoryW(Wide(shard).c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(Wide(sub).c_str(), nullptr));
  const std::string table = shard + "/spheretables.scp";
  const std::string helm = sub + "/Helm \xc3\xbc.scp";
  ASSERT_FALSE(WriteFileAtomically(table, "[RESOURCES]\r\n"));
  ASSERT_FALSE(WriteFileAtomically(helm, "[ITEMDEF i_helm]\r\n"));

  const ScriptFileList list = ListScriptFiles(shard);
  ASSERT_FALSE(list.error) << list.error->Message();
  // Named as the system joins folder and name, in UTF-8.
  const Names expected = {Utf8Name(FsPath(shard) / "spheretables.scp"),
                          Utf8Name(FsPath(shard) / FsPath(greek) / FsPath("Helm \xc3\xbc.scp"))};
  // The order counts too: the table comes before the file in the subfolder, and the check of
  // list.files[1] below relies on it.
  EXPECT_EQ(list.files, expected);
  for (const std::string& file : list.files) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(ReadFileBytes(file).error);
  }
  EXPECT_EQ(FindScriptFolder(helm), Utf8Name(std::filesystem::absolute(FsPath(shard))));
  // The two paths may differ in their separators, so they are compared as files and not as
  // strings.
  EXPECT_TRUE(IsSameFile(helm, list.files[1]));
}

TEST(WindowsFiles, ReadsByKind) {
  TempFolder folder;
  const std::string file = folder.File("suit.scp");
  // The bytes are chosen to show a read in text mode, which on Windows turns CRLF into LF and
  // takes 0x1A as the end of the file.
  Spit(file, "[#Items]\r\n helm,\r\n\x1a more\r\n");
  const std::string missing = folder.File("missing.scp");
  // More than one piece, the last one short.
  std::string long_bytes;
  // Numbered lines make every stretch of the content different, so a piece lost, repeated or out
  // of order would change the result. The loop stops at the first line that reaches 3 MiB and 5
  // bytes.
  for (int i = 0; long_bytes.size() < 3 * (1u << 20) + 5; ++i) {
    long_bytes += "line " + std::to_string(i) + "\r\n";
  }
  const std::string long_file = folder.File("long.scp");
  Spit(long_file, long_bytes);
  constexpr InputKind kFile = InputKind::kRegularFile;
  constexpr InputKind kAny = InputKind::kRegularPipeOrTerminal;
  struct Case {
    const char* name;
    std::string path;
    InputKind kind;
    std::string bytes;
    std::string reason;  // empty when the read succeeds
  };
  // NUL stands here twice because the kind decides: it reads as empty where pipes and terminals
  // are allowed, and is refused where a regular file is required.
  const Case cases[] = {
      {"file, window", file, kFile, "[#Items]\r\n helm,\r\n\x1a more\r\n", ""},
      {"file, command line", file, kAny, "[#Items]\r\n helm,\r\n\x1a more\r\n", ""},
      {"file of several pieces", long_file, kAny, long_bytes, ""},
      {"missing", missing, kAny, "", NoSuchFileReason()},
      {"folder", folder.path(), kAny, "", "Is a directory"},
      {"empty device", "NUL", kAny, "", ""},
      {"empty device, window", "NUL", kFile, "", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read = ReadFileBytes(c.path, c.kind);
    std::string pieces;
    // The same input goes through both readers, which have to agree on the bytes and, on failure,
    // on the message.
    const std::optional<FileError> piece_error =
        ReadFilePieces(c.path, c.kind, [&](std::string_view piece) { pieces.append(piece); });
    if (c.reason.empty()) {
      EXPECT_FALSE(read.error) << read.error->Message();
      // A file of several pieces is megabytes: told by size, not printed.
      EXPECT_TRUE(read.bytes == c.bytes) << read.bytes.size() << " bytes read";
      EXPECT_FALSE(piece_error);
      EXPECT_TRUE(pieces == c.bytes) << pieces.size() << " bytes in pieces";
    } else {
      ASSERT_TRUE(read.error);
      EXPECT_EQ(read.error->Message(), c.path + ": " + c.reason);
      EXPECT_TRUE(read.bytes.empty());
      ASSERT_TRUE(piece_error);
      EXPECT_EQ(piece_error->Message(), read.error->Message());
      // The callback must not have been given anything before the error, or a caller would have
      // used part of an input that was then refused.
      EXPECT_EQ(pieces, "");
    }
  }
}

TEST(WindowsFiles, SaveKeepsAttributesAndRefusesReadOnlyFiles) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  const std::wstring wide = Wide(path);
  Spit(path, "old");
  // A save puts a new file in the old one's place, so an attribute survives only if it is carried
  // over.
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_FALSE(WriteFileAtomically(path, "new\r\n"));
  EXPECT_EQ(Slurp(path), "new\r\n");
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"set1.scp"});

  // SetFileAttributesW sets the whole group of attributes, so the file is no longer hidden from
  // here on.
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  // The result is kept and the attribute lifted before anything is asserted: a failing ASSERT
  // returns at once, and DeleteFileW refuses a read-only file when the folder is cleaned up.
  const auto error = WriteFileAtomically(path, "newer");
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), path + ": " + WindowsErrorText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Slurp(path), "new\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"set1.scp"});
}

TEST(WindowsFiles, TheEmptyDeviceIsWrittenInPlace) {
  TempFolder folder;
  const std::string old_folder = [] {
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
    // The view takes its length from the call, which does not count the closing zero.
    return Utf8FromWide(std::wstring_view(buffer, length));
  }();
  // "NUL" has no folder part, so a temporary file made beside it would land in the current folder.
  // An empty one makes that visible. The old folder is restored before the checks, as Windows does
  // not remove a folder that is a process's current one.
  ASSERT_TRUE(::SetCurrentDirectoryW(Wide(folder.path()).c_str()));
  const auto error = WriteFileAtomically("NUL", "script\r\n");
  const std::vector<std::string> left = folder.Entries();
  ::SetCurrentDirectoryW(Wide(old_folder).c_str());
  EXPECT_FALSE(error) << error->Message();
  EXPECT_TRUE(left.empty());
}

// Which step of a save fails, and with what system error.
struct Faults {
  // In each field 0 means that the step runs for real; any other value is the error it fails with.
  DWORD flush = 0;
  DWORD keep_security = 0;
  DWORD move = 0;
};
// The replaced calls capture nothing and read this when they run, so it has to be set before
// Commit and cleared after it.
Faults g_faults;

// Starts from the real calls and wraps three of them. A faulty step sets the thread's last error
// before returning false, because the save takes its reason from there, as the expected messages
// show.
SaveCalls FaultyCalls() {
  SaveCalls calls = WindowsSaveCalls();
  calls.flush = [](void* handle) {
    if (g_faults.flush == 0) return WindowsSaveCalls().flush(handle);
    ::SetLastError(g_faults.flush);
    return false;
  };
  calls.keep_security = [](const wchar_t* target, const wchar_t* replacement) {
    if (g_faults.keep_security == 0) {
      return WindowsSaveCalls().keep_security(target, replacement);
    }
    ::SetLastError(g_faults.keep_security);
    return false;
  };
  calls.move = [](const wchar_t* from, const wchar_t* to) {
    if (g_faults.move == 0) return WindowsSaveCalls().move(from, to);
    ::SetLastError(g_faults.move);
    return false;
  };
  return calls;
}

TEST(WindowsSave, AFailedStepLeavesTheOldFileAndNoNewOne) {
  struct Case {
    const char* name;
    bool exists;  // the target is there before the save
    Faults faults;
    DWORD error;
    std::string after = {};  // what the message says after the reason
  };
  // The three numbers are flush, keep_security and move, in the order of Faults. The access list
  // is tried only with a target present: a new file has no earlier list to keep.
  const Case cases[] = {
      {"flush, replacing", true, {ERROR_DISK_FULL, 0, 0}, ERROR_DISK_FULL},
      {"flush, new file", false, {ERROR_DISK_FULL, 0, 0}, ERROR_DISK_FULL},
      {"access control list",
       true,
       {0, ERROR_ACCESS_DENIED, 0},
       ERROR_ACCESS_DENIED,
       ": its access control list could not be kept, so it is left as it was"},
      {"move replacing", true, {0, 0, ERROR_SHARING_VIOLATION}, ERROR_SHARING_VIOLATION},
      {"move of a new file", false, {0, 0, ERROR_ACCESS_DENIED}, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("set1.scp");
    if (c.exists) Spit(path, "old");
    g_faults = c.faults;
    OutputFile output(path, FaultyCalls());
    output.Write("new\r\n");
    const auto error = output.Commit();
    // Cleared before the first ASSERT, so that a failing case cannot carry its fault into a later
    // save.
    g_faults = {};
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), path + ": " + WindowsErrorText(c.error) + c.after);
    // Where a target existed it is the sole entry, and otherwise the folder is empty: the failed
    // save has removed its own new file in both situations.
    EXPECT_EQ(folder.Entries(), c.exists ? Names{"set1.scp"} : Names{});
    if (c.exists) {
      EXPECT_EQ(Slurp(path), "old");
    }
  }
  // The same calls without faults save.
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  OutputFile output(path, FaultyCalls());
  output.Write("new\r\n");
  EXPECT_FALSE(output.Commit());
  EXPECT_EQ(Slurp(path), "new\r\n");
}

TEST(WindowsSave, DroppedUncommittedLeavesTheTargetAsItWas) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  Spit(path, "old");
  {
    // The inner block ends the object's life without Commit, so its destructor has run before the
    // folder is looked at.
    OutputFile output(path);
    // Three full pieces are more than a single piece can hold, so the drop is tested after a
    // longer write and not just with a few bytes waiting.
    output.Write(std::string(3 * OutputFile::kPieceBytes, 'n'));
  }
  EXPECT_EQ(Slurp(path), "old");
  EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

// A hidden file's name that an ended save of this machine would have left.
std::string EndedSaveName(std::uint32_t salt) {
  // Everything but the process is taken from this run, so the name counts as one of this
  // machine's; the salt keeps several such names apart.
  HiddenSaveMaker maker = ThisSaveMaker();
  maker.process = 0x7ffffff1;  // no process has an id that is no multiple of four
  return HiddenSaveName(maker, salt);
}

TEST(WindowsSave, LeftHiddenFilesThatNoOneHoldsOpenAreRemoved) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  Spit(path, "old");
  const std::string left = EndedSaveName(1);
  const std::string held = EndedSaveName(2);
  const std::string sub = EndedSaveName(3);
  Spit(folder.File(left), "a killed save's");
  Spit(folder.File(held), "a running save's");
  // A folder bearing such a name must survive, since the clean-up is for files.
  ASSERT_TRUE(::CreateDirectoryW(Wide(folder.File(sub)).c_str(), nullptr));
  // A running save holds its file open, shared with no one.
  const HANDLE held_handle = ::CreateFileW(Wide(folder.File(held)).c_str(), GENERIC_WRITE, 0,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held_handle, INVALID_HANDLE_VALUE);
  // With a share mode of 0, an attempt to open or delete the file fails with a sharing violation
  // until the handle is closed. That is how the clean-up can tell a running save from an ended
  // one, even though both names carry the same process.
  OutputFile output(path);
  output.Write("new");
  EXPECT_FALSE(output.Commit());
  // Leaving the held file and the folder alone is no fault of this save, so it is not brought up
  // in the notes.
  EXPECT_TRUE(output.notes().empty());
  ::CloseHandle(held_handle);
  EXPECT_EQ(Slurp(path), "new");
  std::vector<std::string> entries = folder.Entries();
  std::sort(entries.begin(), entries.end());
  // The name in `left` is missing here on purpose: it is the one entry the commit has to remove.
  std::vector<std::string> kept = {held, sub, "set1.scp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries, kept);
  ::RemoveDirectoryW(Wide(folder.File(sub)).c_str());
}

// A new file that another program removes before the move fails the save
// with what happened, not with the target missing.
TEST(WindowsSave, ANewFileRemovedMeanwhileIsTold) {
  TempFolder folder;
  const std::string target = folder.File("set1.scp");
  Spit(target, "old");
  SaveCalls calls = WindowsSaveCalls();
  calls.move = [](const wchar_t* from, const wchar_t* to) {
    ::DeleteFileW(from);
    // The real move runs after the deletion, so the save meets the system's own error for a
    // missing source. The old target is still there, and the message has to say that the new file
    // went.
    return WindowsSaveCalls().move(from, to);
  };
  OutputFile output(target, calls);
  output.Write("new");
  const std::optional<FileError> error = output.Commit();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), target + ": " + std::string(kNewFileRemoved));
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
}

}  // namespace
}  // namespace setarmour
