/*
 * Serves item and gump art by number from a .mul or .uop file. GraphicFile hides which kind of
 * index is behind it: Find gives the extent, and Read checks it before fetching its bytes. ItemArt
 * and GumpArt look in their own `decoded_` map first, then go through Read and a decoder and keep
 * the outcome, failures included. These maps and `end_` change inside const methods without a
 * lock, so threads that share an object must take turns.
 */
#include "client/Graphics.h"

#include <utility>

#include "client/Bytes.h"
#include "client/Decode.h"

namespace setarmour::client {

namespace {

// The most bytes one graphic may have: a 4096 by 4096 gump of single
// pixel runs, and a little more.
constexpr std::uint32_t kMostGraphicBytes = 4U * 4096U * 4096U + 0x10000U;

// A stored width or height, as one that DecodeGump refuses when too big.
int Side(std::uint32_t stored) { return stored > 0xFFFF ? 0xFFFF : static_cast<int>(stored); }

}  // namespace

// The index is parsed before anything is stored, and `file` is moved last because the index's
// messages need it. `folder_` stays empty, as only .uop lookups use it.
Parsed<GraphicFile> GraphicFile::FromMul(std::string index_bytes,
                                         std::shared_ptr<const ByteSource> data, std::string file) {
  Parsed<MulIndex> index = ReadMulIndex(std::move(index_bytes), file + " index");
  if (!index) return Parsed<GraphicFile>::Fail(std::move(index.error));
  GraphicFile graphics;
  graphics.data_ = std::move(data);
  graphics.index_ = std::move(*index.value);
  graphics.file_ = std::move(file);
  return Parsed<GraphicFile>::Ok(std::move(graphics));
}

// One source serves as both table of contents and data, so `package` must not be null and is moved
// only after ReadUopIndex has used it.
Parsed<GraphicFile> GraphicFile::FromUop(std::shared_ptr<const ByteSource> package,
                                         std::string file, std::string folder) {
  Parsed<UopIndex> index = ReadUopIndex(*package, file);
  if (!index) return Parsed<GraphicFile>::Fail(std::move(index.error));
  GraphicFile graphics;
  graphics.data_ = std::move(package);
  graphics.index_ = std::move(*index.value);
  graphics.file_ = std::move(file);
  graphics.folder_ = std::move(folder);
  return Parsed<GraphicFile>::Ok(std::move(graphics));
}

std::optional<Extent> GraphicFile::Find(std::size_t index) const {
  if (const auto* mul = std::get_if<MulIndex>(&index_)) return mul->Find(index);
  return std::get<UopIndex>(index_).Find(UopHash(UopEntryName(folder_, index)));
}

Parsed<std::string> GraphicFile::Read(std::size_t index) const {
  const std::optional<Extent> extent = Find(index);
  const std::string number = std::to_string(index);
  if (!extent) return Parsed<std::string>::Fail(file_ + ": no graphic " + number);
  if (extent->compressed) {
    return Parsed<std::string>::Fail(file_ + ": graphic " + number + " is compressed");
  }
  // Checked before the read, so a bad length in the index cannot ask for a huge buffer. The limit
  // comes to 67,174,400 bytes.
  if (extent->length > kMostGraphicBytes) {
    return Parsed<std::string>::Fail(file_ + ": graphic " + number + " is too big");
  }
  std::optional<std::string> bytes = data_->Read(extent->offset, extent->length);
  if (!bytes) {
    return Parsed<std::string>::Fail(file_ + ": graphic " + number + " lies past the end");
  }
  return Parsed<std::string>::Ok(std::move(*bytes));
}

std::size_t GraphicFile::End(std::size_t most) const {
  if (const auto* mul = std::get_if<MulIndex>(&index_)) return mul->Count();
  // A package holds only hashes of names, so each possible name is hashed and looked up. The loop
  // does not stop at a gap: with graphics 0, 1 and 5 the answer is 6. The result is kept, so later
  // calls get it whatever `most` they pass.
  if (!end_) {
    const auto& uop = std::get<UopIndex>(index_);
    std::size_t end = 0;
    for (std::size_t i = 0; i < most; ++i) {
      if (uop.Find(UopHash(UopEntryName(folder_, i)))) end = i + 1;
    }
    end_ = end;
  }
  return *end_;
}

std::size_t ItemArt::Count() const {
  const std::size_t end = file_.End(kLandEntries + kMostItems);
  // Avoids unsigned wrap when the file ends within the land entries. An end of 0x4010 gives 16
  // items.
  return end > kLandEntries ? end - kLandEntries : 0;
}

// A failure is kept like an image, so a bad graphic is not read again. The reference stays good as
// the map grows, because unordered_map does not move its elements.
const Parsed<Image>& ItemArt::Item(std::uint32_t id) const {
  if (const auto found = decoded_.find(id); found != decoded_.end()) return found->second;
  Parsed<std::string> bytes = file_.Read(kLandEntries + id);
  Parsed<Image> image = bytes ? DecodeItemArt(*bytes.value) : Parsed<Image>::Fail(bytes.error);
  // Read's errors already start with the file's name, so only decoding errors get this prefix.
  if (!image && bytes)
    image.error = file_.Name() + ": item " + std::to_string(id) + ": " + image.error;
  return decoded_.emplace(id, std::move(image)).first->second;
}

const Parsed<Image>& GumpArt::Gump(std::uint32_t id) const {
  if (const auto found = decoded_.find(id); found != decoded_.end()) return found->second;
  Parsed<std::string> bytes = file_.Read(id);
  // Holds Read's error for now; when the read succeeded, the branches below replace it.
  Parsed<Image> image = Parsed<Image>::Fail(bytes.error);
  if (bytes) {
    const std::string_view data = *bytes.value;
    if (file_.IsUop()) {
      if (data.size() < 8) {
        image.error = "the gump is shorter than its size";
      } else {
        // Side caps a big stored number at 0xFFFF, still above kMostSide, so DecodeGump refuses it
        // instead of seeing a negative int.
        image = DecodeGump(data.substr(8), Side(LittleAt<std::uint32_t>(data, 0)),
                           Side(LittleAt<std::uint32_t>(data, 4)));
      }
    } else {
      // Find has a value here, since Read has just succeeded through it. An extra of 0x00640032
      // gives width 100 and height 50.
      const std::uint32_t extra = file_.Find(id)->extra;
      image = DecodeGump(data, static_cast<int>(extra >> 16), static_cast<int>(extra & 0xFFFF));
    }
    if (!image) image.error = file_.Name() + ": gump " + std::to_string(id) + ": " + image.error;
  }
  return decoded_.emplace(id, std::move(image)).first->second;
}

}  // namespace setarmour::client
