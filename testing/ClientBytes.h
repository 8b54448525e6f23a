#pragma once

// Synthetic client files for the tests, written in each format the client
// readers read: tile data, hues, item and gump art, the art in .mul files
// with their index or in .uop packages. No real client data is used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/Hues.h"
#include "client/Image.h"
#include "client/TileData.h"

namespace setarmour::testing_support {

// An item record of the tile data for graphic `id`.
struct TileRecord {
  std::uint32_t id;
  client::ItemTile tile;
};

// tiledata.mul with `item_count` item records (a multiple of 32), empty but
// for `items`; with `wide` the layout of 64-bit flags.
[[nodiscard]] std::string TileDataBytes(std::span<const TileRecord> items,
                                        std::size_t item_count = 0x10000, bool wide = true);

// hues.mul holding `hues` as numbers 1, 2, ...
[[nodiscard]] std::string HuesBytes(std::span<const client::Hue> hues);

// A hue of 32 colours from black to `brightest` (5-5-5), named `name`.
[[nodiscard]] client::Hue RampHue(std::uint16_t brightest, std::string_view name);

// The bytes of one graphic, as item art or as gump art (without its size).
[[nodiscard]] std::string ItemArtBytes(const client::Image& image);
[[nodiscard]] std::string GumpBytes(const client::Image& image);

// An image of `width` by `height` whose pixel at (x, y) is `pixel(x, y)`
// (0 for clear, else a 5-5-5 colour drawn).
template <typename PixelOf>
[[nodiscard]] client::Image MakeImage(int width, int height, PixelOf pixel) {
  client::Image image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto value = static_cast<std::uint32_t>(pixel(x, y));
      image.pixels.push_back(value == 0
                                 ? std::uint16_t{0}
                                 : static_cast<std::uint16_t>(client::kOpaque | (value & 0x7FFF)));
    }
  }
  return image;
}

// One graphic of a graphics file: its index, its bytes and, for a .mul
// index, the extra number (a gump's width << 16 | height).
struct GraphicEntry {
  std::size_t index;
  std::string bytes;
  std::uint32_t extra = 0;
};

// A .mul file and its index of `entries` entries (more when a graphic
// needs them), empty but for `graphics`.
struct MulPair {
  std::string index;
  std::string data;
};
[[nodiscard]] MulPair MulBytes(std::span<const GraphicEntry> graphics, std::size_t entries);

// A .uop package of `graphics`, named in `folder` ("artlegacymul" or
// "gumpartlegacymul"), in blocks of `block_capacity` entries. For gumps the
// caller puts width and height before each graphic's bytes (UopGumpBytes).
[[nodiscard]] std::string UopBytes(std::span<const GraphicEntry> graphics, std::string_view folder,
                                   std::size_t block_capacity = 100);

// A gump's bytes in a package: width and height of 32 bits, then the gump.
[[nodiscard]] std::string UopGumpBytes(const client::Image& image);

// The extra number of a gump in gumpidx.mul.
[[nodiscard]] std::uint32_t GumpExtra(const client::Image& image);

}  // namespace setarmour::testing_support

namespace setarmour::testing_support {

// A client folder of either form, as file names and bytes: the tile data
// of the graphics below (all 0x10000 records), 3000 hues (number N a ramp
// up to a colour picked by N, named "hue N"), the item art of the graphics
// and the paperdoll gumps (male bodies 12, female 13, and each worn
// graphic's gump 50000 + its animation, female 60000 + its animation, each
// of the body's size with the piece at its place).
//   0x1412 "plate helm", wearable on layer 6, 5 stones, animation 0x204
//   0x1415 "platemail", wearable on layer 13, 10 stones, animation 0x206
//   0x1b76 "heater shield", wearable on layer 2, 8 stones, animation 0x207
//   0x0eed "gold coin", stackable, not wearable
// With `mixed_case` the file names are written as the clients ship them
// ("Art.mul", "ArtLegacyMUL.uop"); otherwise in lower case.
enum class ClientForm { kMul, kUop };
struct ClientFile {
  std::string name;
  std::string bytes;
};
[[nodiscard]] std::vector<ClientFile> SyntheticClient(ClientForm form, bool mixed_case = false);

}  // namespace setarmour::testing_support
