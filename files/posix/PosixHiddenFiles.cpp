// The hidden files a save writes beside its target on POSIX systems: their
// names, and the removal of those that killed saves left behind.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): POSIX clock_gettime
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "files/ErrorReason.h"
#include "files/posix/PosixSaveParts.h"

namespace setarmour {

namespace {

constexpr std::string_view kHiddenPrefix = ".setarmour-";
constexpr std::size_t kHiddenLetters = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::uint64_t Mixed(std::uint64_t bits) {
  bits += 0x9e3779b97f4a7c15ULL;
  bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebULL;
  return bits ^ (bits >> 31);
}

// Opens a hidden file to look at it: for reading, else for writing (its
// mode may allow only one), never following a link or waiting.
int OpenToLook(int folder_fd, const char* name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(folder_fd, name, O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::openat(folder_fd, name, O_WRONLY | kFlags);
  return fd;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool IsHiddenSaveName(std::string_view name) {
  if (name.size() != kHiddenPrefix.size() + kHiddenLetters) return false;
  if (name.substr(0, kHiddenPrefix.size()) != kHiddenPrefix) return false;
  for (const char c : name.substr(kHiddenPrefix.size())) {
    if (!IsAsciiLetterOrDigit(c)) return false;
  }
  return true;
}

std::string NewHiddenSaveName() {
  static std::atomic<std::uint64_t> calls{0};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t bits = Mixed(
      (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
      (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ Mixed(calls.fetch_add(1)));
  std::string name(kHiddenPrefix);
  for (std::size_t i = 0; i < kHiddenLetters; ++i) {
    name.push_back(kLetters[bits % 62]);
    bits /= 62;
  }
  return name;
}

std::vector<FileError> RemoveLeftHiddenFiles(int folder_fd, const std::string& folder_name) {
  std::vector<FileError> left;
  const int list_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return left;  // a folder that cannot be listed has none to find
  DIR* const listing = ::fdopendir(list_fd);
  if (listing == nullptr) {
    ::close(list_fd);
    return left;
  }
  std::vector<std::string> names;
  // readdir is safe from any thread on a stream of the thread's own.
  while (const dirent* entry = ::readdir(listing)) {  // NOLINT(concurrency-mt-unsafe)
    if (IsHiddenSaveName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);

  for (const std::string& name : names) {
    const int fd = OpenToLook(folder_fd, name.c_str());
    struct stat info {};
    if (fd < 0) {
      // One of this user's that cannot even be opened is told; another
      // user's, or one gone meanwhile, is not this save's business.
      if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        left.push_back(
            FileError{Joined(folder_name, name),
                      ErrorReason(errno) + ": a file an earlier save left could not be removed"});
      }
      continue;
    }
    Descriptor file(fd);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;
    }
    // A save that is still writing holds its file locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    struct stat named {};
    if (::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
      continue;  // replaced meanwhile
    }
    if (::unlinkat(folder_fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      left.push_back(
          FileError{Joined(folder_name, name),
                    ErrorReason(errno) + ": a file an earlier save left could not be removed"});
    }
  }
  return left;
}

}  // namespace setarmour
