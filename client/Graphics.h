#pragma once

// The client's item art and gump art, from either form the clients ship: a
// .mul file with its index file, or a .uop package. The index or table of
// contents is read once, when the graphics are opened; each graphic is read
// and decoded when first asked for, and kept.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "client/ByteSource.h"
#include "client/Image.h"
#include "client/Index.h"
#include "client/Parsed.h"

namespace setarmour::client {

// One graphics file: its bytes and where each graphic lies in them.
class GraphicFile {
 public:
  // A .mul file named `file` with its index read from `index_bytes`.
  [[nodiscard]] static Parsed<GraphicFile> FromMul(std::string index_bytes,
                                                   std::shared_ptr<const ByteSource> data,
                                                   std::string file);
  // A .uop package named `file` whose entries are named in `folder` (see
  // UopEntryName).
  [[nodiscard]] static Parsed<GraphicFile> FromUop(std::shared_ptr<const ByteSource> package,
                                                   std::string file, std::string folder);

  // Where graphic `index` lies; nothing when it is not there.
  [[nodiscard]] std::optional<Extent> Find(std::size_t index) const;
  // The bytes of graphic `index`, or why they cannot be had.
  [[nodiscard]] Parsed<std::string> Read(std::size_t index) const;
  // One past the highest index a graphic may have: the index file's entries,
  // or past the highest of `most` indexes that the package names.
  [[nodiscard]] std::size_t End(std::size_t most) const;
  [[nodiscard]] bool IsUop() const { return std::holds_alternative<UopIndex>(index_); }
  [[nodiscard]] const std::string& Name() const { return file_; }

 private:
  std::shared_ptr<const ByteSource> data_;
  std::variant<MulIndex, UopIndex> index_;
  std::string file_;
  std::string folder_;
  mutable std::optional<std::size_t> end_;
};

// Item art: graphic N is entry 0x4000 + N.
class ItemArt {
 public:
  explicit ItemArt(GraphicFile file) : file_(std::move(file)) {}
  // The number of item graphics the file has room for: an ID from this on
  // is beyond the client's art.
  [[nodiscard]] std::size_t Count() const;
  // The art of item graphic `id`, decoded when first asked for.
  [[nodiscard]] const Parsed<Image>& Item(std::uint32_t id) const;
  [[nodiscard]] const GraphicFile& File() const { return file_; }

  static constexpr std::size_t kLandEntries = 0x4000;
  // The most item graphics any client has.
  static constexpr std::size_t kMostItems = 0x10000;

 private:
  GraphicFile file_;
  mutable std::unordered_map<std::uint32_t, Parsed<Image>> decoded_;
};

// Gump art; for a .mul file the index's extra number holds the width in its
// high 16 bits and the height in the low, in a package the entry's data
// starts with width and height of 32 bits each.
class GumpArt {
 public:
  explicit GumpArt(GraphicFile file) : file_(std::move(file)) {}
  // Gump `id`, decoded when first asked for.
  [[nodiscard]] const Parsed<Image>& Gump(std::uint32_t id) const;
  // True when the file names gump `id`.
  [[nodiscard]] bool Has(std::uint32_t id) const { return file_.Find(id).has_value(); }
  [[nodiscard]] const GraphicFile& File() const { return file_; }

  static constexpr std::size_t kMostGumps = 0x10000;

 private:
  GraphicFile file_;
  mutable std::unordered_map<std::uint32_t, Parsed<Image>> decoded_;
};

}  // namespace setarmour::client
