/*
 * Reads the hue table and recolours pixels with it. ReadHues checks the size once and keeps the
 * raw bytes with a count of whole hues; Hues::Find then unpacks a hue on each call, relying on
 * that count to stay inside the bytes. HuePixel and ApplyHue need only a Hue, not the table.
 */
#include "client/Hues.h"

#include <utility>

#include "client/Bytes.h"

namespace setarmour::client {

namespace {

constexpr std::size_t kHuesPerGroup = 8;
constexpr std::size_t kGroupHeader = 4;
constexpr std::size_t kColours = 32;
constexpr std::size_t kNameBytes = 20;
constexpr std::size_t kHueBytes = kColours * 2 + 2 + 2 + kNameBytes;
constexpr std::size_t kGroupBytes = kGroupHeader + kHuesPerGroup * kHueBytes;

// Skips whole groups, then one header, then the hues before this one. Index 9 is the second hue of
// the second group: 708 + 4 + 88 = 800.
std::size_t HueOffset(std::size_t index) {
  return index / kHuesPerGroup * kGroupBytes + kGroupHeader + index % kHuesPerGroup * kHueBytes;
}

}  // namespace

std::optional<Hue> Hues::Find(std::size_t number) const {
  if (number == 0 || number > count_) return std::nullopt;
  const std::string_view bytes = bytes_;
  const std::size_t offset = HueOffset(number - 1);
  Hue hue;
  for (std::size_t i = 0; i < kColours; ++i) {
    hue.colours[i] = LittleAt<std::uint16_t>(bytes, offset + 2 * i) & 0x7FFF;
  }
  hue.table_start = LittleAt<std::uint16_t>(bytes, offset + 2 * kColours);
  hue.table_end = LittleAt<std::uint16_t>(bytes, offset + 2 * kColours + 2);
  std::string_view name = bytes.substr(offset + 2 * kColours + 4, kNameBytes);
  // Without a NUL, find returns npos and the name keeps all 20 bytes.
  hue.name = std::string(name.substr(0, name.find('\0')));
  return hue;
}

Parsed<Hues> ReadHues(std::string bytes) {
  const std::size_t whole_groups = bytes.size() / kGroupBytes;
  const std::size_t rest = bytes.size() % kGroupBytes;
  std::size_t count = whole_groups * kHuesPerGroup;
  if (rest != 0) {
    // The last group may be short but must end on a whole hue: 888 bytes are one group of 708 and
    // a rest of 180, a header and two hues, so 10 hues.
    if (rest < kGroupHeader || (rest - kGroupHeader) % kHueBytes != 0) {
      return Parsed<Hues>::Fail("hues.mul: " + std::to_string(bytes.size()) +
                                " bytes end inside a hue (it may be truncated)");
    }
    count += (rest - kGroupHeader) / kHueBytes;
  }
  if (count == 0) return Parsed<Hues>::Fail("hues.mul: the file holds no hue");
  Hues hues;
  hues.bytes_ = std::move(bytes);
  hues.count_ = count;
  return Parsed<Hues>::Ok(std::move(hues));
}

std::uint16_t HuePixel(std::uint16_t pixel, const Hue& hue, bool only_grey) {
  if ((pixel & kOpaque) == 0) return pixel;
  const unsigned red = (pixel >> 10) & 0x1F;
  if (only_grey) {
    const unsigned green = (pixel >> 5) & 0x1F;
    const unsigned blue = pixel & 0x1F;
    if (red != green || red != blue) return pixel;
  }
  // Five bits give 0 to 31, so the index always fits the 32 colours. Setting kOpaque again keeps a
  // black hue colour from turning into a clear pixel.
  return static_cast<std::uint16_t>(kOpaque | (hue.colours[red] & 0x7FFF));
}

// Works on a copy, so an image held in a cache keeps its own colours.
Image ApplyHue(const Image& image, const Hue& hue, bool only_grey) {
  Image out = image;
  for (std::uint16_t& pixel : out.pixels) pixel = HuePixel(pixel, hue, only_grey);
  return out;
}

}  // namespace setarmour::client
