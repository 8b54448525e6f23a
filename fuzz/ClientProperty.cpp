// The client readers on arbitrary bytes: each must give a value or an error
// and never crash, and what it gives must hold together.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/Decode.h"
#include "client/Graphics.h"
#include "client/Hues.h"
#include "client/TileData.h"
#include "fuzz/Properties.h"

namespace setarmour::fuzz {

namespace {

// How many graphics of a fuzzed file are looked up: the first ones, and as
// many more picked by the input's bytes.
constexpr std::size_t kLookups = 64;

std::string ImageFault(const client::Parsed<client::Image>& image) {
  if (!image) return image.error.empty() ? "an image failed without a reason" : "";
  const client::Image& value = *image.value;
  if (value.width <= 0 || value.height <= 0 || value.width > client::kMostSide ||
      value.height > client::kMostSide) {
    return "an image of " + std::to_string(value.width) + " by " + std::to_string(value.height);
  }
  if (value.pixels.size() !=
      static_cast<std::size_t>(value.width) * static_cast<std::size_t>(value.height)) {
    return "an image's pixels do not fill it";
  }
  return "";
}

std::size_t Picked(std::string_view bytes, std::size_t i) {
  if (bytes.size() < 2) return i;
  const std::size_t at = (2 * i) % (bytes.size() - 1);
  return static_cast<unsigned char>(bytes[at]) |
         static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// The first byte picks the form: odd for a .uop package of the rest, even
// for a .mul file whose index is the next (second byte times 12) bytes,
// after `empty_entries` empty entries (art's land tiles).
client::Parsed<client::GraphicFile> OpenGraphics(std::string_view bytes, std::string folder,
                                                 std::size_t empty_entries) {
  const bool uop = !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 1) != 0;
  std::string_view rest = bytes.substr(bytes.empty() ? 0 : 1);
  if (uop) {
    return client::GraphicFile::FromUop(std::make_shared<client::MemorySource>(std::string(rest)),
                                        "fuzz.uop", std::move(folder));
  }
  const std::size_t index_bytes =
      rest.empty() ? 0
                   : std::min<std::size_t>(std::size_t{12} * static_cast<unsigned char>(rest[0]),
                                           rest.size() - 1);
  rest = rest.substr(rest.empty() ? 0 : 1);
  std::string index(12 * empty_entries, '\xFF');
  index.append(rest.substr(0, index_bytes));
  return client::GraphicFile::FromMul(
      std::move(index),
      std::make_shared<client::MemorySource>(std::string(rest.substr(index_bytes))), "fuzz.mul");
}

}  // namespace

std::string CheckTileData(std::string_view bytes) {
  // The first byte picks the layout whose land part of zeros goes before
  // the rest, so that short inputs reach the item records.
  const bool wide = !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 1) != 0;
  const std::size_t land = wide ? 512 * (4 + 32 * 30) : 512 * (4 + 32 * 26);
  std::string file(land, '\0');
  file.append(bytes.substr(bytes.empty() ? 0 : 1));
  const std::size_t size = file.size();
  client::Parsed<client::TileData> read = client::ReadTileData(std::move(file));
  if (!read) return read.error.empty() ? "tile data failed without a reason" : "";
  const client::TileData& data = *read.value;
  const std::size_t record = data.Wide() ? 41 : 37;
  const std::size_t land_bytes = data.Wide() ? 512 * (4 + 32 * 30) : 512 * (4 + 32 * 26);
  if (land_bytes + data.ItemCount() / 32 * (4 + 32 * record) != size) {
    return "the item count does not account for the size";
  }
  for (std::size_t i = 0; i < kLookups; ++i) {
    const std::size_t id = i < kLookups / 2 ? i : Picked(bytes, i);
    const std::optional<client::ItemTile> tile = data.Item(id);
    if (tile.has_value() != (id < data.ItemCount()))
      return "an item record is there or not wrongly";
    if (tile && tile->name.size() > 20) return "a name longer than 20 bytes";
    if (tile && client::ServerWeight(*tile) > 254) return "a weight the server cannot give";
  }
  return "";
}

std::string CheckHues(std::string_view bytes) {
  client::Parsed<client::Hues> read = client::ReadHues(std::string(bytes));
  if (!read) return read.error.empty() ? "hues failed without a reason" : "";
  if (read.value->Count() == 0 || read.value->Count() * 88 > bytes.size())
    return "a wrong hue count";
  client::Image image;
  image.width = 4;
  image.height = 1;
  image.pixels = {0, client::kOpaque, client::kOpaque | 0x7FFF, client::kOpaque | 0x4210};
  for (std::size_t number = 0; number <= read.value->Count() + 1; ++number) {
    const std::optional<client::Hue> hue = read.value->Find(number);
    if (hue.has_value() != (number >= 1 && number <= read.value->Count()))
      return "a hue is there or not wrongly";
    if (!hue) continue;
    if (hue->name.size() > 20) return "a hue name longer than 20 bytes";
    const client::Image hued = client::ApplyHue(image, *hue, number % 2 == 0);
    if (hued.pixels[0] != 0) return "a clear pixel was hued";
    for (std::size_t i = 1; i < hued.pixels.size(); ++i) {
      if ((hued.pixels[i] & client::kOpaque) == 0) return "a drawn pixel came out clear";
    }
  }
  return "";
}

std::string CheckItemArt(std::string_view bytes) {
  std::string fault = ImageFault(client::DecodeItemArt(bytes));
  if (fault.empty()) fault = ImageFault(client::DecodeLandArt(bytes));
  if (!fault.empty()) return fault;
  client::Parsed<client::GraphicFile> file =
      OpenGraphics(bytes, "artlegacymul", client::ItemArt::kLandEntries);
  if (!file) return file.error.empty() ? "art failed without a reason" : "";
  const client::ItemArt art(std::move(*file.value));
  // A package's count hashes every name an item may have: the same work on
  // every input, left to the tests and the benchmark.
  if (!art.File().IsUop() && art.Count() != art.File().End(0) - client::ItemArt::kLandEntries) {
    return "a wrong item count";
  }
  for (std::size_t i = 0; i < kLookups; ++i) {
    const auto id = static_cast<std::uint32_t>(i < kLookups / 2 ? i : Picked(bytes, i));
    fault = ImageFault(art.Item(id));
    if (!fault.empty()) return "item " + std::to_string(id) + ": " + fault;
  }
  return "";
}

std::string CheckGumpArt(std::string_view bytes) {
  const std::size_t width = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]);
  std::string fault = ImageFault(client::DecodeGump(bytes, static_cast<int>(width), 3));
  if (!fault.empty()) return fault;
  client::Parsed<client::GraphicFile> file = OpenGraphics(bytes, "gumpartlegacymul", 0);
  if (!file) return file.error.empty() ? "gumps failed without a reason" : "";
  const client::GumpArt gumps(std::move(*file.value));
  for (std::size_t i = 0; i < kLookups; ++i) {
    const auto id = static_cast<std::uint32_t>(i < kLookups / 2 ? i : Picked(bytes, i));
    fault = ImageFault(gumps.Gump(id));
    if (!fault.empty()) return "gump " + std::to_string(id) + ": " + fault;
    if (gumps.Has(id) != gumps.File().Find(id).has_value()) return "a gump is there and not";
  }
  return "";
}

}  // namespace setarmour::fuzz
