// Finding what an output's name leads to on POSIX systems: the folder and
// the file's name in it, or one of the process's descriptors.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "files/posix/PosixCalls.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int Descriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

// The file system types of /proc, whose links the kernel resolves itself.
constexpr long kProcFileSystem = 0x9fa0;

bool IsOnProc(int fd) {
  struct statfs info {};
  return ::fstatfs(fd, &info) == 0 && static_cast<long>(info.f_type) == kProcFileSystem;
}

// The descriptor that a name such as /dev/stdout or /dev/fd/3 stands for,
// or -1 for any other name. These names mean the descriptor even where
// /proc, which the system's links lead to, is not there.
int DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  std::string_view number;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.substr(0, prefix.size()) == prefix) number = path.substr(prefix.size());
  }
  if (number.empty() || number.size() > 9) return -1;
  int fd = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

bool SameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// This process's descriptor open on `object`, other than the ones the
// search itself holds; `preferred` (the number the name ended in) first.
int OwnDescriptorOn(const struct stat& object, int preferred, int skip_a, int skip_b) {
  auto matches = [&](int fd) {
    if (fd < 0 || fd == skip_a || fd == skip_b) return false;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && SameObject(info, object);
  };
  if (matches(preferred)) return preferred;
  const long most = ::sysconf(_SC_OPEN_MAX);
  const int last = most > 0 && most < 65536 ? static_cast<int>(most) : 65536;
  for (int fd = 0; fd < last; ++fd) {
    if (matches(fd)) return fd;
  }
  return -1;
}

int NumberOf(const std::string& name) {
  if (name.empty() || name.size() > 9) return -1;
  int number = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Splits `path` at "/" onto the front of `parts`, in order; empty parts
// (from "//") are left out.
void PushFront(std::string_view path, std::deque<std::string>& parts) {
  std::deque<std::string> mine;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > at) mine.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  parts.insert(parts.begin(), mine.begin(), mine.end());
}

std::optional<std::string> LinkText(int folder_fd, const std::string& name, off_t size) {
  std::string text(static_cast<std::size_t>(size > 0 ? size : 255) + 1, '\0');
  for (;;) {
    const ssize_t got = ::readlinkat(folder_fd, name.c_str(), text.data(), text.size());
    if (got < 0) return std::nullopt;
    if (static_cast<std::size_t>(got) < text.size()) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    text.resize(2 * text.size());
  }
}

// True when the kernel's protected_symlinks rule lets the link `link` in
// the folder `folder` be followed.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Where FindSaveTarget's walk stands: the folder reached, as opened and as
// the name spells it, and the parts of the name still to walk.
struct PathWalk {
  Descriptor folder;
  std::string folder_name;
  std::deque<std::string> parts;

  // Moves on into `next`, reached by the part `part`.
  void EnterFolder(Descriptor next, const std::string& part) {
    folder = std::move(next);
    folder_name = Joined(folder_name, part);
  }
};

// The error for the part `part` that the walk's folder lacks, errno set by
// the failed open; 0 when it names a new file to save. A number missing
// from a descriptor folder of /proc is a closed descriptor, as /dev/stdout
// then says.
int MissingEntryError(const PathWalk& walk, const std::string& part, bool last, bool wants_folder) {
  const int error_number = errno;
  const std::string& name = walk.folder_name;
  const bool descriptor_folder = name.size() >= 3 && name.compare(name.size() - 3, 3, "/fd") == 0;
  if (error_number == ENOENT && last && descriptor_folder && NumberOf(part) >= 0 &&
      IsOnProc(walk.folder.get())) {
    return EBADF;
  }
  if (error_number != ENOENT || !last) return error_number;
  if (wants_folder) return ENOENT;
  return 0;
}

// The kernel's own link `part` of a folder of /proc (self, fd/N): it leads
// to an object, not a name, and the kernel follows it. A folder becomes the
// walk's folder; the last part sets `target` and `found`.
std::optional<FileError> FollowProcLink(const std::string& path, PathWalk& walk,
                                        const std::string& part, bool last, SaveTarget& target,
                                        bool& found) {
  auto failure = [&](int error_number) { return SystemError(path, error_number); };
  Descriptor object(::openat(walk.folder.get(), part.c_str(), O_PATH | O_CLOEXEC));
  if (!object.valid()) return failure(errno);
  struct stat object_info {};
  if (::fstat(object.get(), &object_info) != 0) return failure(errno);
  if (S_ISDIR(object_info.st_mode)) {
    if (last) return failure(EISDIR);
    walk.EnterFolder(std::move(object), part);
    return std::nullopt;
  }
  if (!last) return failure(ENOTDIR);
  const int own = OwnDescriptorOn(object_info, NumberOf(part), walk.folder.get(), object.get());
  if (own >= 0) {
    target.kind = SaveTarget::Kind::kDescriptor;
    target.descriptor = own;
  } else {
    target.kind = SaveTarget::Kind::kOther;
    target.object = std::move(object);
  }
  found = true;
  return std::nullopt;
}

// Follows the symbolic link `part` (`info`) of the walk's folder: its text
// goes onto the front of the parts still to walk, from the root when it
// starts with "/". A link that names a descriptor, as the last part, sets
// `target` and `found`.
std::optional<FileError> FollowLink(const std::string& path, PathWalk& walk,
                                    const std::string& part, bool last, const struct stat& info,
                                    SaveTarget& target, bool& found) {
  auto failure = [&](int error_number) { return SystemError(path, error_number); };
  if (IsOnProc(walk.folder.get())) return FollowProcLink(path, walk, part, last, target, found);
  struct stat folder_info {};
  if (::fstat(walk.folder.get(), &folder_info) != 0) return failure(errno);
  if (!MayFollow(folder_info, info)) {
    return FileError{path,
                     "a link in a shared folder (sticky and writable by all) "
                     "that belongs to another user; it is not followed"};
  }
  const std::optional<std::string> text = LinkText(walk.folder.get(), part, info.st_size);
  if (!text) return failure(errno);
  if (text->empty()) return failure(ENOENT);
  if (const int named = DescriptorNamed(*text); named >= 0 && last) {
    target.kind = SaveTarget::Kind::kDescriptor;
    target.descriptor = named;
    found = true;
    return std::nullopt;
  }
  if (text->front() == '/') {
    Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return failure(errno);
    walk.folder = std::move(root);
    walk.folder_name = "/";
  }
  PushFront(*text, walk.parts);
  if (walk.parts.empty()) return failure(EISDIR);  // a link to "/"
  return std::nullopt;
}

}  // namespace

std::optional<FileError> FindSaveTarget(const std::string& path, SaveTarget& target) {
  auto failure = [&](int error_number) { return SystemError(path, error_number); };
  if (const int named = DescriptorNamed(path); named >= 0) {
    target.kind = SaveTarget::Kind::kDescriptor;
    target.descriptor = named;
    return std::nullopt;
  }
  if (path.empty()) return failure(ENOENT);
  const bool absolute = path.front() == '/';
  PathWalk walk{Descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)),
                absolute ? "/" : "",
                {}};
  if (!walk.folder.valid()) return failure(errno);
  PushFront(path, walk.parts);
  const bool wants_folder = path.back() == '/';
  int links = 0;
  std::string leaf;
  while (!walk.parts.empty()) {
    const std::string part = std::move(walk.parts.front());
    walk.parts.pop_front();
    const bool last = walk.parts.empty();
    if (part == "." || part == "..") {
      if (last) return failure(EISDIR);
      if (part == "..") {
        Descriptor up(::openat(walk.folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up.valid()) return failure(errno);
        walk.EnterFolder(std::move(up), part);
      }
      continue;
    }
    Descriptor entry(::openat(walk.folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.valid()) {
      if (const int error_number = MissingEntryError(walk, part, last, wants_folder)) {
        return failure(error_number);
      }
      leaf = part;
      break;  // a new file
    }
    struct stat info {};
    if (::fstat(entry.get(), &info) != 0) return failure(errno);
    if (S_ISLNK(info.st_mode)) {
      if (++links > 40) return failure(ELOOP);
      bool found = false;
      if (std::optional<FileError> error =
              FollowLink(path, walk, part, last, info, target, found)) {
        return error;
      }
      if (found) return std::nullopt;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      if (last) return failure(EISDIR);
      walk.EnterFolder(std::move(entry), part);
      continue;
    }
    if (!last) return failure(ENOTDIR);
    if (wants_folder) return failure(ENOTDIR);
    leaf = part;
    break;
  }
  if (leaf.empty()) return failure(EISDIR);
  // The loop ends on the file's own name, existing or not.
  target.kind = SaveTarget::Kind::kFile;
  target.folder = std::move(walk.folder);
  target.folder_name = walk.folder_name.empty() ? std::string(".") : walk.folder_name;
  target.leaf = std::move(leaf);
  return std::nullopt;
}

}  // namespace setarmour
