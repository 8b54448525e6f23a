#pragma once

// Writing a long text piece by piece: lines gather in a buffer that is
// handed on in large pieces, so that the whole text need never be held.

#include <cstddef>
#include <string>
#include <string_view>

namespace setarmour {

// Receives text in order, piece by piece.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Put(std::string_view text) = 0;
};

// Appends lines and text either to one whole string or, in pieces of about
// kPieceBytes, to a sink. With a sink, a text of kPieceBytes or more passes
// to it directly, uncopied, after what was gathered before it.
class ChunkedWriter {
 public:
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

  // Writes into `whole`, which keeps the text.
  explicit ChunkedWriter(std::string& whole) : out_(&whole) {}
  // Writes to `sink`; Flush hands on the rest.
  explicit ChunkedWriter(TextSink& sink) : out_(&buffer_), sink_(&sink) {}
  ChunkedWriter(const ChunkedWriter&) = delete;
  ChunkedWriter& operator=(const ChunkedWriter&) = delete;

  // Appends `line` and CR LF.
  void Line(std::string_view line) {
    out_->append(line);
    out_->append("\r\n");
    if (sink_ != nullptr && out_->size() >= kPieceBytes) Flush();
  }

  // Appends `text` as it is.
  void Text(std::string_view text);

  // Hands what is gathered to the sink; nothing for a whole string.
  void Flush();

 private:
  std::string buffer_;
  std::string* out_;
  TextSink* sink_ = nullptr;
};

}  // namespace setarmour
