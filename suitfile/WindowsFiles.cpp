// The file system calls of suit files on Windows: existence, reading a
// whole file and the atomic save. File names are UTF-8 inside the engine
// and UTF-16 at the system calls; reasons are the system's own words.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "suitfile/SuitFile.h"
#include "suitfile/WindowsText.h"

namespace setarmour {

namespace {

FileError SystemError(const std::string& path, unsigned long code) {
  return FileError{path, WindowsErrorText(code)};
}

FileError LastError(const std::string& path) {
  return SystemError(path, ::GetLastError());
}

FileError ErrnoError(const std::string& path, int error_number) {
  return FileError{path, std::strerror(error_number)};
}

long CrtWrite(int fd, const void* data, unsigned long size) {
  const unsigned int chunk =
      size > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<unsigned int>(size);
  return static_cast<long>(::_write(fd, data, chunk));
}

// Writes every byte; returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes, WriteCall write_call) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const long put = write_call(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (put == 0) return ENOSPC;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

// The folder part of `path` including its final "\" or "/" (or the drive
// of "c:set1.scp"), or empty.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  [[nodiscard]] HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A new file beside the target, deleted when the save does not complete.
// Its C runtime file number owns the handle.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& folder) {
    const unsigned long long seed =
        ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      path_ = folder + L".setarmour-" + Hex(seed + attempt * 0x9e3779b9ULL);
      handle_ = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle_ == INVALID_HANDLE_VALUE) {
      error_ = ::GetLastError();
      return;
    }
    fd_ = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle_), _O_BINARY);
    if (fd_ < 0) {
      error_ = ERROR_TOO_MANY_OPEN_FILES;
      ::CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
      ::DeleteFileW(path_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::_close(fd_);
    if (handle_ != INVALID_HANDLE_VALUE && !kept_) ::DeleteFileW(path_.c_str());
  }
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] unsigned long error() const { return error_; }
  [[nodiscard]] const std::wstring& path() const { return path_; }
  // Flushes the file to disk and closes it; returns false with the
  // system's error set when either fails.
  bool FlushAndClose() {
    const bool flushed = ::FlushFileBuffers(handle_) != 0;
    const DWORD flush_error = ::GetLastError();
    const int fd = fd_;
    fd_ = -1;
    const bool closed = ::_close(fd) == 0;
    if (!flushed) ::SetLastError(flush_error);
    return flushed && closed;
  }
  void Keep() { kept_ = true; }

 private:
  static std::wstring Hex(unsigned long long value) {
    std::wstring text;
    for (int i = 0; i < 8; ++i, value >>= 4) text.push_back(L"0123456789abcdef"[value & 15]);
    return text;
  }

  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  int fd_ = -1;
  unsigned long error_ = 0;
  bool kept_ = false;
};

// Writes to a device such as NUL or a named pipe in place: replacing it by
// a file is impossible.
std::optional<FileError> WriteInPlace(const std::string& path, HANDLE handle,
                                      std::string_view bytes, WriteCall write_call) {
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return SystemError(path, ERROR_TOO_MANY_OPEN_FILES);
  }
  const int error_number = WriteAll(fd, bytes, write_call);
  ::_close(fd);
  if (error_number != 0) return ErrnoError(path, error_number);
  return std::nullopt;
}

// The attributes a replaced file hands on to the new one.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Returns `path` as a full path, or `path` itself when the system cannot
// make one; ReplaceFileW wants full paths on some systems.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// Moves the finished temporary file onto the target: ReplaceFileW for an
// existing file, which keeps its security and streams, with the old file's
// attributes set on the new one first, so that they hold even where the
// system's replace does not carry them; MoveFileExW for a new file, written
// through to disk before it returns.
bool MoveIntoPlace(const std::wstring& temp, const std::wstring& target, bool exists,
                   DWORD old_attributes) {
  if (exists) {
    if ((old_attributes & kKeptAttributes) != 0 &&
        !::SetFileAttributesW(temp.c_str(), old_attributes & kKeptAttributes)) {
      return false;
    }
    if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    // The target went away meanwhile, or the system removed it and could
    // not rename the new file: either way a plain move completes the save.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      return false;
    }
  }
  return ::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// True for the names of the empty device, NUL and \\.\NUL.
bool IsNullDeviceName(std::wstring_view name) {
  if (name.size() >= 4 && name.substr(0, 4) == L"\\\\.\\") name.remove_prefix(4);
  return name.size() == 3 && (name[0] | 0x20) == L'n' && (name[1] | 0x20) == L'u' &&
         (name[2] | 0x20) == L'l';
}

// Returns why an open input of this kind is refused, or nothing: disk files
// always pass; pipes, consoles and the empty device only for the command
// line.
std::optional<std::string> RefusedInput(HANDLE handle, InputKind kind, bool null_device) {
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_DISK) return std::nullopt;
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
    return WindowsErrorText(::GetLastError());
  }
  if (kind == InputKind::kRegularFile) return std::string("not a regular file");
  if (type == FILE_TYPE_PIPE) return std::nullopt;
  DWORD mode = 0;
  if (type == FILE_TYPE_CHAR && (null_device || ::GetConsoleMode(handle, &mode))) {
    return std::nullopt;
  }
  return std::string("not a regular file, pipe or terminal");
}

std::string TooLargeReason() {
  return "larger than " + MaxInputText() + ", the most an input may hold";
}

// Reads into `bytes` from `at` until `want` bytes are there or the input
// ends; returns 0 (NO_ERROR), or the system's error.
DWORD ReadUpTo(HANDLE handle, std::string& bytes, std::size_t at, std::size_t want,
               std::size_t& got) {
  got = at;
  while (got < want) {
    const std::size_t left = want - got;
    const DWORD chunk = left > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(left);
    DWORD put = 0;
    if (!::ReadFile(handle, bytes.data() + got, chunk, &put, nullptr)) {
      const DWORD error = ::GetLastError();
      // The writer closed its end of the pipe: the input is complete.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      return error;
    }
    if (put == 0) break;
    got += put;
  }
  return NO_ERROR;
}

// Reads an accepted input: a disk file up to the size it has now (from its
// start, or from the current offset for standard input), anything else to
// its end; never more than kMaxInputBytes.
ReadResult ReadHandle(HANDLE handle, const std::string& name, bool from_start) {
  ReadResult result;
  try {
    std::size_t got = 0;
    DWORD error = NO_ERROR;
    LARGE_INTEGER size{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &size)) {
      LARGE_INTEGER start{};
      if (!from_start) {
        const LARGE_INTEGER none{};
        if (!::SetFilePointerEx(handle, none, &start, FILE_CURRENT)) start.QuadPart = 0;
      }
      const long long left =
          size.QuadPart > start.QuadPart ? size.QuadPart - start.QuadPart : 0;
      if (static_cast<std::uint64_t>(left) > kMaxInputBytes) {
        return ReadResult{{}, FileError{name, TooLargeReason()}};
      }
      result.bytes.resize(static_cast<std::size_t>(left));
      error = ReadUpTo(handle, result.bytes, 0, result.bytes.size(), got);
    } else {
      // A stream of unknown length: grows by doubling, one byte past the
      // limit at most, so that a longer input is told apart.
      const std::size_t most = static_cast<std::size_t>(kMaxInputBytes) + 1;
      std::size_t want = std::size_t{1} << 16;
      for (;;) {
        result.bytes.resize(want);
        std::size_t now = 0;
        error = ReadUpTo(handle, result.bytes, got, want, now);
        got = now;
        if (error != NO_ERROR || got < want || want == most) break;
        want = want > most / 2 ? most : want * 2;
      }
      if (error == NO_ERROR && got == most) {
        return ReadResult{{}, FileError{name, TooLargeReason()}};
      }
    }
    if (error != NO_ERROR) return ReadResult{{}, SystemError(name, error)};
    result.bytes.resize(got);
  } catch (const std::bad_alloc&) {
    return ReadResult{{}, SystemError(name, ERROR_NOT_ENOUGH_MEMORY)};
  }
  return result;
}

}  // namespace

bool FileExists(const std::string& path) {
  std::wstring wide;
  if (!WideFromUtf8(path, wide) || wide.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

ReadResult ReadFileBytes(const std::string& path, InputKind kind) {
  std::wstring wide;
  if (!WideFromUtf8(path, wide)) {
    return ReadResult{{}, SystemError(path, ERROR_NO_UNICODE_TRANSLATION)};
  }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return ReadResult{{}, ErrnoError(path, EISDIR)};
  }
  const Handle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return ReadResult{{}, LastError(path)};
  if (const std::optional<std::string> refusal =
          RefusedInput(file.get(), kind, IsNullDeviceName(wide))) {
    return ReadResult{{}, FileError{path, *refusal}};
  }
  return ReadHandle(file.get(), path, /*from_start=*/true);
}

ReadResult ReadStandardInput() {
  const std::string name = "standard input";
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    return ReadResult{{}, SystemError(name, ERROR_INVALID_HANDLE)};
  }
  // A character device that is not a console is what "< NUL" gives.
  if (const std::optional<std::string> refusal =
          RefusedInput(input, InputKind::kRegularPipeOrTerminal, /*null_device=*/true)) {
    return ReadResult{{}, FileError{name, *refusal}};
  }
  return ReadHandle(input, name, /*from_start=*/false);
}

std::optional<FileError> WriteFileAtomically(const std::string& path,
                                             std::string_view bytes,
                                             WriteCall write_call) {
  if (write_call == nullptr) write_call = &CrtWrite;
  std::wstring target;
  if (!WideFromUtf8(path, target)) return SystemError(path, ERROR_NO_UNICODE_TRANSLATION);
  if (target.empty()) return SystemError(path, ERROR_INVALID_NAME);

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return ErrnoError(path, EISDIR);
  // As editors do: a read-only file is not replaced.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return SystemError(path, ERROR_ACCESS_DENIED);
  }
  {
    // A device or pipe (NUL, CON, \\.\pipe\...) is written in place.
    const HANDLE existing = ::CreateFileW(
        target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
      if (::GetFileType(existing) != FILE_TYPE_DISK) {
        return WriteInPlace(path, existing, bytes, write_call);
      }
      ::CloseHandle(existing);
    }
  }

  target = FullPath(target);
  TemporaryFile temp(FolderOf(target));
  if (temp.fd() < 0) return SystemError(path, temp.error());
  if (const int error_number = WriteAll(temp.fd(), bytes, write_call)) {
    return ErrnoError(path, error_number);
  }
  if (!temp.FlushAndClose()) return LastError(path);
  if (!MoveIntoPlace(temp.path(), target, exists, attributes)) return LastError(path);
  temp.Keep();
  return std::nullopt;
}

}  // namespace setarmour
