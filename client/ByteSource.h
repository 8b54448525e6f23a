#pragma once

// Where the readers take the bytes of a big client file from: a file that
// the file code opens, read a piece at a time, or bytes held in memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace setarmour::client {

class ByteSource {
 public:
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;

  // The number of bytes.
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
  // The `length` bytes at `offset`; nothing when they are not all there or
  // cannot be read.
  [[nodiscard]] virtual std::optional<std::string> Read(std::uint64_t offset,
                                                        std::size_t length) const = 0;
};

// Bytes held in memory.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  [[nodiscard]] std::uint64_t Size() const override { return bytes_.size(); }
  [[nodiscard]] std::optional<std::string> Read(std::uint64_t offset,
                                                std::size_t length) const override {
    if (offset > bytes_.size() || bytes_.size() - offset < length) return std::nullopt;
    return bytes_.substr(static_cast<std::size_t>(offset), length);
  }

 private:
  std::string bytes_;
};

}  // namespace setarmour::client
