// Saving: what each kind of target holds after a save or a failed one, and
// the faults of every system call on both ways of writing a new file.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/OutputFile.h"
#include "files/SuitFile.h"
#include "files/posix/PosixCalls.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;

using testing_support::Names;
using testing_support::Sorted;

// True while the process `pid` waits in the open of a named pipe for its
// other end, as Linux tells in /proc: the wait's name, or the process
// asleep in openat.
bool WaitsInPipeOpen(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string where;
  if (std::ifstream(proc + "/wchan") >> where && where == "wait_for_partner") return true;
  std::string stat_line;
  std::getline(std::ifstream(proc + "/stat"), stat_line);
  const std::size_t after_name = stat_line.rfind(')');
  const bool asleep = after_name != std::string::npos && stat_line.size() > after_name + 2 &&
                      stat_line[after_name + 2] == 'S';
  long call = -1;
  return asleep && std::ifstream(proc + "/syscall") >> call && call == SYS_openat;
}

std::string LinkText(const std::string& path) {
  char text[4096];
  const ssize_t size = ::readlink(path.c_str(), text, sizeof text);
  return size < 0 ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(WriteFileAtomically, EveryKindOfTarget) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> setup;
    std::string path;    // in the folder
    std::string reason;  // empty when the save succeeds
    std::string file;    // in the folder: what it holds afterwards
    std::string holds;
    Names entries;          // the folder afterwards
    std::string link = {};  // a link that must still point where it did
    std::string points_to = {};
  };
  const Case cases[] = {
      {"new file", [](const TempFolder&) {}, "set1.scp", "", "set1.scp", "new", {"set1.scp"}},
      {"existing file",
       [](const TempFolder& f) { Spit(f.File("set1.scp"), "old"); },
       "set1.scp",
       "",
       "set1.scp",
       "new",
       {"set1.scp"}},
      {"link to a file",
       [](const TempFolder& f) {
         Spit(f.File("real.scp"), "old");
         ::symlink("real.scp", f.File("link.scp").c_str());
       },
       "link.scp",
       "",
       "real.scp",
       "new",
       {"link.scp", "real.scp"},
       "link.scp",
       "real.scp"},
      {"dangling link writes its target",
       [](const TempFolder& f) { ::symlink("real.scp", f.File("link.scp").c_str()); },
       "link.scp",
       "",
       "real.scp",
       "new",
       {"link.scp", "real.scp"},
       "link.scp",
       "real.scp"},
      {"chain of links",
       [](const TempFolder& f) {
         ::symlink("middle.scp", f.File("link.scp").c_str());
         ::symlink(f.File("real.scp").c_str(), f.File("middle.scp").c_str());
       },
       "link.scp",
       "",
       "real.scp",
       "new",
       {"link.scp", "middle.scp", "real.scp"},
       "link.scp",
       "middle.scp"},
      {"loop of links",
       [](const TempFolder& f) {
         ::symlink("b.scp", f.File("a.scp").c_str());
         ::symlink("a.scp", f.File("b.scp").c_str());
       },
       "a.scp",
       "Too many levels of symbolic links",
       "",
       "",
       {"a.scp", "b.scp"},
       "a.scp",
       "b.scp"},
      {"folder",
       [](const TempFolder& f) { ::mkdir(f.File("sub").c_str(), 0700); },
       "sub",
       "Is a directory",
       "",
       "",
       {"sub"}},
      {"missing folder",
       [](const TempFolder&) {},
       "none/set1.scp",
       "No such file or directory",
       "",
       "",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.setup(folder);
    const auto error = WriteFileAtomically(folder.File(c.path), "new");
    if (c.reason.empty()) {
      EXPECT_FALSE(error) << error->Message();
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->Message(), folder.File(c.path) + ": " + c.reason);
    }
    if (!c.file.empty()) {
      EXPECT_EQ(Slurp(folder.File(c.file)), c.holds);
    }
    EXPECT_EQ(Sorted(folder.Entries()), Sorted(c.entries));
    if (!c.link.empty()) {
      EXPECT_EQ(LinkText(folder.File(c.link)), c.points_to);
    }
    ::rmdir(folder.File("sub").c_str());
  }
}

TEST(WriteFileAtomically, DescriptorNamesWriteTheDescriptorAsItIs) {
  TempFolder folder;
  const std::string log = folder.File("log");
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    SCOPED_TRACE(prefix);
    Spit(log, "old\n");
    const ino_t inode = InodeOf(log);
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(WriteFileAtomically(prefix + std::to_string(fd), "new\n"));
    ::close(fd);
    EXPECT_EQ(Slurp(log), "old\nnew\n");
    EXPECT_EQ(InodeOf(log), inode);
  }

  // Standard output appended to a log: the log keeps its first line.
  Spit(log, "old\n");
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  const auto error = WriteFileAtomically("/dev/stdout", "new\n");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_FALSE(error);
  EXPECT_EQ(Slurp(log), "old\nnew\n");

  const int read_only = ::open(log.c_str(), O_RDONLY);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case failures[] = {
      {"/dev/fd/987", "/dev/fd/987: Bad file descriptor"},
      {"/proc/self/fd/987", "/proc/self/fd/987: Bad file descriptor"},
      {"/dev/fd/" + std::to_string(read_only),
       "/dev/fd/" + std::to_string(read_only) + ": Bad file descriptor"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.path);
    const auto failure = WriteFileAtomically(c.path, "new\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), c.message);
  }
  ::close(read_only);
  EXPECT_EQ(Slurp(log), "old\nnew\n");
  EXPECT_EQ(folder.Entries(), Names{"log"});
}

// Runs `check` as an ordinary user: when the tests run as root, in a child
// process as user and group nobody. `check` returns what went wrong, or "".
std::string AsOrdinaryUser(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::string result;
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
      result = "cannot become nobody";
    } else {
      result = check();
    }
    if (::write(ends[1], result.data(), result.size()) < 0) _exit(2);
    _exit(0);
  }
  ::close(ends[1]);
  std::string result;
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) {
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

// What a save that must be refused left behind, or "" when all is well.
// `message` is the whole message, when it names something else than the file.
std::string RefusedAndKept(const TempFolder& folder, const std::string& reason,
                           const std::string& message = {}) {
  const std::string path = folder.File("set1.scp");
  const auto error = WriteFileAtomically(path, "new");
  if (!error) return "saved";
  if (error->Message() != (message.empty() ? path + ": " + reason : message)) {
    return "message " + error->Message();
  }
  if (Slurp(path) != "old") return "target holds " + Slurp(path);
  if (folder.Entries() != Names{"set1.scp"}) return "stray files";
  return "";
}

TEST(WriteFileAtomically, FilesTheUserMayNotWriteOrOwn) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  const std::string path = folder.File("set1.scp");

  // The file belongs to the ordinary user.
  auto make_own_file = [&] {
    Spit(path, "old");
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
  };

  // Read-only, in a folder the user may write.
  make_own_file();
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(AsOrdinaryUser([&] { return RefusedAndKept(folder, "Permission denied"); }), "");
  ::unlink(path.c_str());

  // Writable, in a folder the user may not write: the folder is the cause.
  make_own_file();
  ::chmod(folder.path().c_str(), 0555);
  EXPECT_EQ(AsOrdinaryUser([&] {
              return RefusedAndKept(folder, "",
                                    folder.path() +
                                        ": Permission denied: the folder may not be "
                                        "written, and a save writes its new file there");
            }),
            "");
  ::chmod(folder.path().c_str(), 0777);
  ::unlink(path.c_str());

  if (::geteuid() == 0) {
    // Another user's file that this one may write: replacing it would give
    // it to this user, so it is refused and says why.
    Spit(path, "old");
    ::chmod(path.c_str(), 0666);
    EXPECT_EQ(AsOrdinaryUser([&] {
                return RefusedAndKept(folder,
                                      "Operation not permitted: its owner and group "
                                      "could not be kept, so it is left as it was");
              }),
              "");
    // The owner keeps the file through a save made by root.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_FALSE(WriteFileAtomically(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(Slurp(path), "new");
  }
}

// Fault injection: each call can be made to fail once its turn comes.
struct Faults {
  int fail_open_unnamed = 0;  // errno to fail with, or 0
  int fail_name = 0;
  int fail_rename = 0;
  int fail_fsync = 0;
  int fsync_calls_before_failing = 0;  // fsync fails after this many succeed
  int fail_write = 0;
  bool no_proc = false;  // the unnamed file cannot be named
  std::string folder;    // listed in the middle of the write
  Names seen_while_writing;
};
Faults g_faults;

SaveCalls FaultyCalls() {
  SaveCalls calls = PosixSaveCalls();
  calls.write = [](int fd, const void* data, unsigned long size) -> long {
    g_faults.seen_while_writing = TempFolder::EntriesOf(g_faults.folder);
    if (g_faults.fail_write != 0) {
      errno = g_faults.fail_write;
      return -1;
    }
    return static_cast<long>(::write(fd, data, size));
  };
  calls.open_unnamed = [](int folder, mode_t mode) {
    if (g_faults.fail_open_unnamed != 0) {
      errno = g_faults.fail_open_unnamed;
      return -1;
    }
    return PosixSaveCalls().open_unnamed(folder, mode);
  };
  calls.can_name_unnamed = [](int fd) {
    return !g_faults.no_proc && PosixSaveCalls().can_name_unnamed(fd);
  };
  calls.name_unnamed = [](int fd, int folder, const char* name) {
    if (g_faults.fail_name != 0) {
      errno = g_faults.fail_name;
      return -1;
    }
    return PosixSaveCalls().name_unnamed(fd, folder, name);
  };
  calls.rename = [](int folder, const char* from, const char* to) {
    if (g_faults.fail_rename != 0) {
      errno = g_faults.fail_rename;
      return -1;
    }
    return PosixSaveCalls().rename(folder, from, to);
  };
  calls.fsync = [](int fd) {
    if (g_faults.fail_fsync != 0 && g_faults.fsync_calls_before_failing-- <= 0) {
      errno = g_faults.fail_fsync;
      return -1;
    }
    return ::fsync(fd);
  };
  return calls;
}

bool HasUnnamedFiles(const std::string& folder) {
  const int folder_fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY);
  const int fd = PosixSaveCalls().open_unnamed(folder_fd, 0600);
  ::close(folder_fd);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST(OutputFile, FaultsOfTheUnnamedFileAndTheFallBack) {
  enum class Fails { kNothing, kWrite, kFlush, kFolderFlush, kNaming, kRename };
  struct Case {
    const char* name;
    bool fall_back;
    bool exists;  // the target has old bytes
    Fails fails;
    int error_number;
    std::string reason;  // empty for success
  };
  const Case cases[] = {
      {"unnamed, new target", false, false, Fails::kNothing, 0, ""},
      {"unnamed, replaced target", false, true, Fails::kNothing, 0, ""},
      {"unnamed, write fails", false, true, Fails::kWrite, ENOSPC, "No space left on device"},
      {"unnamed, flush fails", false, true, Fails::kFlush, EIO, "Input/output error"},
      {"unnamed, naming fails", false, false, Fails::kNaming, EDQUOT, "Disk quota exceeded"},
      // The new file has its name, but a power cut could still lose it.
      {"unnamed, folder flush fails", false, true, Fails::kFolderFlush, EIO, "Input/output error"},
      {"unnamed, naming beside fails", false, true, Fails::kNaming, EMLINK, "Too many links"},
      {"unnamed, rename fails", false, true, Fails::kRename, EXDEV, "Invalid cross-device link"},
      {"fall-back, new target", true, false, Fails::kNothing, 0, ""},
      {"fall-back, replaced target", true, true, Fails::kNothing, 0, ""},
      {"fall-back, write fails", true, true, Fails::kWrite, ENOSPC, "No space left on device"},
      {"fall-back, flush fails", true, true, Fails::kFlush, EIO, "Input/output error"},
      {"fall-back, rename fails", true, true, Fails::kRename, EXDEV, "Invalid cross-device link"},
      {"fall-back, folder flush fails", true, true, Fails::kFolderFlush, EIO, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Where the test folder's file system has no unnamed files, only the
    // fall-back can be tried.
    if (!c.fall_back && !HasUnnamedFiles(folder.path())) continue;
    const std::string path = folder.File("set1.scp");
    if (c.exists) Spit(path, "old");
    g_faults = {};
    if (c.fails == Fails::kWrite) g_faults.fail_write = c.error_number;
    if (c.fails == Fails::kFlush) g_faults.fail_fsync = c.error_number;
    if (c.fails == Fails::kFolderFlush) {
      g_faults.fail_fsync = c.error_number;
      g_faults.fsync_calls_before_failing = 1;
    }
    if (c.fails == Fails::kNaming) g_faults.fail_name = c.error_number;
    if (c.fails == Fails::kRename) g_faults.fail_rename = c.error_number;
    if (c.fall_back) g_faults.fail_open_unnamed = EOPNOTSUPP;
    g_faults.folder = folder.path();
    std::optional<FileError> error;
    {
      OutputFile output(path, FaultyCalls());
      output.Write(std::string(OutputFile::kPieceBytes + 1, 'n'));
      error = output.Commit();
    }
    // While it is written, the new file has a name only in the fall-back.
    const Names before = c.exists ? Names{"set1.scp"} : Names{};
    if (c.fall_back) {
      ASSERT_EQ(g_faults.seen_while_writing.size(), before.size() + 1);
    } else {
      EXPECT_EQ(g_faults.seen_while_writing, before);
    }
    if (c.reason.empty()) {
      EXPECT_FALSE(error) << error->Message();
      EXPECT_EQ(Slurp(path), std::string(OutputFile::kPieceBytes + 1, 'n'));
      EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->Message(), path + ": " + c.reason);
      if (c.fails == Fails::kFolderFlush) {
        EXPECT_EQ(Slurp(path), std::string(OutputFile::kPieceBytes + 1, 'n'));
        EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
      } else {
        EXPECT_EQ(Slurp(path), c.exists ? "old" : "");
        EXPECT_EQ(folder.Entries(), before);
      }
    }
  }
}

TEST(OutputFile, DroppedUncommittedLeavesTheTargetAsItWas) {
  for (const bool fall_back : {false, true}) {
    SCOPED_TRACE(fall_back ? "fall-back" : "unnamed");
    TempFolder folder;
    const std::string path = folder.File("set1.scp");
    Spit(path, "old");
    g_faults = {};
    if (fall_back) g_faults.fail_open_unnamed = EOPNOTSUPP;
    g_faults.folder = folder.path();
    {
      OutputFile output(path, FaultyCalls());
      output.Write(std::string(3 * OutputFile::kPieceBytes, 'n'));
    }
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
  }
}

// A program killed while it writes: the unnamed file leaves nothing.
TEST(OutputFile, KilledWhileWritingLeavesNothingBehind) {
  TempFolder folder;
  if (!HasUnnamedFiles(folder.path())) GTEST_SKIP() << "no unnamed files here";
  const std::string path = folder.File("set1.scp");
  Spit(path, "old");
  const pid_t child = ::fork();
  if (child == 0) {
    SaveCalls calls = PosixSaveCalls();
    calls.write = [](int fd, const void* data, unsigned long size) -> long {
      const long put = static_cast<long>(::write(fd, data, size));
      ::kill(::getpid(), SIGKILL);
      return put;
    };
    OutputFile output(path, calls);
    output.Write(std::string(2 * OutputFile::kPieceBytes, 'n'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Slurp(path), "old");
  EXPECT_EQ(folder.Entries(), Names{"set1.scp"});
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

TEST(OutputFile, NewFilesGetTheModeOpenWouldGive) {
  const mode_t saved_mask = ::umask(027);
  for (const bool fall_back : {false, true}) {
    SCOPED_TRACE(fall_back ? "fall-back" : "unnamed");
    TempFolder folder;
    g_faults = {};
    if (fall_back) g_faults.fail_open_unnamed = EOPNOTSUPP;
    g_faults.folder = folder.path();
    OutputFile output(folder.File("new.scp"), FaultyCalls());
    output.Write("new");
    EXPECT_FALSE(output.Commit());
    struct stat info {};
    ASSERT_EQ(::stat(folder.File("new.scp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
  ::umask(saved_mask);
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

// A pipe put in place of the target after the window looked (RefusedSaveTarget
// found a regular file): the window's save refuses it at once with the same
// reason, and no reader is ever waited for; the file is not replaced by one.
TEST(SaveScriptFile, APipeSwappedInAfterTheCheckIsRefusedNotWaitedOn) {
  TempFolder folder;
  const std::string target = folder.File("x.scp");
  Spit(target, "old");
  ASSERT_FALSE(RefusedSaveTarget(target));
  ASSERT_EQ(::unlink(target.c_str()), 0);
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  const std::string link = folder.File("link.scp");
  ASSERT_EQ(::symlink("x.scp", link.c_str()), 0);
  for (const std::string& name : {target, link}) {
    SCOPED_TRACE(name);
    const std::optional<FileError> error = SaveScriptFile(name, "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, kNotRegularSaveTarget);
    EXPECT_EQ(error->reason, RefusedSaveTarget(name)->reason);
    struct stat info {};
    ASSERT_EQ(::lstat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
  // A regular file and a new name are saved as ever.
  EXPECT_FALSE(SaveScriptFile(folder.File("new.scp"), "new"));
  EXPECT_EQ(Slurp(folder.File("new.scp")), "new");
}

// The command line writes a named pipe in place: opened without waiting on
// it, then written blocking, and a pipe named before its reader starts
// still waits for the reader.
TEST(WriteFileAtomically, ANamedPipeIsWrittenInPlaceAndWaitsForItsReader) {
  TempFolder folder;
  const std::string fifo = folder.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes(256 * 1024, 'x');  // more than a pipe holds at once
  const pid_t writer = ::getpid();
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // The reader opens only once the writer waits for it in its open; on a
    // system that does not tell, after ten seconds.
    for (int i = 0; i < 10'000 && !WaitsInPipeOpen(writer); ++i) ::usleep(1000);
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    std::size_t total = 0;
    char piece[65536];
    ssize_t got = 0;
    while (fd >= 0 && (got = ::read(fd, piece, sizeof piece)) > 0) {
      total += static_cast<std::size_t>(got);
    }
    ::_exit(total == 256 * 1024 ? 0 : 1);
  }
  EXPECT_FALSE(WriteFileAtomically(fifo, bytes));
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace setarmour
