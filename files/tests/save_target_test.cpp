// Saving: what a name leads to (descriptors in any spelling, links in
// shared folders, paths past the system's limit, the kernel's files), what a
// replaced file keeps, and the hidden files that killed saves leave.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/HiddenSaveName.h"
#include "files/OutputFile.h"
#include "files/SuitFile.h"
#include "files/posix/PosixCalls.h"
#include "files/tests/PosixSavePaths.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;

using testing_support::Names;
using testing_support::Sorted;

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Runs `body` with standard output on `fd`, then puts it back.
template <typename Body>
void WithStandardOutputOn(int fd, const Body& body) {
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  body();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
}

TEST(SaveTarget, EverySpellingOfStandardOutputAppendsToIt) {
  TempFolder folder;
  const std::string log = folder.File("log");
  ::symlink("/dev/stdout", folder.File("to-stdout").c_str());
  ::symlink("/dev//fd/../fd/1", folder.File("to-fd").c_str());
  const std::string spellings[] = {
      "/dev/stdout",
      "/dev//stdout",
      "//dev/stdout",
      "/dev/./stdout",
      "/dev/fd//1",
      "/proc/thread-self/fd/1",
      "/proc/self/fd/1",
      "/proc/self/../self/fd/1",
      folder.File("to-stdout"),
      folder.File("to-fd"),
  };
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    Spit(log, "old\n");
    const ino_t inode = InodeOf(log);
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    std::optional<FileError> error;
    WithStandardOutputOn(fd, [&] { error = WriteFileAtomically(spelling, "new\n"); });
    ::close(fd);
    EXPECT_FALSE(error) << error->Message();
    EXPECT_EQ(Slurp(log), "old\nnew\n");
    EXPECT_EQ(InodeOf(log), inode);
    EXPECT_EQ(Sorted(folder.Entries()), (Names{"log", "to-fd", "to-stdout"}));

    // The same into a pipe.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    WithStandardOutputOn(ends[1], [&] { error = WriteFileAtomically(spelling, "piped\n"); });
    ::close(ends[1]);
    char got[16] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 6);
    ::close(ends[0]);
    EXPECT_FALSE(error) << error->Message();
    EXPECT_EQ(std::string(got), "piped\n");
  }
}

// Makes `name` (a link) belong to `user`.
void OwnLink(const std::string& name, uid_t user) {
  ASSERT_EQ(::lchown(name.c_str(), user, static_cast<gid_t>(-1)), 0);
}

TEST(SaveTarget, LinksInSharedStickyFoldersAsTheKernelFollowsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of other users";
  constexpr uid_t kNobody = 65534;
  TempFolder folder;
  const std::string shared = folder.File("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string secret = folder.File("secret");
  Spit(secret, "root's own");
  ::chmod(secret.c_str(), 0600);
  const std::string link = shared + "/suit.scp";
  ASSERT_EQ(::symlink(secret.c_str(), link.c_str()), 0);

  // Another user's link: refused, and the file it names is untouched.
  OwnLink(link, kNobody);
  auto error = WriteFileAtomically(link, "new");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), link +
                                  ": a link in a shared folder (sticky and writable by all) "
                                  "that belongs to another user; it is not followed");
  EXPECT_EQ(Slurp(secret), "root's own");

  // The user's own link is followed.
  OwnLink(link, 0);
  EXPECT_FALSE(WriteFileAtomically(link, "new"));
  EXPECT_EQ(Slurp(secret), "new");

  // So is a link of the folder's owner.
  ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
  ::chmod(shared.c_str(), 01777);
  OwnLink(link, kNobody);
  EXPECT_FALSE(WriteFileAtomically(link, "newer"));
  EXPECT_EQ(Slurp(secret), "newer");

  // In a folder that is not sticky the rule does not apply.
  ::chmod(shared.c_str(), 0777);
  ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
  EXPECT_FALSE(WriteFileAtomically(link, "newest"));
  EXPECT_EQ(Slurp(secret), "newest");
  EXPECT_EQ(Names{"suit.scp"}, TempFolder::EntriesOf(shared));
}

TEST(SaveTarget, PathsPastTheSystemsLimitSave) {
  TempFolder folder;
  // Folders of 200 letters each, until the path runs past 4,096 bytes.
  const std::string part(200, 'd');
  std::string path = folder.path();
  int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY);
  while (path.size() < 4300) {
    ASSERT_EQ(::mkdirat(fd, part.c_str(), 0700), 0);
    const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY);
    ::close(fd);
    fd = next;
    path += "/" + part;
  }
  const std::string file = path + "/set1.scp";
  for (const char* text : {"first", "second"}) {
    SCOPED_TRACE(text);
    const auto error = WriteFileAtomically(file, text);
    EXPECT_FALSE(error) << error->Message();
    const int saved = ::openat(fd, "set1.scp", O_RDONLY);
    ASSERT_GE(saved, 0);
    char got[16] = {};
    EXPECT_EQ(::read(saved, got, sizeof got), static_cast<ssize_t>(std::string(text).size()));
    ::close(saved);
    EXPECT_EQ(std::string(got), text);
  }
  ::unlinkat(fd, "set1.scp", 0);
  ::close(fd);
  // The folders are removed deepest first, each relative to its parent.
  for (std::size_t depth = (path.size() - folder.path().size()) / (part.size() + 1); depth > 0;
       --depth) {
    std::string parent = folder.path();
    int parent_fd = ::open(parent.c_str(), O_PATH | O_DIRECTORY);
    for (std::size_t i = 1; i < depth; ++i) {
      const int next = ::openat(parent_fd, part.c_str(), O_PATH | O_DIRECTORY);
      ::close(parent_fd);
      parent_fd = next;
    }
    ::unlinkat(parent_fd, part.c_str(), AT_REMOVEDIR);
    ::close(parent_fd);
  }
}

TEST(SaveTarget, TheKernelsFilesAreRefusedForWhatTheyAre) {
  for (const char* path : {"/proc/self/status", "/proc/version"}) {
    SCOPED_TRACE(path);
    const auto error = WriteFileAtomically(path, "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), std::string(path) +
                                    ": a file of the kernel's /proc or /sys, which a save "
                                    "cannot replace");
  }
}

// The access control list user::rw- user:nobody:rw- group::--- mask::rw-
// other::---, as the system stores it.
std::string AclForNobody() {
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, 0xffffffff},
                           {0x02, 6, 65534},
                           {0x04, 0, 0xffffffff},
                           {0x10, 6, 0xffffffff},
                           {0x20, 0, 0xffffffff}};
  std::string acl(4, '\0');
  acl[0] = 2;  // the format's version, little-endian
  for (const Entry& entry : entries) {
    acl.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  }
  return acl;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

TEST(SaveTarget, AReplacedFileKeepsItsAccessControlListAndAttributes) {
  for (const bool fall_back : {false, true}) {
    SCOPED_TRACE(fall_back ? "fall-back" : "unnamed");
    TempFolder folder;
    const std::string path = folder.File("set1.scp");
    Spit(path, "old");
    ::chmod(path.c_str(), 0660);
    const std::string acl = AclForNobody();
    if (::setxattr(path.c_str(), "user.origin", "shard", 5, 0) != 0 ||
        ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
      GTEST_SKIP() << "no extended attributes or access control lists here";
    }
    SaveCalls calls = PosixSaveCalls();
    if (fall_back)
      calls.open_unnamed = [](int, mode_t) {
        errno = EOPNOTSUPP;
        return -1;
      };
    OutputFile output(path, calls);
    output.Write("new");
    const auto error = output.Commit();
    EXPECT_FALSE(error) << error->Message();
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(Attribute(path, "user.origin"), "shard");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
  }
}

TEST(SaveTarget, AFolderDefaultListIsNotAddedToAFileThatHadNone) {
  TempFolder folder;
  const std::string acl = AclForNobody();
  if (::setxattr(folder.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) !=
      0) {
    GTEST_SKIP() << "no access control lists here";
  }
  const std::string path = folder.File("set1.scp");
  Spit(path, "old");
  ::removexattr(path.c_str(), "system.posix_acl_access");
  ::chmod(path.c_str(), 0640);
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), "(none)");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A hidden file's name that an ended save (on this machine, of a process
// that no system gives) would have left.
std::string EndedSaveName(std::uint32_t salt) {
  HiddenSaveMaker maker = ThisSaveMaker();
  maker.process = 0x7ffffff1;
  return HiddenSaveName(maker, salt);
}

// Of the names an ended save would leave, only this user's regular files
// with one name that no save holds locked are removed: a pipe or device is
// never opened, a folder, a link and another user's file never touched.
TEST(SaveTarget, LeftHiddenFilesOfThisUserThatNoOneHoldsAreRemoved) {
  TempFolder folder;
  const std::string path = folder.File("set1.scp");
  Spit(path, "old");
  const std::string left = EndedSaveName(1);
  const std::string held = EndedSaveName(2);
  const std::string fifo = EndedSaveName(3);
  const std::string link = EndedSaveName(4);
  const std::string hard = EndedSaveName(5);
  const std::string sub = EndedSaveName(6);
  Spit(folder.File(left), "a killed save's");
  Spit(folder.File(held), "a running save's");
  Spit(folder.File("linked"), "the user's");
  ASSERT_EQ(::mkfifo(folder.File(fifo).c_str(), 0600), 0);
  ASSERT_EQ(::symlink("linked", folder.File(link).c_str()), 0);
  ASSERT_EQ(::link(folder.File("linked").c_str(), folder.File(hard).c_str()), 0);
  ASSERT_EQ(::mkdir(folder.File(sub).c_str(), 0700), 0);
  const int held_fd = ::open(folder.File(held).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
  Names kept = {"set1.scp", held, fifo, link, hard, sub, "linked"};
  if (::geteuid() == 0) {
    // Another user's is not this user's to remove.
    const std::string other = EndedSaveName(7);
    Spit(folder.File(other), "another user's");
    ASSERT_EQ(::chown(folder.File(other).c_str(), 65534, 65534), 0);
    kept.push_back(other);
  }
  OutputFile output(path);
  output.Write("new");
  EXPECT_FALSE(output.Commit());
  EXPECT_TRUE(output.notes().empty());
  EXPECT_EQ(Slurp(path), "new");
  EXPECT_EQ(Sorted(folder.Entries()), Sorted(kept));
  EXPECT_EQ(Slurp(folder.File("linked")), "the user's");
  ::close(held_fd);
  ::rmdir(folder.File(sub).c_str());
}

TEST(SaveTarget, AHiddenFileThatCannotBeRemovedIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file immutable";
  TempFolder folder;
  const std::string stuck = folder.File(EndedSaveName(8));
  Spit(stuck, "left");
  const int fd = ::open(stuck.c_str(), O_RDONLY);
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no file flags here";
  flags |= FS_IMMUTABLE_FL;
  if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "no immutable files here";
  OutputFile output(folder.File("set1.scp"));
  output.Write("new");
  EXPECT_FALSE(output.Commit());
  ASSERT_EQ(output.notes().size(), 1u);
  EXPECT_EQ(output.notes()[0].Message(),
            stuck +
                ": Operation not permitted: a file an earlier save left could not be "
                "removed");
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

using testing_support::CallsFor;
using testing_support::SavePath;

// A save killed at its most awkward moment on each path (after the new
// file has its hidden name, just before the rename) leaves a hidden file,
// which the next save removes.
TEST(SaveTarget, TheNextSaveRemovesWhatAKilledOneLeft) {
  for (const SavePath path :
       {SavePath::kNormal, SavePath::kWithoutProc, SavePath::kWithoutUnnamedFiles}) {
    SCOPED_TRACE(static_cast<int>(path));
    TempFolder folder;
    const std::string target = folder.File("set1.scp");
    Spit(target, "old");
    const pid_t child = ::fork();
    if (child == 0) {
      SaveCalls calls = CallsFor(path);
      calls.rename = [](int, const char*, const char*) {
        ::kill(::getpid(), SIGKILL);
        return -1;
      };
      OutputFile output(target, calls);
      output.Write("killed");
      (void)output.Commit();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(folder.Entries().size(), 2u);
    EXPECT_EQ(Slurp(target), "old");

    OutputFile output(target, CallsFor(path));
    output.Write("new");
    EXPECT_FALSE(output.Commit());
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
  }
}

// On a network share whose locks other machines do not see, no save holds
// its file locked for the others: saves running side by side in one
// folder, with their locks taken away, still all succeed, and leave
// nothing behind.
TEST(SaveTarget, SavesSideBySideWithoutLocksAllSucceed) {
  constexpr int kSavers = 8;
  constexpr int kSaves = 30;
  for (const SavePath path : {SavePath::kNormal, SavePath::kWithoutUnnamedFiles}) {
    SCOPED_TRACE(static_cast<int>(path));
    TempFolder folder;
    std::vector<pid_t> savers;
    for (int saver = 0; saver < kSavers; ++saver) {
      const std::string target = folder.File("set" + std::to_string(saver) + ".scp");
      Spit(target, "old");
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        SaveCalls calls = CallsFor(path);
        calls.lock = [](int) {};
        const std::string version(std::size_t{1} << 18, static_cast<char>('a' + saver));
        int failures = 0;
        for (int save = 0; save < kSaves; ++save) {
          OutputFile output(target, calls);
          output.Write(version);
          if (output.Commit()) ++failures;
        }
        _exit(failures > 0 ? 1 : 0);
      }
      savers.push_back(child);
    }
    for (const pid_t saver : savers) {
      int status = 0;
      ASSERT_EQ(::waitpid(saver, &status, 0), saver);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(folder.Entries().size(), static_cast<std::size_t>(kSavers));
  }
}

// A new file that another program removes before the rename fails the
// save with what happened, not with the target missing.
TEST(SaveTarget, ANewFileRemovedMeanwhileIsTold) {
  for (const SavePath path : {SavePath::kNormal, SavePath::kWithoutUnnamedFiles}) {
    SCOPED_TRACE(static_cast<int>(path));
    TempFolder folder;
    const std::string target = folder.File("set1.scp");
    Spit(target, "old");
    SaveCalls calls = CallsFor(path);
    calls.rename = [](int folder_fd, const char* from, const char* to) {
      ::unlinkat(folder_fd, from, 0);
      return ::renameat(folder_fd, from, folder_fd, to);
    };
    OutputFile output(target, calls);
    output.Write("new");
    const std::optional<FileError> error = output.Commit();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), target + ": " + std::string(kNewFileRemoved));
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
  }
}

}  // namespace
}  // namespace setarmour
