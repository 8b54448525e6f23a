/*
 * Gathers the pieces of an output in memory and passes them on in large blocks, in the order they
 * were written. A failure from opening, writing or finishing lands in one shared error, which
 * turns later writes into no-ops and is what Commit returns. WriteFileAtomically runs the whole
 * sequence for bytes already at hand.
 */
#include "files/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "files/SaveCalls.h"
#include "files/SuitFile.h"

namespace setarmour {

int WriteAll(int fd, std::string_view bytes, WriteCall write_call) {
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // Cleared so that a failure that sets no errno is reported as EIO, not as a stale code.
    errno = 0;
    const std::size_t want = std::min(bytes.size() - written, kMostPerCall);
    const long put = write_call(fd, bytes.data() + written, static_cast<unsigned long>(want));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    // Without this, a call that takes nothing would repeat forever.
    if (put == 0) return ENOSPC;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

OutputFile::OutputFile() = default;

OutputFile::OutputFile(const std::string& path, const SaveCalls& calls) {
  target_ = OpenTarget(path, calls, error_);
}

OutputFile::OutputFile(const std::string& path, WriteCall write_call)
    : OutputFile(path, SaveCallsWith(write_call)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept = default;
OutputFile::~OutputFile() = default;

void OutputFile::Write(std::string_view bytes) {
  if (error_) return;
  if (bytes.size() >= kPieceBytes) {
    // A large piece goes straight through, after what was gathered before.
    if (!pending_.empty()) {
      error_ = WriteOut(pending_);
      pending_.clear();
      if (error_) return;
    }
    error_ = WriteOut(bytes);
    return;
  }
  pending_.append(bytes);
  // Two pieces of 600 KiB go out as one write of 1200 KiB.
  if (pending_.size() >= kPieceBytes) {
    error_ = WriteOut(pending_);
    pending_.clear();
  }
}

std::optional<FileError> OutputFile::Commit() {
  if (!error_ && !pending_.empty()) error_ = WriteOut(pending_);
  pending_.clear();
  pending_.shrink_to_fit();
  // Skipped after a failure, so an incomplete output is not finished.
  if (!error_) error_ = Finish();
  return error_;
}

std::optional<FileError> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                             WriteCall write_call, std::vector<FileError>* notes) {
  OutputFile output(path, write_call);
  output.Write(bytes);
  std::optional<FileError> error = output.Commit();
  if (notes != nullptr) *notes = output.notes();
  return error;
}

}  // namespace setarmour
