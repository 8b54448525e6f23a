// Saving on Windows: outputs written in place or into a new file beside the
// target that replaces it whole, and the atomic save of a whole text.

#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/ErrorReason.h"
#include "files/OutputFile.h"
#include "files/SaveCalls.h"
#include "files/windows/WindowsCalls.h"
#include "files/windows/WindowsSaveParts.h"
#include "files/windows/WindowsText.h"

namespace setarmour {

namespace {

long CrtWrite(int fd, const void* data, unsigned long size) {
  const unsigned int chunk =
      size > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<unsigned int>(size);
  return static_cast<long>(::_write(fd, data, chunk));
}

bool SystemFlush(void* handle) { return ::FlushFileBuffers(handle) != 0; }

// Gives `replacement` the access control list of `target`. A file system
// without security (FAT) has none to give.
bool SystemKeepSecurity(const wchar_t* target, const wchar_t* replacement) {
  constexpr SECURITY_INFORMATION kWhat = DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  if (!::GetFileSecurityW(target, kWhat, nullptr, 0, &size) &&
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return ::GetLastError() == ERROR_NOT_SUPPORTED;
  }
  std::vector<unsigned char> security(size);
  if (!::GetFileSecurityW(target, kWhat, security.data(), size, &size)) return false;
  return ::SetFileSecurityW(replacement, kWhat, security.data()) != 0;
}

bool SystemMove(const wchar_t* from, const wchar_t* to) {
  return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The folder part of `path` including its final "\" or "/" (or the drive
// of "c:set1.scp"), or empty.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// Returns `path` as a full path, or `path` itself when the system cannot
// make one; the move and the security calls want full paths on some systems.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// The attributes a replaced file hands on to the new one.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// True when the file has data streams beside its own (`file:name`), which
// a new file would not have.
bool HasNamedStreams(const std::wstring& file) {
  WIN32_FIND_STREAM_DATA stream{};
  const HANDLE search = ::FindFirstStreamW(file.c_str(), FindStreamInfoStandard, &stream, 0);
  if (search == INVALID_HANDLE_VALUE) return false;  // none, or no streams here
  bool named = false;
  do {
    if (std::wstring_view(stream.cStreamName) != L"::$DATA") named = true;
  } while (!named && ::FindNextStreamW(search, &stream));
  ::FindClose(search);
  return named;
}

}  // namespace

SaveCalls WindowsSaveCalls() {
  return SaveCalls{&CrtWrite, &SystemFlush, &SystemKeepSecurity, &SystemMove};
}

FileError WindowsError(const std::string& path, unsigned long code) {
  return FileError{path, WindowsErrorText(code)};
}

FileError RuntimeError(const std::string& path, int error_number) {
  return FileError{path, ErrorReason(error_number)};
}

struct OutputFile::Target {
  Target(std::string given_name, SaveCalls save_calls)
      : name(std::move(given_name)), calls(save_calls) {}
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() { Discard(); }

  // Closes the file and removes the new file, if any.
  void Discard() {
    if (owns_fd && fd >= 0) ::_close(fd);
    fd = -1;
    if (!temporary.empty()) ::DeleteFileW(temporary.c_str());
    temporary.clear();
  }

  [[nodiscard]] FileError Failure(unsigned long code) const { return WindowsError(name, code); }
  [[nodiscard]] FileError LastFailure() const { return Failure(::GetLastError()); }

  std::optional<FileError> Open(const std::string& path);
  std::optional<FileError> OpenInPlace(HANDLE handle);
  std::optional<FileError> OpenNew();
  std::optional<FileError> Finish();

  std::string name;  // as given, for messages
  SaveCalls calls;
  int fd = -1;
  bool owns_fd = false;
  bool in_place = false;
  std::wstring target;                             // the file that Commit replaces or creates
  DWORD old_attributes = INVALID_FILE_ATTRIBUTES;  // of the target, if it exists
  std::wstring temporary;                          // the new file while it has its own name
  std::vector<FileError> notes;
};

// Takes over `handle` as a C runtime file number written as it is.
std::optional<FileError> OutputFile::Target::OpenInPlace(HANDLE handle) {
  fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return Failure(ERROR_TOO_MANY_OPEN_FILES);
  }
  owns_fd = true;
  in_place = true;
  return std::nullopt;
}

std::optional<FileError> OutputFile::Target::Open(const std::string& path) {
  if (!SystemPathFromUtf8(path, target)) return Failure(ERROR_NO_UNICODE_TRANSLATION);
  if (target.empty()) return Failure(ERROR_INVALID_NAME);
  old_attributes = ::GetFileAttributesW(target.c_str());
  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    if (old_attributes & FILE_ATTRIBUTE_DIRECTORY) return RuntimeError(name, EISDIR);
    // As editors do: a read-only file is not replaced.
    if (old_attributes & FILE_ATTRIBUTE_READONLY) return Failure(ERROR_ACCESS_DENIED);
    if (HasNamedStreams(target)) {
      return FileError{name,
                       "it has alternate data streams, which a save cannot keep, so "
                       "it is left as it was"};
    }
  }
  // A device or pipe (NUL, CON, \\.\pipe\...) cannot be replaced by a file:
  // it is written in place.
  const HANDLE existing =
      ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) return OpenInPlace(existing);
    ::CloseHandle(existing);
  }
  return OpenNew();
}

// The new file in the target's folder, made so that no other file of that
// name is touched.
std::optional<FileError> OutputFile::Target::OpenNew() {
  target = FullPath(target);
  const std::wstring folder = FolderOf(target);
  notes = RemoveLeftHiddenFiles(folder, target);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring candidate = NewHiddenSavePath(folder);
    handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      // A move, which cannot fail for memory: the file is never left unnamed
      // here.
      temporary = std::move(candidate);
      break;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return LastFailure();
  }
  if (handle == INVALID_HANDLE_VALUE) return Failure(ERROR_FILE_EXISTS);
  fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return Failure(ERROR_TOO_MANY_OPEN_FILES);
  }
  owns_fd = true;
  return std::nullopt;
}

// Flushes and closes the new file, hands it the old file's attributes and
// access control list and moves it onto the target with MoveFileExW,
// replacing and written through: one rename, so that a program killed at
// any moment leaves the old file or the new one in place. (ReplaceFileW
// takes several steps, between which the target has no file.)
std::optional<FileError> OutputFile::Target::Finish() {
  if (in_place) {
    const int descriptor = fd;
    fd = -1;
    if (owns_fd && ::_close(descriptor) != 0) return RuntimeError(name, errno);
    return std::nullopt;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (!calls.flush(handle)) return LastFailure();
  const int descriptor = fd;
  fd = -1;
  if (::_close(descriptor) != 0) return RuntimeError(name, errno);

  const bool exists = old_attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (old_attributes & kKeptAttributes) != 0 &&
      !::SetFileAttributesW(temporary.c_str(), old_attributes & kKeptAttributes)) {
    return LastFailure();
  }
  if (exists && !calls.keep_security(target.c_str(), temporary.c_str())) {
    const DWORD error = ::GetLastError();
    // Gone meanwhile: the move makes a new file.
    if (error != ERROR_FILE_NOT_FOUND) {
      return FileError{name, WindowsErrorText(error) +
                                 ": its access control list could not be kept, so it is "
                                 "left as it was"};
    }
  }
  if (!calls.move(temporary.c_str(), target.c_str())) {
    const DWORD error = ::GetLastError();
    // The new file gone: another program removed it, and the target is not
    // what is missing.
    if (error == ERROR_FILE_NOT_FOUND &&
        ::GetFileAttributesW(temporary.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return FileError{name, std::string(kNewFileRemoved)};
    }
    return Failure(error);
  }
  temporary.clear();
  return std::nullopt;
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
  output.target_->fd = ::_fileno(stdout);
  output.target_->in_place = true;
  if (output.target_->fd < 0) output.error_ = output.target_->Failure(ERROR_INVALID_HANDLE);
  return output;
}

std::optional<FileError> OutputFile::WriteOut(std::string_view bytes) {
  if (const int error_number = WriteAll(target_->fd, bytes, target_->calls.write)) {
    return RuntimeError(target_->name, error_number);
  }
  return std::nullopt;
}

const std::vector<FileError>& OutputFile::notes() const { return target_->notes; }

std::optional<FileError> OutputFile::Finish() {
  std::optional<FileError> error = target_->Finish();
  // A failed save leaves no new file behind, even while the output lives.
  if (error) target_->Discard();
  return error;
}

void ReportWriteSignalsAsErrors() {}

}  // namespace setarmour
