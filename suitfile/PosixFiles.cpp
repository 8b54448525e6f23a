// The file system calls of suit files on POSIX systems: existence, reading
// a whole file and the atomic save.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "suitfile/SuitFile.h"

namespace setarmour {

namespace {

FileError SystemError(const std::string& path, int error_number) {
  return FileError{path, std::strerror(error_number)};
}

long PosixWrite(int fd, const void* data, unsigned long size) {
  return static_cast<long>(::write(fd, data, size));
}

// Writes every byte; returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes, WriteCall write_call) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const long put = write_call(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

// The folder part of `path` including its final "/", or empty.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that a save to `path` replaces: a symbolic link is followed so
// that the link stays and its target receives the text.
std::string ReplacedFile(const std::string& path) {
  struct stat link_info {};
  if (::lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) {
    return path;
  }
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// Removes the temporary file when the save does not complete.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
    fd_ = ::mkstemp(path_.data());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  // Closes the file; returns false with errno set when the close fails.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// True for the system's empty device, /dev/null, the usual empty input.
bool IsNullDevice(const struct stat& info) {
  struct stat null_info {};
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null_info) == 0 &&
         S_ISCHR(null_info.st_mode) && info.st_rdev == null_info.st_rdev;
}

// Returns why a file of this kind is refused as input, or nothing.
std::optional<std::string> RefusedInput(int fd, const struct stat& info,
                                        InputKind kind) {
  if (S_ISDIR(info.st_mode)) return std::string(std::strerror(EISDIR));
  if (S_ISREG(info.st_mode)) return std::nullopt;
  if (kind == InputKind::kRegularFile) return std::string("not a regular file");
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return std::nullopt;
  if (S_ISCHR(info.st_mode) && (::isatty(fd) || IsNullDevice(info))) {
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
int ReadUpTo(int fd, std::string& bytes, std::size_t at, std::size_t want,
             std::size_t& got) {
  got = at;
  while (got < want) {
    const ssize_t put = ::read(fd, bytes.data() + got, want - got);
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
ReadResult ReadDescriptor(int fd, const std::string& name,
                          const struct stat& info, bool from_start) {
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
      error_number = ReadUpTo(fd, result.bytes, 0, result.bytes.size(), got);
    } else {
      // A stream of unknown length: grows by doubling, one byte past the
      // limit at most, so that a longer input is told apart.
      const std::size_t most = static_cast<std::size_t>(kMaxInputBytes) + 1;
      std::size_t want = std::size_t{1} << 16;
      for (;;) {
        result.bytes.resize(want);
        std::size_t now = 0;
        error_number = ReadUpTo(fd, result.bytes, got, want, now);
        got = now;
        if (error_number != 0 || got < want || want == most) break;
        want = want > most / 2 ? most : want * 2;
      }
      if (error_number == 0 && got == most) {
        return ReadResult{{}, FileError{name, TooLargeReason()}};
      }
    }
    if (error_number != 0) return ReadResult{{}, SystemError(name, error_number)};
    result.bytes.resize(got);
  } catch (const std::bad_alloc&) {
    return ReadResult{{}, SystemError(name, ENOMEM)};
  }
  return result;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

ReadResult ReadFileBytes(const std::string& path, InputKind kind) {
  // Non-blocking, so that a FIFO without a writer does not hang the open
  // before its kind is known.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ReadResult{{}, SystemError(path, errno)};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error_number = errno;
    ::close(fd);
    return ReadResult{{}, SystemError(path, error_number)};
  }
  if (const std::optional<std::string> refusal = RefusedInput(fd, info, kind)) {
    ::close(fd);
    return ReadResult{{}, FileError{path, *refusal}};
  }
  if (S_ISFIFO(info.st_mode)) {
    // A named pipe is read as cat reads it: waiting for its writer.
    ::close(fd);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return ReadResult{{}, SystemError(path, errno)};
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  ReadResult result = ReadDescriptor(fd, path, info, /*from_start=*/true);
  ::close(fd);
  return result;
}

ReadResult ReadStandardInput() {
  const std::string name = "standard input";
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) {
    return ReadResult{{}, SystemError(name, errno)};
  }
  if (const std::optional<std::string> refusal = RefusedInput(
          STDIN_FILENO, info, InputKind::kRegularPipeOrTerminal)) {
    return ReadResult{{}, FileError{name, *refusal}};
  }
  return ReadDescriptor(STDIN_FILENO, name, info, /*from_start=*/false);
}

std::optional<FileError> WriteFileAtomically(const std::string& path,
                                             std::string_view bytes,
                                             WriteCall write_call) {
  if (write_call == nullptr) write_call = &PosixWrite;
  const std::string target = ReplacedFile(path);
  struct stat old_info {};
  const bool exists = ::stat(target.c_str(), &old_info) == 0;
  if (exists && S_ISDIR(old_info.st_mode)) return SystemError(path, EISDIR);
  if (exists && !S_ISREG(old_info.st_mode)) {
    // A device or pipe, such as /dev/null, cannot be replaced by a file
    // without destroying it: it is written in place.
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return SystemError(path, errno);
    const int error_number = WriteAll(fd, bytes, write_call);
    if (::close(fd) != 0 && error_number == 0) return SystemError(path, errno);
    if (error_number != 0) return SystemError(path, error_number);
    return std::nullopt;
  }

  TemporaryFile temp(FolderOf(target) + ".setarmour-XXXXXX");
  if (temp.fd() < 0) return SystemError(path, errno);

  // A replaced file keeps its permissions; a new one gets the usual mode.
  mode_t mode = 0;
  if (exists) {
    mode = old_info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(temp.fd(), mode) != 0) return SystemError(path, errno);

  if (const int error_number = WriteAll(temp.fd(), bytes, write_call)) {
    return SystemError(path, error_number);
  }
  if (::fsync(temp.fd()) != 0) return SystemError(path, errno);
  if (!temp.Close()) return SystemError(path, errno);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) {
    return SystemError(path, errno);
  }
  temp.Keep();
  return std::nullopt;
}

}  // namespace setarmour
