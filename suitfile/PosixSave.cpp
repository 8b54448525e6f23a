// Saving on POSIX systems: outputs written in place or into a new file that
// replaces the target whole, and the atomic save of a whole text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "suitfile/ErrorReason.h"
#include "suitfile/OutputFile.h"
#include "suitfile/PosixCalls.h"
#include "suitfile/SaveCalls.h"

namespace setarmour {

namespace {

long PosixWrite(int fd, const void* data, unsigned long size) {
  return static_cast<long>(::write(fd, data, size));
}

int PosixOpenUnnamed(const char* folder, mode_t mode) {
#ifdef O_TMPFILE
  return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)folder;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

std::string ProcessFdName(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

int PosixNameUnnamed(int fd, const char* name) {
  return ::linkat(AT_FDCWD, ProcessFdName(fd).c_str(), AT_FDCWD, name,
                  AT_SYMLINK_FOLLOW);
}

int PosixRename(const char* from, const char* to) { return ::rename(from, to); }

int PosixFsync(int fd) { return ::fsync(fd); }

// The folder part of `path` including its final "/", or empty.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder as a name that open accepts: "." for the current one.
std::string OpenableFolder(const std::string& folder) {
  return folder.empty() ? std::string(".") : folder;
}

// The descriptor that a name such as /dev/stdout or /dev/fd/3 stands for,
// or -1 for any other name.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  std::string_view number;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) == 0) number = std::string_view(path).substr(prefix.size());
  }
  if (number.empty() || number.size() > 9) return -1;
  int fd = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// Follows symbolic links from `path` to the file a save replaces or
// creates; a dangling link gives the name it points to. Returns 0, or
// ELOOP for a loop of links.
int FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    std::string points_to(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t size = ::readlink(target.c_str(), points_to.data(), points_to.size());
    if (size < 0) return 0;  // gone meanwhile: the name itself is created
    points_to.resize(static_cast<std::size_t>(size));
    target = !points_to.empty() && points_to.front() == '/'
                 ? points_to
                 : FolderOf(target) + points_to;
  }
  return ELOOP;
}

// A name for the new file beside the target: the process, the file and
// the attempt, so that names differ between attempts and programs.
std::string HiddenName(const std::string& folder, int fd, int attempt) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long bits = (static_cast<unsigned long>(::getpid()) * 2654435761ul) ^
                       (static_cast<unsigned long>(fd) << 20) ^
                       (static_cast<unsigned long>(attempt) * 40503ul);
  std::string name = folder + ".setarmour-";
  for (int i = 0; i < 6; ++i) {
    name.push_back(kLetters[bits % 62]);
    bits /= 62;
  }
  return name;
}

}  // namespace

SaveCalls PosixSaveCalls() {
  return SaveCalls{&PosixWrite, &PosixOpenUnnamed, &PosixNameUnnamed,
                   &PosixRename, &PosixFsync};
}

FileError SystemError(const std::string& path, int error_number) {
  return FileError{path, ErrorReason(error_number)};
}

struct OutputFile::Target {
  enum class Kind {
    kInPlace,    // a descriptor, device or pipe, written as it is
    kUnnamed,    // an unnamed file, named at Commit
    kTemporary,  // the fall-back: a hidden named file, renamed at Commit
  };

  Target(std::string given_name, SaveCalls save_calls)
      : name(std::move(given_name)), calls(save_calls) {}
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() {
    if (owns_fd && fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
  }

  [[nodiscard]] FileError Failure(int error_number) const {
    return SystemError(name, error_number);
  }

  std::optional<FileError> Open(const std::string& path);
  std::optional<FileError> OpenInPlace(int descriptor, bool owned);
  std::optional<FileError> OpenNew(const struct stat* old_info);
  std::optional<FileError> Finish();
  std::optional<FileError> FinishInPlace();
  std::optional<FileError> GiveUnnamedItsName();
  std::optional<FileError> SyncFolder();

  std::string name;  // as given, for messages
  SaveCalls calls;
  Kind kind = Kind::kInPlace;
  int fd = -1;
  bool owns_fd = false;
  std::string target;     // the file that Commit replaces or creates
  std::string folder;     // the target's folder, "" for the current one
  std::string temporary;  // the fall-back's file while it has its name
};

std::optional<FileError> OutputFile::Target::OpenInPlace(int descriptor,
                                                         bool owned) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) return Failure(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) return Failure(EBADF);
  kind = Kind::kInPlace;
  fd = descriptor;
  owns_fd = owned;
  return std::nullopt;
}

std::optional<FileError> OutputFile::Target::Open(const std::string& path) {
  const int descriptor = DescriptorNamed(path);
  if (descriptor >= 0) return OpenInPlace(descriptor, false);

  if (const int error_number = FollowLinks(path, target)) return Failure(error_number);
  folder = FolderOf(target);
  struct stat old_info {};
  if (::stat(target.c_str(), &old_info) != 0) {
    if (errno != ENOENT) return Failure(errno);
    return OpenNew(nullptr);
  }
  if (S_ISDIR(old_info.st_mode)) return Failure(EISDIR);
  if (!S_ISREG(old_info.st_mode)) {
    // A device or pipe, such as /dev/null, cannot be replaced by a file
    // without destroying it.
    const int opened = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) return Failure(errno);
    return OpenInPlace(opened, true);
  }
  // As editors do: a file the user may not write is not replaced, even
  // where the folder would allow it.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return Failure(errno);
  }
  return OpenNew(&old_info);
}

// The new file in the target's folder, with the old file's owner, group and
// permissions, or the usual ones for a new file.
std::optional<FileError> OutputFile::Target::OpenNew(const struct stat* old_info) {
  // A new file gets 0666 less the umask, which the system applies itself.
  const mode_t mode = old_info != nullptr ? old_info->st_mode & 07777 : 0666;
  fd = calls.open_unnamed(OpenableFolder(folder).c_str(), mode);
  if (fd >= 0 && ::access(ProcessFdName(fd).c_str(), F_OK) != 0) {
    // Without /proc the unnamed file could not be named: the fall-back.
    ::close(fd);
    fd = -1;
  }
  owns_fd = true;
  if (fd >= 0) {
    kind = Kind::kUnnamed;
  } else {
    kind = Kind::kTemporary;
    std::string pattern = folder + ".setarmour-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Failure(errno);
    temporary = pattern;
    if (old_info == nullptr) {
      // mkstemp gives 0600; a new file gets what open would give it. The
      // umask can only be read by setting it, so only this way does so.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (::fchmod(fd, 0666 & ~mask) != 0) return Failure(errno);
    }
  }

  if (old_info != nullptr) {
    struct stat new_info {};
    if (::fstat(fd, &new_info) != 0) return Failure(errno);
    if ((new_info.st_uid != old_info->st_uid || new_info.st_gid != old_info->st_gid) &&
        ::fchown(fd, old_info->st_uid, old_info->st_gid) != 0) {
      return FileError{name, ErrorReason(errno) +
                                 ": its owner and group could not be kept, so "
                                 "it is left as it was"};
    }
    // After the owner, which a change of owner may clear set-ID bits of.
    if (::fchmod(fd, mode) != 0) return Failure(errno);
  }
  return std::nullopt;
}

std::optional<FileError> OutputFile::Target::FinishInPlace() {
  if (!owns_fd) return std::nullopt;
  const int descriptor = fd;
  fd = -1;
  if (::close(descriptor) != 0 && errno != EINTR) return Failure(errno);
  return std::nullopt;
}

std::optional<FileError> OutputFile::Target::GiveUnnamedItsName() {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 && errno == ENOENT) {
    if (calls.name_unnamed(fd, target.c_str()) == 0) return std::nullopt;
    if (errno != EEXIST) return Failure(errno);
  }
  // The target exists: the file is named beside it, then renamed over it,
  // which replaces it in one step.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string hidden = HiddenName(folder, fd, attempt);
    if (calls.name_unnamed(fd, hidden.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return Failure(errno);
    }
    temporary = hidden;
    if (calls.rename(temporary.c_str(), target.c_str()) != 0) return Failure(errno);
    temporary.clear();
    return std::nullopt;
  }
  return Failure(EEXIST);
}

std::optional<FileError> OutputFile::Target::SyncFolder() {
  const int folder_fd =
      ::open(OpenableFolder(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return Failure(errno);
  int error_number = 0;
  if (calls.fsync(folder_fd) != 0) error_number = errno;
  ::close(folder_fd);
  // Some file systems cannot flush a folder; their renames are as durable
  // as they can be made.
  if (error_number != 0 && error_number != EINVAL && error_number != EROFS &&
      error_number != ENOTSUP) {
    return Failure(error_number);
  }
  return std::nullopt;
}

std::optional<FileError> OutputFile::Target::Finish() {
  if (kind == Kind::kInPlace) return FinishInPlace();
  if (calls.fsync(fd) != 0) return Failure(errno);
  if (kind == Kind::kUnnamed) {
    if (auto error = GiveUnnamedItsName()) return error;
    ::close(fd);
    fd = -1;
  } else {
    const int descriptor = fd;
    fd = -1;
    if (::close(descriptor) != 0 && errno != EINTR) return Failure(errno);
    if (calls.rename(temporary.c_str(), target.c_str()) != 0) return Failure(errno);
    temporary.clear();
  }
  return SyncFolder();
}

OutputFile::OutputFile() = default;

OutputFile::OutputFile(const std::string& path, const SaveCalls& calls)
    : target_(std::make_unique<Target>(path, calls)) {
  error_ = target_->Open(path);
}

OutputFile OutputFile::StandardOutput(WriteCall write_call) {
  OutputFile output;
  output.target_ = std::make_unique<Target>("standard output", SaveCallsWith(write_call));
  output.error_ = output.target_->OpenInPlace(STDOUT_FILENO, false);
  return output;
}

OutputFile::OutputFile(OutputFile&& other) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept = default;
OutputFile::~OutputFile() = default;

std::optional<FileError> OutputFile::WriteOut(std::string_view bytes) {
  if (const int error_number = WriteAll(target_->fd, bytes, target_->calls.write)) {
    return target_->Failure(error_number);
  }
  return std::nullopt;
}

std::optional<FileError> OutputFile::Finish() { return target_->Finish(); }

std::optional<FileError> WriteFileAtomically(const std::string& path,
                                             std::string_view bytes,
                                             WriteCall write_call) {
  OutputFile output(path, write_call);
  output.Write(bytes);
  return output.Commit();
}

}  // namespace setarmour
