// The hidden files of saves: the form of their names, and a cleanup that
// removes only what ended saves left, never a user's file, the target or
// an input. On every platform.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "files/HiddenSaveName.h"
#include "files/OutputFile.h"
#include "files/SuitFile.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Names;
using testing_support::Slurp;
using testing_support::Sorted;
using testing_support::Spit;
using testing_support::TempFolder;

// A process id that no system gives (past Linux's highest, and not a
// multiple of four as Windows' are): its maker has certainly ended.
constexpr std::uint32_t kEndedProcess = 0x7ffffff1;

HiddenSaveMaker EndedMaker() {
  HiddenSaveMaker maker = ThisSaveMaker();
  maker.process = kEndedProcess;
  return maker;
}

long FailingWrite(int, const void*, unsigned long) {
  errno = ENOSPC;
  return -1;
}

TEST(HiddenSaveName, HoldsItsMakerAndNothingElseIsOne) {
  const HiddenSaveMaker maker{0x12345678, 0x9abcdef0, 4242};
  const std::string name = HiddenSaveName(maker, 7);
  EXPECT_EQ(name.size(), kHiddenSaveNameSize);
  EXPECT_EQ(name.rfind(".setarmour-", 0), 0u);
  EXPECT_EQ(name.substr(name.size() - 7), ".saving");
  EXPECT_EQ(HiddenSaveNameMaker(name), maker);
  EXPECT_NE(HiddenSaveName(maker, 8), name);

  std::string wrong_check = name;
  wrong_check[kHiddenSavePrefix.size() + 39] ^= 1;
  std::string capital = name;
  capital[kHiddenSavePrefix.size() + 2] = 'A';
  const std::string users[] = {".setarmour-backup",
                               ".setarmour-config",
                               ".setarmour-20270104",
                               ".setarmour-MyWork",
                               ".setarmour-Left01",
                               ".setarmour-0123abcd",
                               wrong_check,
                               capital,
                               name + "x",
                               name.substr(0, name.size() - 1),
                               name.substr(1),
                               ""};
  for (const std::string& user : users) {
    SCOPED_TRACE(user);
    EXPECT_FALSE(IsHiddenSaveName(user));
  }
}

TEST(HiddenSaveName, OnlyAMakerOfThisMachineThatHasEndedHasEnded) {
  const HiddenSaveMaker self{1, 2, 100};
  struct Case {
    HiddenSaveMaker maker;
    bool ended;
  };
  const Case cases[] = {
      {{1, 2, 200}, true},          // this machine, a process that has ended
      {{1, 2, 300}, false},         // this machine, a running process
      {{1, 2, 100}, false},         // this process
      {{9, 2, 200}, false},         // another machine on a shared folder
      {{9, 7, 300}, false},         // another machine, whatever its start
      {{1, 7, 300}, true},          // this machine, before it last started
      {{1, 0, 200}, true},          // a start not told
      {{1, 0, 300}, false},         //
      {{1, 2, 0}, false},           // no process has the id 0
      {{1, 7, 0x80000000}, false},  // nor one past 2^31 - 1
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(std::to_string(one.maker.machine) + " " + std::to_string(one.maker.boot) + " " +
                 std::to_string(one.maker.process));
    EXPECT_EQ(
        HiddenSaveMakerEnded(one.maker, self, [](std::uint32_t process) { return process != 200; }),
        one.ended);
  }
}

// A user's own files whose names begin as the saves' hidden files do are
// kept, with their bytes, by a save into their folder.
TEST(HiddenFiles, AUsersOwnFilesAreKept) {
  TempFolder folder;
  const Names users = {".setarmour-backup", ".setarmour-config", ".setarmour-20270104",
                       ".setarmour-MyWork", ".setarmour-Left01", ".setarmour-0123abcd"};
  for (const std::string& name : users) Spit(folder.File(name), "the user's " + name);
  EXPECT_FALSE(WriteFileAtomically(folder.File("set1.scp"), "new"));
  Names expected = users;
  expected.push_back("set1.scp");
  EXPECT_EQ(Sorted(folder.Entries()), Sorted(expected));
  for (const std::string& name : users) EXPECT_EQ(Slurp(folder.File(name)), "the user's " + name);
}

// What ended saves left is removed; the files of running saves, here and
// on other machines, are not.
TEST(HiddenFiles, OnlyWhatEndedSavesLeftIsRemoved) {
  TempFolder folder;
  const std::string ended = HiddenSaveName(EndedMaker(), 1);
  HiddenSaveMaker other_machine = EndedMaker();
  other_machine.machine ^= 1;
  const std::string running = HiddenSaveName(ThisSaveMaker(), 2);
  const std::string elsewhere = HiddenSaveName(other_machine, 3);
  for (const std::string& name : {ended, running, elsewhere}) Spit(folder.File(name), "left");
  EXPECT_FALSE(WriteFileAtomically(folder.File("set1.scp"), "new"));
  EXPECT_EQ(Sorted(folder.Entries()), Sorted({running, elsewhere, "set1.scp"}));
}

// A target of the hidden names' form, the user's or an ended save's, is
// saved into, not removed before.
TEST(HiddenFiles, TheTargetIsNeverRemoved) {
  for (const std::string& name :
       {std::string(".setarmour-backup"), std::string(".setarmour-20270104"),
        HiddenSaveName(EndedMaker(), 4)}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string target = folder.File(name);
    Spit(target, "old");
    EXPECT_FALSE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(folder.Entries(), Names{name});
    // A save that fails leaves it as it was.
    EXPECT_TRUE(WriteFileAtomically(target, "lost", &FailingWrite));
    EXPECT_EQ(Slurp(target), "new");
  }
}

// An input read from the folder stays when the output goes beside it, also
// when the save then fails, and also one that an ended save left (opened
// to get back what it held).
TEST(HiddenFiles, AnInputIsNeverRemoved) {
  for (const std::string& name :
       {std::string(".setarmour-MyWork"), HiddenSaveName(EndedMaker(), 5)}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string input = folder.File(name);
    Spit(input, "the input");
    std::string read;
    EXPECT_FALSE(ReadFilePieces(input, InputKind::kRegularPipeOrTerminal,
                                [&](std::string_view piece) { read.append(piece); }));
    EXPECT_EQ(read, "the input");
    EXPECT_TRUE(WriteFileAtomically(folder.File("set1.scp"), read, &FailingWrite));
    EXPECT_FALSE(WriteFileAtomically(folder.File("set1.scp"), read));
    EXPECT_EQ(Slurp(input), "the input");
    EXPECT_EQ(Sorted(folder.Entries()), Sorted({name, "set1.scp"}));
  }
}

}  // namespace
}  // namespace setarmour
