/*
 * Gathers small writes into larger pieces before they go out, keeps the first error and skips
 * later writes, and reports it from Commit, which must come last to flush the rest.
 */
#include "suitfile/OutputFile.h"

#include "suitfile/SaveCalls.h"

namespace setarmour {

OutputFile::OutputFile(const std::string& path, WriteCall write_call)
    : OutputFile(path, SaveCallsWith(write_call)) {}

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
  // Both parts are shorter than kPieceBytes, so twice that always holds their sum without growing.
  if (pending_.capacity() < kPieceBytes) pending_.reserve(2 * kPieceBytes);
  pending_.append(bytes);
  if (pending_.size() >= kPieceBytes) {
    error_ = WriteOut(pending_);
    pending_.clear();
  }
}

std::optional<FileError> OutputFile::Commit() {
  if (!error_ && !pending_.empty()) error_ = WriteOut(pending_);
  pending_.clear();
  pending_.shrink_to_fit();
  if (!error_) error_ = Finish();
  return error_;
}

}  // namespace setarmour
