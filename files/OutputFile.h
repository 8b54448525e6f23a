#pragma once

// Saving a script as it is written, piece by piece, so that a long script
// never has to be held whole.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/SuitFile.h"

namespace setarmour {

struct SaveCalls;

// One output being written. For a file, the bytes go to a new file in the
// target's folder, which replaces the target only at Commit: until then the
// target keeps its old bytes, and an output dropped uncommitted, or a
// killed program, leaves no file behind. The new file is unnamed where the
// system offers it (Linux); otherwise it is a hidden file named as
// HiddenSaveName.h describes, holding exactly the target's new bytes. A
// hidden file survives only a kill, and the next save in that folder
// removes it: a save holds its file locked while it writes, and removes
// only the files of ended saves (RemoveLeftHiddenFiles of the platform).
// The target is found as WriteFileAtomically describes. A name that leads
// to one of the program's descriptors ("/dev/stdout" in any spelling, a
// link to it, "/dev/fd/N", "/proc/self/fd/N"), a device and a pipe are
// written in place, as they are; standard output likewise.
//
// Write keeps the first failure and ignores everything after it; Commit
// returns it.
class OutputFile {
 public:
  // Opens the output `path`; a failure to open is returned by Commit.
  explicit OutputFile(const std::string& path, WriteCall write_call = nullptr);
  // As above, with every system call of the save replaceable (tests).
  OutputFile(const std::string& path, const SaveCalls& calls);
  // The program's standard output, written as it is; errors name
  // "standard output".
  [[nodiscard]] static OutputFile StandardOutput(WriteCall write_call = nullptr);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Uncommitted: the new file is removed and the target keeps its bytes.
  ~OutputFile();

  // Appends bytes; they reach the system in large pieces.
  void Write(std::string_view bytes);

  // Writes what is pending, flushes the file to disk and gives it the
  // target's name, then flushes the folder, so that a power cut cannot
  // lose the rename. Returns the first failure of the whole output, or
  // nothing when every byte is saved. Call once.
  [[nodiscard]] std::optional<FileError> Commit();

  // Hidden files of earlier saves in the target's folder that could not be
  // removed, with the reason; the save goes on without them.
  [[nodiscard]] const std::vector<FileError>& notes() const;

  // True once a failure is known; later writes do nothing.
  [[nodiscard]] bool failed() const { return error_.has_value(); }

  // Bytes gathered before they are handed to the system.
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

 private:
  struct Target;  // the platform's open file and what Commit needs
  // Ends a Target where it is complete, beside the platform's code.
  struct TargetDeleter {
    void operator()(Target* target) const;
  };
  using TargetPointer = std::unique_ptr<Target, TargetDeleter>;
  OutputFile();

  // The platform part of the constructor: `path` opened for a save made
  // with `calls`; the failure, if any, in `error`.
  [[nodiscard]] static TargetPointer OpenTarget(const std::string& path, const SaveCalls& calls,
                                                std::optional<FileError>& error);

  // Platform parts: write bytes to the open file; finish the save.
  [[nodiscard]] std::optional<FileError> WriteOut(std::string_view bytes);
  [[nodiscard]] std::optional<FileError> Finish();

  TargetPointer target_;
  std::string pending_;
  std::optional<FileError> error_;
};

}  // namespace setarmour
