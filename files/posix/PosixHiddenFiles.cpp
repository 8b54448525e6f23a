// The hidden files a save writes beside its target on POSIX systems: their
// names, and the removal of those that ended saves left behind.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): POSIX clock_gettime
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

#include "files/ErrorReason.h"
#include "files/HiddenSaveName.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

namespace {

std::uint64_t Mixed(std::uint64_t bits) {
  bits += 0x9e3779b97f4a7c15ULL;
  bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebULL;
  return bits ^ (bits >> 31);
}

// The first line of the small file `path`, or empty.
std::string FirstLine(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  char bytes[128];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (got <= 0) return {};
  std::string line(bytes, static_cast<std::size_t>(got));
  line.resize(std::min(line.find('\n'), line.size()));
  return line;
}

// This machine: its installation's id, else its host name.
std::uint32_t MachineDigest() {
  std::string identity = FirstLine("/etc/machine-id");
  if (identity.empty()) identity = FirstLine("/var/lib/dbus/machine-id");
  if (identity.empty()) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) identity = host;
  }
  return IdentityDigest(identity);
}

// This start of the system (Linux's boot id), or 0 where it is not told.
std::uint32_t BootDigest() {
  const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
  return boot.empty() ? 0 : IdentityDigest(boot);
}

// True while a process of that id runs on this machine (or is not yet
// reaped, or belongs to another user).
bool ProcessRuns(std::uint32_t process) {
  return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// A file as it was read: its number, and its times and size, which tell
// it from a later file that reuses the number.
using FileState = std::tuple<dev_t, ino_t, time_t, long, time_t, long, off_t>;

FileState StateOf(const struct stat& info) {
  return {info.st_dev,         info.st_ino,          info.st_mtim.tv_sec, info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec, info.st_ctim.tv_nsec, info.st_size};
}

// The inputs this program read whose name has the hidden form: a save
// never takes one of them for a left-over.
struct Inputs {
  std::mutex mutex;
  std::set<FileState> files;
};

Inputs& ReadInputs() {
  static Inputs inputs;
  return inputs;
}

bool WasReadAsInput(const struct stat& info) {
  Inputs& inputs = ReadInputs();
  const std::lock_guard<std::mutex> hold(inputs.mutex);
  return inputs.files.count(StateOf(info)) != 0;
}

std::string_view LeafOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Opens a hidden file to look at it: for reading, else for writing (its
// mode may allow only one), never following a link or waiting.
int OpenToLook(int folder_fd, const char* name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(folder_fd, name, O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::openat(folder_fd, name, O_WRONLY | kFlags);
  return fd;
}

// Opens the regular file `name` in `folder_fd` that `info` describes, or
// gives -1. Where the system has O_PATH, the name is first taken without
// opening the file itself, and only that very file is opened, through
// /proc: a pipe or device put in its place meanwhile is never opened.
int OpenCheckedFile(int folder_fd, const char* name, const struct stat& info) {
#ifdef O_PATH
  const int path_fd = ::openat(folder_fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (path_fd < 0) return -1;
  struct stat held {};
  int fd = -1;
  if (::fstat(path_fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_dev == info.st_dev &&
      held.st_ino == info.st_ino) {
    const std::string proc = "/proc/self/fd/" + std::to_string(path_fd);
    fd = ::open(proc.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
      fd = ::open(proc.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0 && errno == ENOENT) fd = -2;  // no /proc: as below
  }
  ::close(path_fd);
  if (fd != -2) return fd;
#endif
  return OpenToLook(folder_fd, name);
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

FileError NotRemoved(const std::string& folder_name, const std::string& name, int error_number) {
  return FileError{
      Joined(folder_name, name),
      ErrorReason(error_number) + ": a file an earlier save left could not be removed"};
}

// The names in the folder that have the hidden form.
std::vector<std::string> HiddenNamesIn(int folder_fd) {
  std::vector<std::string> names;
  const int list_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return names;  // a folder that cannot be listed has none to find
  DIR* const listing = ::fdopendir(list_fd);
  if (listing == nullptr) {
    ::close(list_fd);
    return names;
  }
  // readdir is safe from any thread on a stream of the thread's own.
  while (const dirent* entry = ::readdir(listing)) {  // NOLINT(concurrency-mt-unsafe)
    if (IsHiddenSaveName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  return names;
}

// True when `info` is a file the cleanup may take for an ended save's: a
// regular file of this user with one name, that is not the save's target
// (`target`, where it exists) nor an input this program read.
bool MayBeLeftOver(const struct stat& info, const struct stat* target) {
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) return false;
  if (target != nullptr && info.st_dev == target->st_dev && info.st_ino == target->st_ino) {
    return false;
  }
  return !WasReadAsInput(info);
}

// Removes one left file `name` of an ended save; returns the errno of a
// failure worth telling, or 0.
int RemoveIfLeftOver(int folder_fd, const std::string& name, const struct stat* target) {
  struct stat named {};
  if (::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (!MayBeLeftOver(named, target)) return 0;
  const int fd = OpenCheckedFile(folder_fd, name.c_str(), named);
  if (fd < 0) {
    // One of this user's that cannot even be opened is told; one gone
    // meanwhile is not this save's business.
    return errno == ENOENT ? 0 : errno;
  }
  Descriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_dev != named.st_dev || info.st_ino != named.st_ino ||
      !MayBeLeftOver(info, target)) {
    return 0;
  }
  // A save that is still writing holds its file locked.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return 0;
  if (::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
    return 0;  // replaced meanwhile
  }
  if (::unlinkat(folder_fd, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  return 0;
}

}  // namespace

HiddenSaveMaker ThisSaveMaker() {
  static const HiddenSaveMaker self{MachineDigest(), BootDigest(), 0};
  HiddenSaveMaker maker = self;
  maker.process = static_cast<std::uint32_t>(::getpid());
  return maker;
}

std::string NewHiddenSaveName() {
  static std::atomic<std::uint64_t> calls{0};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t bits =
      Mixed(static_cast<std::uint64_t>(now.tv_nsec) ^
            (static_cast<std::uint64_t>(now.tv_sec) << 30) ^ Mixed(calls.fetch_add(1)));
  return HiddenSaveName(ThisSaveMaker(), static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

void RememberInput(int fd, std::string_view path) {
  bool hidden_form = IsHiddenSaveName(LeafOf(path));
  if (!hidden_form) {
    // The name the file has, whatever links led to it.
    char real[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(proc.c_str(), real, sizeof real);
    hidden_form = size > 0 &&
                  IsHiddenSaveName(LeafOf(std::string_view(real, static_cast<std::size_t>(size))));
  }
  struct stat info {};
  if (!hidden_form || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  Inputs& inputs = ReadInputs();
  const std::lock_guard<std::mutex> hold(inputs.mutex);
  inputs.files.insert(StateOf(info));
}

std::vector<FileError> RemoveLeftHiddenFiles(int folder_fd, const std::string& folder_name,
                                             const std::string& target_leaf) {
  std::vector<FileError> left;
  struct stat target {};
  const bool target_exists =
      ::fstatat(folder_fd, target_leaf.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
  const HiddenSaveMaker self = ThisSaveMaker();
  for (const std::string& name : HiddenNamesIn(folder_fd)) {
    if (name == target_leaf) continue;
    const std::optional<HiddenSaveMaker> maker = HiddenSaveNameMaker(name);
    if (!maker || !HiddenSaveMakerEnded(*maker, self, &ProcessRuns)) continue;
    if (const int error_number =
            RemoveIfLeftOver(folder_fd, name, target_exists ? &target : nullptr)) {
      left.push_back(NotRemoved(folder_name, name, error_number));
    }
  }
  return left;
}

}  // namespace setarmour
