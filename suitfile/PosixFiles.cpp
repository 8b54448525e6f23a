// The file system calls of suit files on POSIX systems: existence, reading
// a whole file and the atomic save.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

ReadResult ReadFileBytes(const std::string& path) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = SystemError(path, errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = SystemError(path, errno);
      result.bytes.clear();
      break;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return result;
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
