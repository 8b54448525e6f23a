/*
 * Passes gathered text on in large pieces; a long text skips the buffer, but only after a Flush,
 * which keeps the order.
 */
#include "toolkit/ChunkedWriter.h"

namespace setarmour {

void ChunkedWriter::Text(std::string_view text) {
  if (sink_ != nullptr && text.size() >= kPieceBytes) {
    Flush();
    sink_->Put(text);
    return;
  }
  out_->append(text);
  if (sink_ != nullptr && out_->size() >= kPieceBytes) Flush();
}

void ChunkedWriter::Flush() {
  if (sink_ == nullptr || out_->empty()) return;
  sink_->Put(*out_);
  out_->clear();
}

}  // namespace setarmour
