#pragma once

// The parts of a save on POSIX systems: finding the file a name leads to,
// the hidden files beside it, and what a replaced file hands on.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/HiddenSaveName.h"
#include "files/SuitFile.h"

namespace setarmour {

// A descriptor that is closed when dropped.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Gives up the descriptor without closing it.
  int release();

 private:
  int fd_ = -1;
};

// What a name given for an output leads to.
struct SaveTarget {
  enum class Kind {
    kFile,        // a file (or none yet) named `leaf` in the folder `folder`
    kDescriptor,  // one of this process's descriptors, written as it is
    kOther,       // something reached through /proc that is no descriptor
                  // of this process, open in `object`
  };
  Kind kind = Kind::kFile;
  Descriptor folder;        // the folder, opened for *at calls only
  std::string folder_name;  // the folder as the name spells it, for messages
  std::string leaf;         // the file's name in the folder
  int descriptor = -1;      // kDescriptor: the process's descriptor
  Descriptor object;        // kOther: the object, opened for *at calls only
};

// Follows `path` component by component from the root or the current
// folder, each relative to the folder before it, so that any name the
// system can open is found, however long. Symbolic links are followed,
// dangling ones too; a link in a sticky, world-writable folder is followed
// only when it belongs to the user or to the folder's owner (the kernel's
// protected_symlinks rule). The kernel's own links under /proc, such as
// /proc/self/fd/1, are followed by the kernel, and what they lead to is
// compared with this process's open descriptors by device and inode, so
// that every spelling of /dev/stdout means standard output. Returns the
// error, reported on `path`.
[[nodiscard]] std::optional<FileError> FindSaveTarget(const std::string& path, SaveTarget& target);

// A new hidden name made by this process, different for every call.
[[nodiscard]] std::string NewHiddenSaveName();

// Notes the input `fd`, opened as `path`, when its name (as given, or as
// the file has it) has the hidden form: a save never takes it for a
// left-over, even after it is closed.
void RememberInput(int fd, std::string_view path);

// Removes the hidden files of ended saves from the folder `folder_fd`:
// those whose name has the hidden form and tells a maker that has ended
// (HiddenSaveMakerEnded), that are regular files of this user with one
// name, that no save holds locked (a save locks its new file while it
// writes), and that are neither the target `target_leaf` nor an input this
// program read. Nothing else is opened: a pipe or device of such a name is
// left alone. Returns the ones that could not be removed, with the reason.
[[nodiscard]] std::vector<FileError> RemoveLeftHiddenFiles(int folder_fd,
                                                           const std::string& folder_name,
                                                           const std::string& target_leaf);

// Gives the new file `new_fd` what the replaced file (`old_info`, named
// `leaf` in `folder_fd`) has: owner and group, extended attributes with the
// access control list, and permissions. Returns the error, naming `name`,
// when something cannot be kept.
[[nodiscard]] std::optional<FileError> KeepWhatTheOldFileHas(const std::string& name, int folder_fd,
                                                             const std::string& leaf,
                                                             const struct stat& old_info,
                                                             int new_fd);

}  // namespace setarmour
