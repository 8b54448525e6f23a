// Saving on POSIX systems: outputs written in place or into a new file that
// replaces the target whole, and the atomic save of a whole text.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "files/ErrorReason.h"
#include "files/OutputFile.h"
#include "files/SaveCalls.h"
#include "files/posix/PosixCalls.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

namespace {

long PosixWrite(int fd, const void* data, unsigned long size) {
  return static_cast<long>(::write(fd, data, size));
}

int PosixOpenUnnamed(int folder_fd, mode_t mode) {
#ifdef O_TMPFILE
  return ::openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)folder_fd;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

std::string ProcessFdName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool PosixCanNameUnnamed(int fd) { return ::access(ProcessFdName(fd).c_str(), F_OK) == 0; }

int PosixNameUnnamed(int fd, int folder_fd, const char* name) {
  return ::linkat(AT_FDCWD, ProcessFdName(fd).c_str(), folder_fd, name, AT_SYMLINK_FOLLOW);
}

int PosixRename(int folder_fd, const char* from, const char* to) {
  return ::renameat(folder_fd, from, folder_fd, to);
}

int PosixFsync(int fd) { return ::fsync(fd); }

// The file systems of /proc and /sys: their files are the kernel's, which
// a new file cannot replace.
constexpr long kProcFileSystem = 0x9fa0;
constexpr long kSysFileSystem = 0x62656572;

bool IsKernelFolder(int folder_fd) {
  struct statfs info {};
  if (::fstatfs(folder_fd, &info) != 0) return false;
  const long type = static_cast<long>(info.f_type);
  return type == kProcFileSystem || type == kSysFileSystem;
}

// Locks a new file of this save against other saves' removal of left
// files. A file system without locks leaves it unlocked: the cleanup still
// leaves the files of running saves, which their names tell.
void PosixLock(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Opens a pipe or device named `leaf` in `folder_fd` (AT_FDCWD for a
// whole name) for writing, to be written as it is. The open never waits:
// a device such as a terminal line is opened without waiting for it, and
// the descriptor then blocks as usual. A named pipe with no reader yet
// refuses such an open (ENXIO); one named on purpose is opened again to
// wait for its reader, as a shell's redirection does. -1 with errno.
int OpenSpecialForWriting(int folder_fd, const char* leaf, int flags) {
  int fd = ::openat(folder_fd, leaf, flags | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO) {
    struct stat info {};
    if (::fstatat(folder_fd, leaf, &info, 0) == 0 && S_ISFIFO(info.st_mode)) {
      fd = ::openat(folder_fd, leaf, flags);
    } else {
      errno = ENXIO;
    }
  }
  if (fd < 0) return -1;
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int error_number = errno;
    ::close(fd);
    errno = error_number;
    return -1;
  }
  return fd;
}

// The umask, which can only be read by setting it.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

SaveCalls PosixSaveCalls() {
  return SaveCalls{&PosixWrite,  &PosixOpenUnnamed, &PosixCanNameUnnamed, &PosixNameUnnamed,
                   &PosixRename, &PosixFsync,       &PosixLock,           false};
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
    // The name goes before the descriptor, whose lock keeps other saves
    // from taking the file for a left-over meanwhile.
    if (!temporary.empty()) ::unlinkat(where.folder.get(), temporary.c_str(), 0);
    if (owns_fd && fd >= 0) ::close(fd);
  }

  [[nodiscard]] FileError Failure(int error_number) const {
    return SystemError(name, error_number);
  }

  [[nodiscard]] FileError RenameFailure(int error_number) const;
  std::optional<FileError> Open(const std::string& path);
  std::optional<FileError> OpenInPlace(int descriptor, bool owned);
  std::optional<FileError> RefusedSpecial(int descriptor) const;
  std::optional<FileError> OpenFile();
  std::optional<FileError> OpenNew(const struct stat* old_info);
  std::optional<FileError> OpenHidden();
  std::optional<FileError> Finish();
  std::optional<FileError> FinishInPlace();
  std::optional<FileError> GiveUnnamedItsName();
  std::optional<FileError> SyncFolder();

  std::string name;  // as given, for messages
  SaveCalls calls;
  Kind kind = Kind::kInPlace;
  int fd = -1;
  bool owns_fd = false;
  SaveTarget where;       // the folder and the target's name in it
  std::string temporary;  // a hidden name of the new file while it has one
  std::vector<FileError> notes;
};

// The failure of the rename that puts the new file in place. When the new
// file's hidden name is gone, another program removed it: the target is
// not what is missing, and the message says so.
FileError OutputFile::Target::RenameFailure(int error_number) const {
  struct stat info {};
  if (error_number == ENOENT &&
      ::fstatat(where.folder.get(), temporary.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
      errno == ENOENT) {
    return FileError{name, std::string(kNewFileRemoved)};
  }
  return Failure(error_number);
}

std::optional<FileError> OutputFile::Target::OpenInPlace(int descriptor, bool owned) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) return Failure(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) {
    if (owned) ::close(descriptor);
    return Failure(EBADF);
  }
  kind = Kind::kInPlace;
  fd = descriptor;
  owns_fd = owned;
  return std::nullopt;
}

// The window's save refuses whatever is open in `descriptor` unless it is a
// regular file.
std::optional<FileError> OutputFile::Target::RefusedSpecial(int descriptor) const {
  if (!calls.regular_files_only) return std::nullopt;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return Failure(errno);
  if (S_ISREG(info.st_mode)) return std::nullopt;
  return FileError{name, std::string(kNotRegularSaveTarget)};
}

std::optional<FileError> OutputFile::Target::Open(const std::string& path) {
  if (auto error = FindSaveTarget(path, where)) return error;
  switch (where.kind) {
    case SaveTarget::Kind::kDescriptor:
      if (auto refusal = RefusedSpecial(where.descriptor)) return refusal;
      return OpenInPlace(where.descriptor, false);
    case SaveTarget::Kind::kOther: {
      // Reached through /proc, but no descriptor of this program: a pipe
      // or device is written as it is; another program's file is not
      // replaced behind its back.
      struct stat info {};
      if (::fstat(where.object.get(), &info) != 0) return Failure(errno);
      if (S_ISREG(info.st_mode)) {
        return FileError{name, "an open file of another program; name the file itself"};
      }
      if (auto refusal = RefusedSpecial(where.object.get())) return refusal;
      const int opened = OpenSpecialForWriting(AT_FDCWD, ProcessFdName(where.object.get()).c_str(),
                                               O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (opened < 0) return Failure(errno);
      return OpenInPlace(opened, true);
    }
    case SaveTarget::Kind::kFile:
      break;
  }
  return OpenFile();
}

std::optional<FileError> OutputFile::Target::OpenFile() {
  const int folder = where.folder.get();
  struct stat old_info {};
  const bool exists = ::fstatat(folder, where.leaf.c_str(), &old_info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return Failure(errno);
  if (exists && S_ISDIR(old_info.st_mode)) return Failure(EISDIR);
  if (exists && !S_ISREG(old_info.st_mode)) {
    // A device or pipe, such as /dev/null, cannot be replaced by a file
    // without destroying it. The window saves into regular files only: one
    // swapped for a pipe since it looked is refused, never waited on.
    if (calls.regular_files_only) return FileError{name, std::string(kNotRegularSaveTarget)};
    const int opened = OpenSpecialForWriting(folder, where.leaf.c_str(),
                                             O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (opened < 0) return Failure(errno);
    return OpenInPlace(opened, true);
  }
  if (IsKernelFolder(folder)) {
    return FileError{name,
                     "a file of the kernel's /proc or /sys, which a save cannot "
                     "replace"};
  }
  // As editors do: a file the user may not write is not replaced, even
  // where the folder would allow it.
  if (exists && ::faccessat(folder, where.leaf.c_str(), W_OK, AT_EACCESS) != 0) {
    return Failure(errno);
  }
  // The new file is made in the folder: one that may not be written is the
  // cause, and is named.
  if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    return FileError{where.folder_name, ErrorReason(errno) +
                                            ": the folder may not be written, and a "
                                            "save writes its new file there"};
  }
  notes = RemoveLeftHiddenFiles(folder, where.folder_name, where.leaf);
  return OpenNew(exists ? &old_info : nullptr);
}

// A hidden named file in the folder, locked for as long as it is written,
// so that no other save takes it for a left-over.
std::optional<FileError> OutputFile::Target::OpenHidden() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name is kept before the file is made, so that nothing that fails
    // after (memory too) leaves the file behind.
    temporary = NewHiddenSaveName();
    const int opened = ::openat(where.folder.get(), temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (opened < 0) {
      const int error_number = errno;
      temporary.clear();
      if (error_number == EEXIST) continue;
      return Failure(error_number);
    }
    fd = opened;
    calls.lock(opened);
    // Another save may have taken it for a left-over before the lock.
    struct stat info {};
    if (::fstat(opened, &info) != 0) return Failure(errno);
    if (info.st_nlink != 0) return std::nullopt;
    temporary.clear();
    ::close(fd);
    fd = -1;
  }
  return Failure(EEXIST);
}

// The new file in the target's folder, with the old file's owner, group,
// attributes and permissions, or the usual ones for a new file.
std::optional<FileError> OutputFile::Target::OpenNew(const struct stat* old_info) {
  // A new file gets 0666 less the umask, which the system applies itself.
  const mode_t mode = old_info != nullptr ? old_info->st_mode & 07777 : 0666;
  fd = calls.open_unnamed(where.folder.get(), mode);
  if (fd >= 0 && !calls.can_name_unnamed(fd)) {
    // Without /proc the unnamed file could not be named: the fall-back.
    ::close(fd);
    fd = -1;
  }
  owns_fd = true;
  if (fd >= 0) {
    kind = Kind::kUnnamed;
    // Locked before it ever has a name beside the target.
    calls.lock(fd);
  } else {
    kind = Kind::kTemporary;
    if (auto error = OpenHidden()) return error;
    // The hidden file starts as 0600; a new file gets what open would give.
    if (old_info == nullptr && ::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
      return Failure(errno);
    }
  }
  if (old_info != nullptr) {
    return KeepWhatTheOldFileHas(name, where.folder.get(), where.leaf, *old_info, fd);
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
  const int folder = where.folder.get();
  struct stat info {};
  if (::fstatat(folder, where.leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
    if (calls.name_unnamed(fd, folder, where.leaf.c_str()) == 0) return std::nullopt;
    if (errno != EEXIST) return Failure(errno);
  }
  // The target exists: the file is named beside it, then renamed over it,
  // which replaces it in one step.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Kept before the name is given, as in OpenHidden.
    temporary = NewHiddenSaveName();
    if (calls.name_unnamed(fd, folder, temporary.c_str()) != 0) {
      const int error_number = errno;
      temporary.clear();
      if (error_number == EEXIST) continue;
      return Failure(error_number);
    }
    if (calls.rename(folder, temporary.c_str(), where.leaf.c_str()) != 0) {
      return RenameFailure(errno);
    }
    temporary.clear();
    return std::nullopt;
  }
  return Failure(EEXIST);
}

std::optional<FileError> OutputFile::Target::SyncFolder() {
  const int folder_fd = ::openat(where.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) {
    // A folder that may be written but not read cannot be flushed.
    if (errno == EACCES) return std::nullopt;
    return Failure(errno);
  }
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
  } else {
    if (calls.rename(where.folder.get(), temporary.c_str(), where.leaf.c_str()) != 0) {
      return RenameFailure(errno);
    }
    temporary.clear();
  }
  const int descriptor = fd;
  fd = -1;
  if (::close(descriptor) != 0 && errno != EINTR) return Failure(errno);
  return SyncFolder();
}

void OutputFile::TargetDeleter::operator()(Target* target) const { delete target; }

OutputFile::TargetPointer OutputFile::OpenTarget(const std::string& path, const SaveCalls& calls,
                                                 std::optional<FileError>& error) {
  TargetPointer target(new Target(path, calls));
  error = target->Open(path);
  return target;
}

OutputFile OutputFile::StandardOutput(WriteCall write_call) {
  OutputFile output;
  output.target_ = TargetPointer(new Target("standard output", SaveCallsWith(write_call)));
  output.error_ = output.target_->OpenInPlace(STDOUT_FILENO, false);
  return output;
}

std::optional<FileError> OutputFile::WriteOut(std::string_view bytes) {
  if (const int error_number = WriteAll(target_->fd, bytes, target_->calls.write)) {
    return target_->Failure(error_number);
  }
  return std::nullopt;
}

std::optional<FileError> OutputFile::Finish() { return target_->Finish(); }

const std::vector<FileError>& OutputFile::notes() const { return target_->notes; }

void ReportWriteSignalsAsErrors() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace setarmour
