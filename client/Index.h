#pragma once

// Where each graphic lies in a client file: the index files of the .mul
// files (artidx.mul, gumpidx.mul), and the table of contents of a .uop
// package.
//
// A .mul index is entries of 12 bytes: offset, length and an extra number
// (a gump's width and height), 32 bits each; an offset or length of
// 0xFFFFFFFF, or a length of 0, marks a graphic that is not there.
//
// A .uop package starts with "MYP\0", a version, a signature, the offset of
// its first block (64 bits), the block capacity and the file count; each
// block holds its count of entries, the offset of the next block (0 ends)
// and entries of 34 bytes: data offset (64 bits), header length,
// compressed and decompressed length, the hash of the file's name (64
// bits), a hash of the data and a 16-bit compression flag. A file's name
// is, for graphic N of art, "build/artlegacymul/" and N in 8 digits and
// ".tga"; for gumps "build/gumpartlegacymul/".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/ByteSource.h"
#include "client/Parsed.h"

namespace setarmour::client {

struct Extent {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t extra = 0;
  // A .uop entry whose data is compressed, which no legacy package holds.
  bool compressed = false;
  friend bool operator==(const Extent&, const Extent&) = default;
};

class MulIndex {
 public:
  // The number of entries, present or not.
  [[nodiscard]] std::size_t Count() const { return bytes_.size() / kEntryBytes; }
  // Entry `index` when it names a graphic; nothing beyond Count or for an
  // empty entry.
  [[nodiscard]] std::optional<Extent> Find(std::size_t index) const;

  static constexpr std::size_t kEntryBytes = 12;

 private:
  friend Parsed<MulIndex> ReadMulIndex(std::string bytes, std::string_view file);
  std::string bytes_;
};

// Reads an index file named `file` in its messages; an error when its size
// is not a whole number of entries.
[[nodiscard]] Parsed<MulIndex> ReadMulIndex(std::string bytes, std::string_view file);

class UopIndex {
 public:
  // The entries, by the hash of their file name.
  [[nodiscard]] std::optional<Extent> Find(std::uint64_t hash) const;
  [[nodiscard]] std::size_t Count() const { return entries_.size(); }

 private:
  friend Parsed<UopIndex> ReadUopIndex(const ByteSource& package, std::string_view file);
  std::unordered_map<std::uint64_t, Extent> entries_;
};

// Reads the table of contents of the package named `file` in messages: the
// header, then the blocks in the order they link. Entries with no data
// (offset 0) are left out. Each extent's offset is where its data starts,
// past the entry's header. An error for a wrong signature, a block or
// entry outside the file, or blocks that link in a circle.
[[nodiscard]] Parsed<UopIndex> ReadUopIndex(const ByteSource& package, std::string_view file);

// The hash of a file name in a package: Bob Jenkins' hashlittle2 of the
// name's bytes with both seeds 0, the second result in the high 32 bits and
// the first in the low.
[[nodiscard]] std::uint64_t UopHash(std::string_view name);

// The file name of graphic `index` in a legacy package: `folder` is
// "artlegacymul" or "gumpartlegacymul".
[[nodiscard]] std::string UopEntryName(std::string_view folder, std::size_t index);

}  // namespace setarmour::client
