// The walk of a shard's script folder on POSIX systems: each folder listed
// once, known by its device and inode, so that links back up the tree are
// not walked again and the walk stays linear in its entries however deep.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "files/ErrorReason.h"
#include "files/ScriptFiles.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

namespace {

bool IsScriptName(const std::string& name) {
  if (name.size() < 5) return false;  // a name of its extension alone has none
  const std::string_view tail = std::string_view(name).substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 's' && (tail[2] | 0x20) == 'c' &&
         (tail[3] | 0x20) == 'p';
}

std::string Joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

using FolderId = std::pair<dev_t, ino_t>;

// True when the folder open as `fd` lies within the folder `top`: `top`
// itself or a folder below it, found by climbing its parents.
bool LiesWithin(int fd, const FolderId& top) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  FolderId here{info.st_dev, info.st_ino};
  Descriptor climbing(::dup(fd));
  // A chain deeper than any path the system can name is no shard's.
  for (int depth = 0; depth < 4096 && climbing.valid(); ++depth) {
    if (here == top) return true;
    Descriptor parent(::openat(climbing.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid() || ::fstat(parent.get(), &info) != 0) return false;
    const FolderId up{info.st_dev, info.st_ino};
    if (up == here) return false;  // the root
    here = up;
    climbing = std::move(parent);
  }
  return false;
}

class Walker {
 public:
  Walker(ScriptFileList& list, std::string top_name)
      : list_(list), top_name_(std::move(top_name)) {}

  // Lists the folder `name`, open as `fd`; returns the error when it cannot
  // be listed. Allocation failures pass through as std::bad_alloc.
  std::optional<FileError> Walk(Descriptor fd, const std::string& name) {
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return FileError{name, ErrorReason(errno)};
    if (visited_.empty()) top_ = {info.st_dev, info.st_ino};
    if (!visited_.insert({info.st_dev, info.st_ino}).second) return std::nullopt;

    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::set<std::string> linked;  // folders reached through a link
    {
      DIR* const listing = ::fdopendir(::dup(fd.get()));
      if (listing == nullptr) return FileError{name, ErrorReason(errno)};
      const std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, &::closedir);
      for (;;) {
        errno = 0;
        // readdir is safe from any thread on a stream of the walk's own.
        const dirent* entry = ::readdir(listing);  // NOLINT(concurrency-mt-unsafe)
        if (entry == nullptr) {
          if (errno != 0) return FileError{name, ErrorReason(errno)};
          break;
        }
        const std::string entry_name = entry->d_name;
        if (entry_name == "." || entry_name == "..") continue;
        struct stat kind {};
        // Links are followed; a dangling one that looks like a script is
        // listed, so that reading it names it.
        if (::fstatat(fd.get(), entry_name.c_str(), &kind, 0) != 0) {
          if (IsScriptName(entry_name)) files.push_back(entry_name);
        } else if (S_ISDIR(kind.st_mode)) {
          folders.push_back(entry_name);
          struct stat own {};
          if (::fstatat(fd.get(), entry_name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISLNK(own.st_mode)) {
            linked.insert(entry_name);
          }
        } else if (S_ISREG(kind.st_mode) && IsScriptName(entry_name)) {
          files.push_back(entry_name);
        }
      }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& file : files) list_.files.push_back(Joined(name, file));
    for (std::size_t i = 0; i < folders.size(); ++i) {
      const std::string& sub = folders[i];
      const std::string sub_name = Joined(name, sub);
      Descriptor sub_fd(::openat(fd.get(), sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      const int open_error = errno;
      // The last subfolder no longer needs this one open: a chain of
      // folders, however deep, holds few descriptors.
      if (i + 1 == folders.size()) fd = Descriptor();
      if (!sub_fd.valid() && open_error == EMFILE) {
        // More folders open than descriptors allow: from the name instead.
        sub_fd = Descriptor(::open(sub_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      } else {
        errno = open_error;
      }
      std::optional<FileError> failure;
      if (!sub_fd.valid()) {
        failure = FileError{sub_name, ErrorReason(errno)};
      } else if (linked.count(sub) != 0 && !LiesWithin(sub_fd.get(), top_)) {
        // The shard's own layout may link its folders to each other; a link
        // out of it (to "/", say) would read the whole machine.
        failure = FileError{sub_name, "a link to a folder outside " + top_name_};
      } else {
        failure = Walk(std::move(sub_fd), sub_name);
      }
      if (failure) list_.unreadable.push_back(std::move(*failure));
    }
    return std::nullopt;
  }

 private:
  ScriptFileList& list_;
  std::string top_name_;  // the folder walked, as given
  FolderId top_{};
  std::set<FolderId> visited_;
};

}  // namespace

bool HoldsServerTable(const std::string& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
  DIR* const listing = ::fdopendir(::dup(fd.get()));
  if (listing == nullptr) return false;
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, &::closedir);
  constexpr std::string_view kTable = "spheretables.scp";
  // readdir is safe from any thread on a stream of this call's own.
  while (const dirent* entry = ::readdir(listing)) {  // NOLINT(concurrency-mt-unsafe)
    const std::string_view name = entry->d_name;
    const bool table =
        std::equal(name.begin(), name.end(), kTable.begin(), kTable.end(),
                   [](char c, char l) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == l; });
    struct stat kind {};
    if (table && ::fstatat(fd.get(), entry->d_name, &kind, 0) == 0 && S_ISREG(kind.st_mode)) {
      return true;
    }
  }
  return false;
}

ScriptFileList ListScriptFiles(const std::string& folder) {
  ScriptFileList list;
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    list.error = FileError{folder, ErrorReason(errno)};
    return list;
  }
  Walker walker(list, folder);
  list.error = walker.Walk(std::move(fd), folder);
  return list;
}

}  // namespace setarmour
