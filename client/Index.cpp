/*
 * Finds where a graphic's data lies, by position in a .mul index or by hashed name in a .uop
 * package. ReadMulIndex keeps the raw bytes and MulIndex::Find unpacks an entry on demand, while
 * ReadUopIndex walks all blocks up front and fills a map from hash to Extent. For a package,
 * UopEntryName builds the name, UopHash turns it into the key, and UopIndex::Find looks it up, so
 * both must match what the package was written with, bit for bit.
 */
#include "client/Index.h"

#include <unordered_set>
#include <utility>

#include "client/Bytes.h"

namespace setarmour::client {

namespace {

constexpr std::uint32_t kUopSignature = 0x50594D;  // "MYP\0"
constexpr std::size_t kUopHeaderBytes = 4 + 4 + 4 + 8 + 4 + 4;
constexpr std::size_t kBlockHeaderBytes = 4 + 8;
constexpr std::size_t kUopEntryBytes = 8 + 4 + 4 + 4 + 8 + 4 + 2;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// `k` must be 1 to 31, as a shift by 32 is undefined; the calls below use 4 to 25.
constexpr std::uint32_t Rotate(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Stirs three words between blocks of 12 bytes. Each step uses the results of the one before and
// relies on unsigned wraparound, so neither the order nor the amounts can change without losing
// every stored hash.
void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  a -= c, a ^= Rotate(c, 4), c += b;
  b -= a, b ^= Rotate(a, 6), a += c;
  c -= b, c ^= Rotate(b, 8), b += a;
  a -= c, a ^= Rotate(c, 16), c += b;
  b -= a, b ^= Rotate(a, 19), a += c;
  c -= b, c ^= Rotate(b, 4), b += a;
}

// The last stirring, done once after the final block has been added.
void Final(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  c ^= b, c -= Rotate(b, 14);
  a ^= c, a -= Rotate(c, 11);
  b ^= a, b -= Rotate(a, 25);
  c ^= b, c -= Rotate(b, 16);
  a ^= c, a -= Rotate(c, 4);
  b ^= a, b -= Rotate(a, 14);
  c ^= b, c -= Rotate(b, 24);
}

// The up to 4 bytes of `word` (0 to 2) of the 12 at `block`, as numbers.
std::uint32_t Word(std::string_view block, std::size_t word) {
  // Bytes past the end of the block count as 0, so a short last block needs no padding: word 1 of
  // "abcde" is 0x65 and word 2 is 0.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t at = word * 4 + i;
    if (at < block.size()) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[at])) << (8 * i);
    }
  }
  return value;
}

std::string Where(std::string_view file, std::uint64_t offset) {
  return std::string(file) + ": at byte " + std::to_string(offset) + ", ";
}

}  // namespace

// Entry 2 starts at byte 24. An offset of 0 is a real place here, unlike in a .uop table. The
// extent is not compared with the data file's size; that shows up when the data is read.
std::optional<Extent> MulIndex::Find(std::size_t index) const {
  if (index >= Count()) return std::nullopt;
  const std::string_view bytes = bytes_;
  const std::size_t at = index * kEntryBytes;
  const auto offset = LittleAt<std::uint32_t>(bytes, at);
  const auto length = LittleAt<std::uint32_t>(bytes, at + 4);
  if (offset == kNone || length == kNone || length == 0) return std::nullopt;
  return Extent{offset, length, LittleAt<std::uint32_t>(bytes, at + 8), false};
}

// An empty file passes and gives an index with no entries.
Parsed<MulIndex> ReadMulIndex(std::string bytes, std::string_view file) {
  if (bytes.size() % MulIndex::kEntryBytes != 0) {
    return Parsed<MulIndex>::Fail(std::string(file) + ": " + std::to_string(bytes.size()) +
                                  " bytes are not a whole number of 12-byte entries" +
                                  " (it may be truncated)");
  }
  MulIndex index;
  index.bytes_ = std::move(bytes);
  return Parsed<MulIndex>::Ok(std::move(index));
}

std::optional<Extent> UopIndex::Find(std::uint64_t hash) const {
  const auto found = entries_.find(hash);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

Parsed<UopIndex> ReadUopIndex(const ByteSource& package, std::string_view file) {
  const std::uint64_t size = package.Size();
  const std::optional<std::string> header = package.Read(0, kUopHeaderBytes);
  if (!header || LittleAt<std::uint32_t>(*header, 0) != kUopSignature) {
    return Parsed<UopIndex>::Fail(std::string(file) + ": not a .uop package (no MYP signature)");
  }
  UopIndex index;
  std::unordered_set<std::uint64_t> seen;
  // The first block's offset follows three 32-bit fields, hence byte 12.
  auto block = LittleAt<std::uint64_t>(*header, 12);
  while (block != 0) {
    // Every block offset is remembered, as a link back to an earlier block would otherwise loop
    // forever.
    if (!seen.insert(block).second) {
      return Parsed<UopIndex>::Fail(Where(file, block) + "the blocks link in a circle");
    }
    const std::optional<std::string> head = package.Read(block, kBlockHeaderBytes);
    if (!head) return Parsed<UopIndex>::Fail(Where(file, block) + "a block lies past the end");
    const auto count = LittleAt<std::uint32_t>(*head, 0);
    const std::uint64_t entries_at = block + kBlockHeaderBytes;
    // Checked before the table is read, so a wild count cannot ask for a huge buffer. The product
    // is taken in 64 bits, and the subtraction counts on the block's header having been read,
    // which puts `entries_at` within the file.
    if (std::uint64_t{count} * kUopEntryBytes > size - entries_at) {
      return Parsed<UopIndex>::Fail(Where(file, block) + "a block's " + std::to_string(count) +
                                    " entries run past the end");
    }
    const std::optional<std::string> table =
        package.Read(entries_at, std::size_t{count} * kUopEntryBytes);
    if (!table) return Parsed<UopIndex>::Fail(Where(file, entries_at) + "cannot be read");
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view entry = std::string_view(*table).substr(i * kUopEntryBytes);
      const auto offset = LittleAt<std::uint64_t>(entry, 0);
      if (offset == 0) continue;
      const auto header_length = LittleAt<std::uint32_t>(entry, 8);
      const auto compressed_length = LittleAt<std::uint32_t>(entry, 12);
      const auto flag = LittleAt<std::uint16_t>(entry, 32);
      const std::uint64_t data = offset + header_length;
      // The tests run in this order so that `size - data` is reached only when it cannot wrap. An
      // offset of 100 with a header of 136 bytes puts the data at 236.
      if (offset > size || data > size || compressed_length > size - data) {
        return Parsed<UopIndex>::Fail(Where(file, entries_at + i * kUopEntryBytes) +
                                      "an entry's data lies past the end");
      }
      // The length kept is the compressed one, the bytes as stored, and any flag but 0 marks the
      // entry compressed. If a hash comes twice, the later entry wins.
      index.entries_.insert_or_assign(LittleAt<std::uint64_t>(entry, 20),
                                      Extent{data, compressed_length, 0, flag != 0});
    }
    block = LittleAt<std::uint64_t>(*head, 4);
  }
  return Parsed<UopIndex>::Ok(std::move(index));
}

std::uint64_t UopHash(std::string_view name) {
  std::uint32_t a = 0xDEADBEEF + static_cast<std::uint32_t>(name.size());
  std::uint32_t b = a;
  std::uint32_t c = a;
  // Strictly more than 12, so a full last block is left for Final and not Mix. A 31-byte name
  // takes two rounds of Mix and leaves 7 bytes. An empty name skips both, and each half stays
  // 0xDEADBEEF.
  while (name.size() > 12) {
    a += Word(name, 0);
    b += Word(name, 1);
    c += Word(name, 2);
    Mix(a, b, c);
    name.remove_prefix(12);
  }
  if (!name.empty()) {
    a += Word(name, 0);
    b += Word(name, 1);
    c += Word(name, 2);
    Final(a, b, c);
  }
  return (std::uint64_t{b} << 32) | c;
}

std::string UopEntryName(std::string_view folder, std::size_t index) {
  std::string digits = std::to_string(index);
  // Pads 5 to "00000005". The test keeps the subtraction from wrapping; a number of more than 8
  // digits is left whole.
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return "build/" + std::string(folder) + "/" + digits + ".tga";
}

}  // namespace setarmour::client
