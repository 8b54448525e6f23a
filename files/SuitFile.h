#pragma once

// Opening and saving script files: reading a file or standard input, whole
// or in pieces, within the input limit and by the kinds of input a caller
// accepts; opening a saved suit through ReadSuit; writing a script so that
// a failure leaves the old file as it was. Errors are values that carry
// the system's reason.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suit/SuitState.h"

namespace setarmour {

// A file operation that failed: the file as given and the system's reason.
struct FileError {
  std::string path;
  std::string reason;
  // "path: reason"
  [[nodiscard]] std::string Message() const;
};

struct ReadResult {
  std::string bytes;
  std::optional<FileError> error;
};

struct OpenResult {
  SuitState suit;
  std::optional<FileError> error;
  // What the opened file itself stores wrongly, for the server checks: the
  // comma fields of each stored item row, as StoredRowFields counts them;
  // empty after an error.
  std::vector<std::size_t> stored_fields;
  // Whether the file stores a suit at all (SavedSuit::holds_suit); false
  // after an error.
  bool holds_suit = false;
};

// The most bytes an input may hold: far beyond any real suit, and small
// enough that a device such as /dev/zero, or a file that grows while it is
// read, stops with an error before memory runs out.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;

// "1 GiB": the limit as shown in messages and help texts.
[[nodiscard]] std::string MaxInputText();

// What a reader accepts as input. Anything else (a folder, a device such
// as /dev/zero or a disk, a pipe where only regular files are asked for) is
// refused with an error, without reading and without waiting on a pipe.
enum class InputKind {
  kRegularFile,            // the window's open: files on disk only
  kRegularPipeOrTerminal,  // the command line: also pipes, sockets,
                           // terminals and the empty device /dev/null
};

// The reason of a read that could not get the memory it needs.
inline constexpr std::string_view kNoMemoryToRead = "not enough memory to read it";

// Returns true when `path` names an existing file (not a folder).
[[nodiscard]] bool FileExists(const std::string& path);

// What tells one state of a file from another: which file it is, its size
// and when it was last written, to the system's precision.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;  // nanoseconds, or the system's own unit
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Returns the stamp of the file `path` (links followed), or nothing when it
// cannot be found.
[[nodiscard]] std::optional<FileStamp> StampOfFile(const std::string& path);

// Returns the file's bytes, or the error with no bytes. A regular file is
// read as the size it had when opened, even if it grows meanwhile. Past
// kMaxInputBytes, or when memory runs out, the error says so. A pipe is
// read to its end; a FIFO asked for with kRegularFile is refused at once.
[[nodiscard]] ReadResult ReadFileBytes(const std::string& path,
                                       InputKind kind = InputKind::kRegularFile);

// Returns the bytes of the process's standard input under the rules of
// InputKind::kRegularPipeOrTerminal, or the error; the error's path is
// "standard input".
[[nodiscard]] ReadResult ReadStandardInput();

// Receives an input's bytes piece by piece, in order.
using PieceCall = std::function<void(std::string_view piece)>;

// Reads the file as ReadFileBytes does, but piece by piece: each piece of at
// most 128 KiB, a size that stays in the processor's cache, goes to `take`
// as it is read, so that the whole file is
// never held. Returns the error, if any; pieces read before it have been
// given. Exceptions of `take` pass through.
[[nodiscard]] std::optional<FileError> ReadFilePieces(const std::string& path, InputKind kind,
                                                      const PieceCall& take);

// ReadStandardInput piece by piece, as ReadFilePieces.
[[nodiscard]] std::optional<FileError> ReadStandardInputPieces(const PieceCall& take);

// Returns the bytes of the saved script `path`, as ReadFileBytes, or the
// error; a script that holds a NUL byte is an error naming where
// (NulByteReason).
[[nodiscard]] ReadResult ReadScriptBytes(const std::string& path,
                                         InputKind kind = InputKind::kRegularFile);

// Returns the suit stored in the file with the fields of its stored item
// rows, or the error with a fresh suit; the file is read piece by piece,
// never held whole, a NUL byte refused as ReadScriptBytes refuses it.
// `bytes_read`, when given, receives the file's bytes in order as they are
// read, for a caller that keeps a digest of the file; after an error, what
// it received is no script.
[[nodiscard]] OpenResult OpenSuitFile(const std::string& path,
                                      InputKind kind = InputKind::kRegularFile,
                                      const PieceCall& bytes_read = {});

// Returns whether the regular file `path` stores a suit
// (SavedSuit::holds_suit), read piece by piece; false when it cannot be
// read.
[[nodiscard]] bool FileStoresSuit(const std::string& path);

// Returns the name a script is saved under: `name` with ".scp" appended when
// the file's own name (after the last "/" or "\") has fewer than two fields
// at a full stop.
//   "set1" -> "set1.scp";  "set1.txt" -> "set1.txt";  "set1." -> "set1..scp"
//   "c:\my.scripts\set1" -> "c:\my.scripts\set1.scp"
[[nodiscard]] std::string ScriptFileName(std::string_view name);

// Returns why the window refuses to save into `path` before it asks to
// overwrite, or nothing: an existing target, links followed, that is no
// regular file (a folder, a named pipe, a device, a socket), which a save
// could block on or never fill; on Windows, a name WindowsNameRefusal
// refuses. A missing target is nothing. Never opens the target.
[[nodiscard]] std::optional<FileError> RefusedSaveTarget(const std::string& path);

// The reason RefusedSaveTarget and the window's save give for a target
// that is no regular file.
inline constexpr std::string_view kNotRegularSaveTarget =
    "not a regular file (a pipe, device or socket): a script is saved only into a "
    "regular file";

// The reason of a save whose new file, written beside the target, was
// removed by another program before it could take the target's place.
inline constexpr std::string_view kNewFileRemoved =
    "the save's new file beside it was removed by another program before it could take its "
    "place, so it is left as it was";

// Returns why a saved script that holds a NUL byte is refused, naming
// where the first one stands (no script text holds one, and a reader that
// stopped there would drop the rest of the suit without a word):
// "line 3, column 7: a NUL byte, which a saved script cannot hold".
[[nodiscard]] std::string NulByteReason(std::size_t line, std::size_t column);

// The call that writes bytes to an open file; tests replace it to make a
// write fail part-way. `fd` is the C runtime's file number (POSIX write,
// or _write on Windows); the result is the count written, or -1 with errno.
using WriteCall = long (*)(int fd, const void* data, unsigned long size);

// Makes a write into a pipe whose reader has gone (SIGPIPE) or past the
// process's file size limit (SIGXFSZ, ulimit -f) fail with its reason, as
// any other failed write does, rather than end the program without a word.
// Called once as a program starts; Windows has neither signal.
void ReportWriteSignalsAsErrors();

// Writes `bytes` to `path` atomically (an OutputFile written whole): a new
// file in the same folder, flushed to disk, then given the target's name;
// the folder is flushed too. On failure the old file is untouched, no new
// file is left and the error is returned. A replaced file keeps its
// permissions, owner and group, extended attributes and access control
// list; where they cannot be kept, it is refused. A file the user may not
// write is refused with "Permission denied", and a folder the user may not
// write with the folder's name. Symbolic links are followed, dangling ones
// too, so that the links stay and the file they name receives the text; a
// loop of links is an error, and so is another user's link in a sticky,
// world-writable folder. Names that lead to the program's descriptors
// (/dev/stdout in any spelling, /dev/fd/N, /proc/self/fd/N), devices and
// pipes such as /dev/null are written in place, as they are; a folder and
// the kernel's files under /proc and /sys are errors.
// Hidden files of earlier saves that could not be removed from the folder
// go to `notes`, where given (OutputFile::notes).
[[nodiscard]] std::optional<FileError> WriteFileAtomically(const std::string& path,
                                                           std::string_view bytes,
                                                           WriteCall write_call = nullptr,
                                                           std::vector<FileError>* notes = nullptr);

// The window's save: WriteFileAtomically into a regular file or a new name
// only. A target that is no regular file when the save finds it (a pipe
// put in its place after RefusedSaveTarget looked) is refused with
// RefusedSaveTarget's reason and never opened, so that the window never
// waits on it. On Windows, whose opens of a pipe do not wait, it is
// WriteFileAtomically.
[[nodiscard]] std::optional<FileError> SaveScriptFile(const std::string& path,
                                                      std::string_view bytes,
                                                      WriteCall write_call = nullptr,
                                                      std::vector<FileError>* notes = nullptr);

}  // namespace setarmour
