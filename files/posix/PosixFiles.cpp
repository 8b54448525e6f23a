// Reading on POSIX systems: existence, whole files and standard input.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "files/ErrorReason.h"
#include "files/ReadStream.h"
#include "files/SuitFile.h"
#include "files/posix/PosixCalls.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

namespace {

// True for the system's empty device, /dev/null, the usual empty input.
bool IsNullDevice(const struct stat& info) {
  struct stat null_info {};
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null_info) == 0 &&
         S_ISCHR(null_info.st_mode) && info.st_rdev == null_info.st_rdev;
}

// True for the master side of a pseudo-terminal (/dev/ptmx): it reads only
// what a program on its other side writes, and none is there, so a read
// would wait for ever. A terminal to read from is a terminal's own side.
bool IsTerminalMaster(int fd) {
#ifdef TIOCGPTN
  unsigned int number = 0;
  return ::ioctl(fd, TIOCGPTN, &number) == 0;
#else
  return ::ptsname(fd) != nullptr;
#endif
}

// Returns why a file of this kind is refused as input, or nothing.
std::optional<std::string> RefusedInput(int fd, const struct stat& info, InputKind kind) {
  if (S_ISDIR(info.st_mode)) return ErrorReason(EISDIR);
  if (S_ISREG(info.st_mode)) return std::nullopt;
  if (kind == InputKind::kRegularFile) return std::string("not a regular file");
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return std::nullopt;
  if (S_ISCHR(info.st_mode) && ((::isatty(fd) && !IsTerminalMaster(fd)) || IsNullDevice(info))) {
    return std::nullopt;
  }
  return std::string("not a regular file, pipe or terminal");
}

std::string TooLargeReason() {
  return "larger than " + MaxInputText() + ", the most an input may hold";
}

// Waits until a non-blocking descriptor (a shared standard input) has bytes.
void AwaitInput(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
  }
}

// Reads into `bytes` from `at` until `want` bytes are there or the input
// ends; returns 0, or the errno of the failure.
int ReadUpTo(int fd, char* bytes, std::size_t at, std::size_t want, std::size_t& got) {
  got = at;
  while (got < want) {
    const ssize_t put = ::read(fd, bytes + got, want - got);
    if (put == 0) break;
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitInput(fd);
        continue;
      }
      return errno;
    }
    got += static_cast<std::size_t>(put);
  }
  return 0;
}

// Reads an accepted input: a regular file up to the size it has now (from
// its start, or from the current offset for standard input), anything else
// to its end; never more than kMaxInputBytes.
ReadResult ReadDescriptor(int fd, const std::string& name, const struct stat& info,
                          bool from_start) {
  ReadResult result;
  try {
    std::size_t got = 0;
    int error_number = 0;
    if (S_ISREG(info.st_mode)) {
      off_t start = 0;
      if (!from_start) {
        start = ::lseek(fd, 0, SEEK_CUR);
        if (start < 0) start = 0;
      }
      const off_t left = info.st_size > start ? info.st_size - start : 0;
      if (static_cast<std::uint64_t>(left) > kMaxInputBytes) {
        return ReadResult{{}, FileError{name, TooLargeReason()}};
      }
      result.bytes.resize(static_cast<std::size_t>(left));
      error_number = ReadUpTo(fd, result.bytes.data(), 0, result.bytes.size(), got);
    } else {
      error_number =
          ReadStream(result.bytes, got, [&](std::size_t at, std::size_t want, std::size_t& now) {
            return ReadUpTo(fd, result.bytes.data(), at, want, now);
          });
      if (error_number == 0 && got > kMaxInputBytes) {
        return ReadResult{{}, FileError{name, TooLargeReason()}};
      }
    }
    if (error_number != 0) return ReadResult{{}, SystemError(name, error_number)};
    result.bytes.resize(got);
  } catch (const std::bad_alloc&) {
    return ReadResult{{}, FileError{name, std::string(kNoMemoryToRead)}};
  }
  return result;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

namespace {

// Opens an input and checks its kind; returns the descriptor, or -1 with
// the error.
int OpenInput(const std::string& path, InputKind kind, struct stat& info,
              std::optional<FileError>& error) {
  // A named pipe that may be read is opened as cat opens it, waiting for its
  // writer; anything else non-blocking, so that a FIFO where only regular
  // files are asked for is refused at once instead of waited on. Opening the
  // pipe once, not first to look and then again to read, leaves no moment
  // without a reader in which its writer would fail with a broken pipe.
  struct stat named {};
  const bool wait_for_writer = kind == InputKind::kRegularPipeOrTerminal &&
                               ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait_for_writer ? 0 : O_NONBLOCK);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    error = SystemError(path, errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0) {
    error = SystemError(path, errno);
    ::close(fd);
    return -1;
  }
  if (const std::optional<std::string> refusal = RefusedInput(fd, info, kind)) {
    error = FileError{path, *refusal};
    ::close(fd);
    return -1;
  }
  if (!wait_for_writer) {
    const int now = ::fcntl(fd, F_GETFL);
    if (now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  }
  RememberInput(fd, path);
  return fd;
}

// Reads an accepted input piece by piece under the rules of ReadDescriptor.
std::optional<FileError> ReadDescriptorPieces(int fd, const std::string& name,
                                              const struct stat& info, bool from_start,
                                              const PieceCall& take) {
  std::uint64_t left = kMaxInputBytes + 1;  // a stream: up to one byte past the limit
  if (S_ISREG(info.st_mode)) {
    off_t start = 0;
    if (!from_start) {
      start = ::lseek(fd, 0, SEEK_CUR);
      if (start < 0) start = 0;
    }
    left = info.st_size > start ? static_cast<std::uint64_t>(info.st_size - start) : 0;
    if (left > kMaxInputBytes) return FileError{name, TooLargeReason()};
  }
  // The pieces are read to the start of a page: the kernel's copy from the
  // page cache into a buffer a few bytes past a page boundary (as a large
  // allocation is) runs several times slower on some processors.
  // A small file takes a buffer of its own size, and none is filled
  // before the read fills it: a script of a few KiB costs no 128 KiB of
  // fresh pages.
  constexpr std::size_t kPiece = std::size_t{1} << 17;
  constexpr std::size_t kPage = 4096;
  const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
  std::unique_ptr<char[]> storage;
  try {
    storage.reset(new char[piece + kPage]);
  } catch (const std::bad_alloc&) {
    return FileError{name, std::string(kNoMemoryToRead)};
  }
  const auto misalign = reinterpret_cast<std::uintptr_t>(storage.get()) % kPage;
  char* const buffer = storage.get() + (misalign == 0 ? 0 : kPage - misalign);
  std::uint64_t total = 0;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece));
    std::size_t got = 0;
    if (const int error_number = ReadUpTo(fd, buffer, 0, want, got)) {
      return SystemError(name, error_number);
    }
    if (got == 0) break;
    total += got;
    left -= got;
    if (total > kMaxInputBytes) return FileError{name, TooLargeReason()};
    take(std::string_view(buffer, got));
    if (got < want) break;
  }
  return std::nullopt;
}

}  // namespace

ReadResult ReadFileBytes(const std::string& path, InputKind kind) {
  struct stat info {};
  std::optional<FileError> error;
  const int fd = OpenInput(path, kind, info, error);
  if (fd < 0) return ReadResult{{}, std::move(error)};
  ReadResult result = ReadDescriptor(fd, path, info, /*from_start=*/true);
  ::close(fd);
  return result;
}

std::optional<FileError> ReadFilePieces(const std::string& path, InputKind kind,
                                        const PieceCall& take) {
  struct stat info {};
  std::optional<FileError> error;
  const int fd = OpenInput(path, kind, info, error);
  if (fd < 0) return error;
  error = ReadDescriptorPieces(fd, path, info, /*from_start=*/true, take);
  ::close(fd);
  return error;
}

namespace {

constexpr const char* kStandardInput = "standard input";

// Standard input's kind; the error when it is refused or closed.
std::optional<FileError> CheckStandardInput(struct stat& info) {
  if (::fstat(STDIN_FILENO, &info) != 0) return SystemError(kStandardInput, errno);
  if (const std::optional<std::string> refusal =
          RefusedInput(STDIN_FILENO, info, InputKind::kRegularPipeOrTerminal)) {
    return FileError{kStandardInput, *refusal};
  }
  return std::nullopt;
}

}  // namespace

ReadResult ReadStandardInput() {
  struct stat info {};
  if (auto error = CheckStandardInput(info)) return ReadResult{{}, std::move(error)};
  return ReadDescriptor(STDIN_FILENO, kStandardInput, info, /*from_start=*/false);
}

std::optional<FileError> ReadStandardInputPieces(const PieceCall& take) {
  struct stat info {};
  if (auto error = CheckStandardInput(info)) return error;
  return ReadDescriptorPieces(STDIN_FILENO, kStandardInput, info, /*from_start=*/false, take);
}

}  // namespace setarmour
