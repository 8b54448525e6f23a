// What a replaced file hands on to the new one on POSIX systems: owner and
// group, extended attributes (the access control list among them) and
// permissions.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/ErrorReason.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

namespace {

// The access control list, which the system keeps as this attribute.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Reads a file's extended attributes through an open descriptor or, for a
// file that cannot be opened for reading, through its name under /proc.
class Attributes {
 public:
  explicit Attributes(int fd) : fd_(fd) {}
  Attributes(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  // The attribute names; false with errno on failure. A file system
  // without extended attributes has none.
  bool Names(std::vector<std::string>& names) const {
    names.clear();
    std::string list;
    if (!Fetch([&](char* data, std::size_t size) { return ListInto(data, size); }, list)) {
      if (errno == ENOTSUP) return true;
      return false;
    }
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t end = list.find('\0', at);
      const std::size_t stop = end == std::string::npos ? list.size() : end;
      if (stop > at) names.push_back(list.substr(at, stop - at));
      at = stop + 1;
    }
    return true;
  }

  // The value of `attribute`; false with errno (ENODATA when it has none).
  bool Value(const std::string& attribute, std::string& value) const {
    return Fetch([&](char* data, std::size_t size) { return GetInto(attribute, data, size); },
                 value);
  }

 private:
  ssize_t ListInto(char* data, std::size_t size) const {
    return name_.empty() ? ::flistxattr(fd_, data, size) : ::listxattr(name_.c_str(), data, size);
  }
  ssize_t GetInto(const std::string& attribute, char* data, std::size_t size) const {
    return name_.empty() ? ::fgetxattr(fd_, attribute.c_str(), data, size)
                         : ::getxattr(name_.c_str(), attribute.c_str(), data, size);
  }

  // Calls `get` with a size probe, then with room, again while the value
  // grows meanwhile.
  template <typename Get>
  static bool Fetch(const Get& get, std::string& out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      const ssize_t size = get(nullptr, 0);
      if (size < 0) return false;
      out.assign(static_cast<std::size_t>(size), '\0');
      if (size == 0) return true;
      const ssize_t got = get(out.data(), out.size());
      if (got >= 0) {
        out.resize(static_cast<std::size_t>(got));
        return true;
      }
      if (errno != ERANGE) return false;
    }
    errno = ERANGE;
    return false;
  }

  int fd_;
  std::string name_;
};

FileError NotKept(const std::string& name, int error_number, const char* what) {
  return FileError{name, ErrorReason(error_number) + ": its " + what +
                             " could not be kept, so it is left as it was"};
}

// Copies every extended attribute of the old file to the new one, and
// takes from the new one an access control list the folder gave it that
// the old file did not have.
std::optional<FileError> KeepAttributes(const std::string& name, const Attributes& old_file,
                                        int new_fd) {
  constexpr const char* kWhat = "access control list and extended attributes";
  std::vector<std::string> names;
  if (!old_file.Names(names)) return NotKept(name, errno, kWhat);
  const Attributes new_file(new_fd);
  std::string value;
  std::string present;
  for (const std::string& attribute : names) {
    if (!old_file.Value(attribute, value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return NotKept(name, errno, kWhat);
    }
    // One the new file has already (a security label) need not be set.
    if (new_file.Value(attribute, present) && present == value) continue;
    if (::fsetxattr(new_fd, attribute.c_str(), value.data(), value.size(), 0) != 0) {
      return NotKept(name, errno, kWhat);
    }
  }
  if (std::find(names.begin(), names.end(), kAccessAcl) == names.end() &&
      new_file.Value(kAccessAcl, present) && ::fremovexattr(new_fd, kAccessAcl) != 0 &&
      errno != ENODATA) {
    return NotKept(name, errno, kWhat);
  }
  return std::nullopt;
}

}  // namespace

std::optional<FileError> KeepWhatTheOldFileHas(const std::string& name, int folder_fd,
                                               const std::string& leaf, const struct stat& old_info,
                                               int new_fd) {
  struct stat new_info {};
  if (::fstat(new_fd, &new_info) != 0) return FileError{name, ErrorReason(errno)};
  if ((new_info.st_uid != old_info.st_uid || new_info.st_gid != old_info.st_gid) &&
      ::fchown(new_fd, old_info.st_uid, old_info.st_gid) != 0) {
    return NotKept(name, errno, "owner and group");
  }

  std::optional<FileError> kept;
  const int old_fd =
      ::openat(folder_fd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (old_fd >= 0) {
    const Descriptor old_file(old_fd);
    kept = KeepAttributes(name, Attributes(old_fd), new_fd);
#ifdef POSIX_FADV_DONTNEED
    // The old bytes are of no more use once replaced: their cached pages
    // go now, before the new ones are written, so that replacing a large
    // script needs room for one copy of it, not two. Only the cache goes.
    (void)::posix_fadvise(old_fd, 0, 0, POSIX_FADV_DONTNEED);
#endif
  } else {
    // A file this user may write but not read: its attributes are read
    // through its name under /proc.
    const Descriptor old_file(::openat(folder_fd, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!old_file.valid()) return FileError{name, ErrorReason(errno)};
    kept = KeepAttributes(name, Attributes(-1, "/proc/self/fd/" + std::to_string(old_file.get())),
                          new_fd);
  }
  if (kept) return kept;

  // After the owner, which a change of owner may clear set-ID bits of, and
  // after the access control list, whose mask the group bits are.
  if (::fchmod(new_fd, old_info.st_mode & 07777) != 0) {
    return FileError{name, ErrorReason(errno)};
  }
  return std::nullopt;
}

}  // namespace setarmour
