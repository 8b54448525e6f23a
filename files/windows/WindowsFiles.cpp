// Reading suit files on Windows: existence and whole inputs by kind. File
// names are UTF-8 inside the engine and UTF-16 at the system calls; reasons
// are the system's own words.

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>

#include "files/ReadStream.h"
#include "files/SuitFile.h"
#include "files/windows/WindowsCalls.h"
#include "files/windows/WindowsSaveParts.h"
#include "files/windows/WindowsText.h"

namespace setarmour {

namespace {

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
  ::SetLastError(NO_ERROR);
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

// The bytes a disk file holds from where it is read (its start, or the
// handle's offset); nothing for a pipe, console or device.
std::optional<std::uint64_t> DiskBytesLeft(HANDLE handle, bool from_start) {
  LARGE_INTEGER size{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
    return std::nullopt;
  }
  LARGE_INTEGER start{};
  if (!from_start) {
    const LARGE_INTEGER none{};
    if (!::SetFilePointerEx(handle, none, &start, FILE_CURRENT)) start.QuadPart = 0;
  }
  return size.QuadPart > start.QuadPart ? static_cast<std::uint64_t>(size.QuadPart - start.QuadPart)
                                        : 0;
}

// Reads an accepted input: a disk file up to the size it has now (from its
// start, or from the current offset for standard input), anything else to
// its end; never more than kMaxInputBytes.
ReadResult ReadHandle(HANDLE handle, const std::string& name, bool from_start) {
  ReadResult result;
  try {
    std::size_t got = 0;
    DWORD error = NO_ERROR;
    if (const std::optional<std::uint64_t> left = DiskBytesLeft(handle, from_start)) {
      if (*left > kMaxInputBytes) return ReadResult{{}, FileError{name, TooLargeReason()}};
      result.bytes.resize(static_cast<std::size_t>(*left));
      error = ReadUpTo(handle, result.bytes, 0, result.bytes.size(), got);
    } else {
      error =
          ReadStream(result.bytes, got, [&](std::size_t at, std::size_t want, std::size_t& now) {
            return ReadUpTo(handle, result.bytes, at, want, now);
          });
      if (error == NO_ERROR && got > kMaxInputBytes) {
        return ReadResult{{}, FileError{name, TooLargeReason()}};
      }
    }
    if (error != NO_ERROR) return ReadResult{{}, WindowsError(name, error)};
    result.bytes.resize(got);
  } catch (const std::bad_alloc&) {
    return ReadResult{{}, FileError{name, std::string(kNoMemoryToRead)}};
  }
  return result;
}

// Reads an accepted input as ReadHandle does, in pieces of at most 128 KiB
// handed to `take` as they arrive.
std::optional<FileError> ReadHandlePieces(HANDLE handle, const std::string& name, bool from_start,
                                          const PieceCall& take) {
  std::uint64_t left = kMaxInputBytes + 1;  // a stream: up to one byte past the limit
  if (const std::optional<std::uint64_t> disk = DiskBytesLeft(handle, from_start)) {
    if (*disk > kMaxInputBytes) return FileError{name, TooLargeReason()};
    left = *disk;
  }
  std::string buffer;
  try {
    buffer.resize(std::size_t{1} << 17);
  } catch (const std::bad_alloc&) {
    return FileError{name, std::string(kNoMemoryToRead)};
  }
  std::uint64_t total = 0;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(left < buffer.size() ? left : buffer.size());
    std::size_t got = 0;
    if (const DWORD error = ReadUpTo(handle, buffer, 0, want, got)) {
      return WindowsError(name, error);
    }
    if (got == 0) break;
    total += got;
    left -= got;
    if (total > kMaxInputBytes) return FileError{name, TooLargeReason()};
    take(std::string_view(buffer.data(), got));
    if (got < want) break;
  }
  return std::nullopt;
}

// Opens the input `path` for reading when its kind is accepted; otherwise
// sets `error` and gives an invalid handle.
HANDLE OpenInput(const std::string& path, InputKind kind, std::optional<FileError>& error) {
  std::wstring wide;
  if (!SystemPathFromUtf8(path, wide)) {
    error = WindowsError(path, ERROR_NO_UNICODE_TRANSLATION);
    return INVALID_HANDLE_VALUE;
  }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = RuntimeError(path, EISDIR);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = WindowsError(path, ::GetLastError());
    return INVALID_HANDLE_VALUE;
  }
  if (const std::optional<std::string> refusal = RefusedInput(file, kind, IsNullDeviceName(wide))) {
    ::CloseHandle(file);
    error = FileError{path, *refusal};
    return INVALID_HANDLE_VALUE;
  }
  RememberInput(file, wide);
  return file;
}

constexpr const char* kStandardInput = "standard input";

// Standard input when its kind is accepted; otherwise sets `error` and
// gives an invalid handle. A character device that is not a console is
// what "< NUL" gives.
HANDLE StandardInput(std::optional<FileError>& error) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    error = WindowsError(kStandardInput, ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  if (const std::optional<std::string> refusal =
          RefusedInput(input, InputKind::kRegularPipeOrTerminal, /*null_device=*/true)) {
    error = FileError{kStandardInput, *refusal};
    return INVALID_HANDLE_VALUE;
  }
  return input;
}

}  // namespace

bool FileExists(const std::string& path) {
  std::wstring wide;
  if (!SystemPathFromUtf8(path, wide) || wide.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
  std::wstring wide;
  if (!SystemPathFromUtf8(path, wide)) return std::nullopt;
  const Handle file(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  const auto joined = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  return FileStamp{info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow),
                   joined(info.nFileSizeHigh, info.nFileSizeLow),
                   static_cast<std::int64_t>(joined(info.ftLastWriteTime.dwHighDateTime,
                                                    info.ftLastWriteTime.dwLowDateTime))};
}

ReadResult ReadFileBytes(const std::string& path, InputKind kind) {
  std::optional<FileError> error;
  const Handle file(OpenInput(path, kind, error));
  if (!file.valid()) return ReadResult{{}, std::move(error)};
  return ReadHandle(file.get(), path, /*from_start=*/true);
}

std::optional<FileError> ReadFilePieces(const std::string& path, InputKind kind,
                                        const PieceCall& take) {
  std::optional<FileError> error;
  const Handle file(OpenInput(path, kind, error));
  if (!file.valid()) return error;
  return ReadHandlePieces(file.get(), path, /*from_start=*/true, take);
}

ReadResult ReadStandardInput() {
  std::optional<FileError> error;
  const HANDLE input = StandardInput(error);
  if (input == INVALID_HANDLE_VALUE) return ReadResult{{}, std::move(error)};
  return ReadHandle(input, kStandardInput, /*from_start=*/false);
}

std::optional<FileError> ReadStandardInputPieces(const PieceCall& take) {
  std::optional<FileError> error;
  const HANDLE input = StandardInput(error);
  if (input == INVALID_HANDLE_VALUE) return error;
  return ReadHandlePieces(input, kStandardInput, /*from_start=*/false, take);
}

}  // namespace setarmour
