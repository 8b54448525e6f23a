// Reading inputs: what each kind of reader accepts, the size limit, and
// standard input in every state the shell can leave it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "files/SuitFile.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Spit;
using testing_support::TempFolder;

constexpr const char* kTooLarge = "larger than 1 GiB, the most an input may hold";

// A regular file of `size` bytes that takes no room on disk.
void MakeSparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

TEST(ReadFileBytes, AcceptsByKindAndRefusesTheRest) {
  TempFolder folder;
  const std::string file = folder.File("suit.scp");
  Spit(file, "[#Items]\r\n helm,\r\n");
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder.File("huge.scp");
  MakeSparse(huge, static_cast<off_t>(kMaxInputBytes) + 1);
  const std::string missing = folder.File("missing.scp");

  constexpr InputKind kFile = InputKind::kRegularFile;
  constexpr InputKind kAny = InputKind::kRegularPipeOrTerminal;
  struct Case {
    const char* name;
    std::string path;
    InputKind kind;
    std::string bytes;
    std::string reason;  // empty when the read succeeds
  };
  const Case cases[] = {
      {"regular file, window", file, kFile, "[#Items]\r\n helm,\r\n", ""},
      {"regular file, command line", file, kAny, "[#Items]\r\n helm,\r\n", ""},
      {"missing", missing, kAny, "", "No such file or directory"},
      {"folder", folder.path(), kAny, "", "Is a directory"},
      {"endless device", "/dev/zero", kAny, "", "not a regular file, pipe or terminal"},
      {"random device", "/dev/urandom", kAny, "", "not a regular file, pipe or terminal"},
      {"device, window", "/dev/zero", kFile, "", "not a regular file"},
      {"empty device", "/dev/null", kAny, "", ""},
      {"empty device, window", "/dev/null", kFile, "", "not a regular file"},
      // Refused at once: no writer is waited for.
      {"named pipe, window", fifo, kFile, "", "not a regular file"},
      {"over the limit", huge, kAny, "", kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read = ReadFileBytes(c.path, c.kind);
    std::string pieces;
    const auto piece_error =
        ReadFilePieces(c.path, c.kind, [&](std::string_view piece) { pieces.append(piece); });
    if (c.reason.empty()) {
      EXPECT_FALSE(read.error) << read.error->Message();
      EXPECT_EQ(read.bytes, c.bytes);
      EXPECT_FALSE(piece_error);
      EXPECT_EQ(pieces, c.bytes);
    } else {
      ASSERT_TRUE(read.error);
      EXPECT_EQ(read.error->path, c.path);
      EXPECT_EQ(read.error->reason, c.reason);
      EXPECT_TRUE(read.bytes.empty());
      ASSERT_TRUE(piece_error);
      EXPECT_EQ(piece_error->Message(), read.error->Message());
      EXPECT_EQ(pieces, "");
    }
  }
  EXPECT_EQ(MaxInputText(), "1 GiB");
}

TEST(ReadFileBytes, ReadsANamedPipeToItsEnd) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // More than a pipe holds at once, so the reader waits for the writer.
  std::string bytes;
  for (int i = 0; i < 300'000; ++i) bytes.push_back(static_cast<char>(i % 251));
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::close(fd);
  });
  const ReadResult read = ReadFileBytes(fifo, InputKind::kRegularPipeOrTerminal);
  writer.join();
  EXPECT_FALSE(read.error);
  // 300,000 bytes: told by size rather than printed.
  EXPECT_TRUE(read.bytes == bytes) << read.bytes.size() << " bytes read";
}

// Puts `fd` (or nothing, for -1) in place of standard input for one scope.
class StandardInputAs {
 public:
  explicit StandardInputAs(int fd) : saved_(::dup(STDIN_FILENO)) {
    if (fd >= 0) {
      ::dup2(fd, STDIN_FILENO);
      ::close(fd);
    } else {
      ::close(STDIN_FILENO);
    }
  }
  StandardInputAs(const StandardInputAs&) = delete;
  StandardInputAs& operator=(const StandardInputAs&) = delete;
  ~StandardInputAs() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST(ReadStandardInput, EveryStateOfTheDescriptor) {
  TempFolder folder;
  const std::string file = folder.File("suit.scp");
  Spit(file, "skipped|the rest");
  const std::string huge = folder.File("huge.scp");
  MakeSparse(huge, static_cast<off_t>(kMaxInputBytes) + 1);

  struct Case {
    const char* name;
    int fd;  // what standard input is; -1 for closed
    std::string bytes;
    std::string reason;
  };
  const int past_offset = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(past_offset, 0);
  ASSERT_EQ(::lseek(past_offset, 8, SEEK_SET), 8);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::write(pipe_ends[1], "piped", 5), 5);
  ::close(pipe_ends[1]);
  // A shared descriptor left non-blocking by another program still reads.
  ::fcntl(pipe_ends[0], F_SETFL, ::fcntl(pipe_ends[0], F_GETFL) | O_NONBLOCK);

  const Case cases[] = {
      {"regular file from its offset", past_offset, "the rest", ""},
      {"pipe", pipe_ends[0], "piped", ""},
      {"folder", ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY), "", "Is a directory"},
      {"closed", -1, "", "Bad file descriptor"},
      {"endless device", ::open("/dev/zero", O_RDONLY), "", "not a regular file, pipe or terminal"},
      {"empty device", ::open("/dev/null", O_RDONLY), "", ""},
      {"over the limit", ::open(huge.c_str(), O_RDONLY), "", kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult read;
    std::string pieces;
    std::optional<FileError> piece_error;
    {
      // Both readers on the same descriptor: the second from where the
      // first left a regular file, which is its end, unless rewound.
      const off_t offset = c.fd >= 0 ? ::lseek(c.fd, 0, SEEK_CUR) : -1;
      const StandardInputAs input(c.fd);
      read = ReadStandardInput();
      if (offset >= 0) ::lseek(STDIN_FILENO, offset, SEEK_SET);
      piece_error = ReadStandardInputPieces([&](std::string_view piece) { pieces.append(piece); });
    }
    if (c.fd != pipe_ends[0]) {  // a pipe is read once
      EXPECT_EQ(pieces, read.bytes);
      EXPECT_EQ(piece_error.has_value(), read.error.has_value());
    }
    if (c.reason.empty()) {
      EXPECT_FALSE(read.error) << read.error->Message();
      EXPECT_EQ(read.bytes, c.bytes);
    } else {
      ASSERT_TRUE(read.error);
      EXPECT_EQ(read.error->Message(), "standard input: " + c.reason);
      EXPECT_TRUE(read.bytes.empty());
    }
  }
}

}  // namespace
}  // namespace setarmour
