#pragma once

// hues.mul: the client's colours. The file is groups of 8 hues, each group
// after a 4-byte header; a hue is 32 colours (5-5-5, the darkest first),
// two 16-bit table bounds and a name of 20 bytes: 88 bytes. Hue number 1
// is the first; 0 means "no hue".

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/Image.h"
#include "client/Parsed.h"

namespace setarmour::client {

struct Hue {
  std::array<std::uint16_t, 32> colours{};
  std::uint16_t table_start = 0;
  std::uint16_t table_end = 0;
  // Up to its first NUL.
  std::string name;
  friend bool operator==(const Hue&, const Hue&) = default;
};

// What a Colour value asks the client for: the hue number in its low 14
// bits (0x3FFF), and with bit 0x8000 only the grey pixels hued.
struct HueChoice {
  std::uint16_t number = 0;
  bool only_grey = false;
};
[[nodiscard]] constexpr HueChoice ChooseHue(std::uint32_t colour) {
  return HueChoice{static_cast<std::uint16_t>(colour & 0x3FFF), (colour & 0x8000) != 0};
}

class Hues {
 public:
  // The number of hues; numbers 1 to Count exist.
  [[nodiscard]] std::size_t Count() const { return count_; }
  // Hue `number` (from 1); nothing for 0 or beyond Count.
  [[nodiscard]] std::optional<Hue> Find(std::size_t number) const;

 private:
  friend Parsed<Hues> ReadHues(std::string bytes);
  std::string bytes_;
  std::size_t count_ = 0;
};

// Reads hues.mul: whole groups, and a last group of fewer whole hues. An
// error says where the bytes stop short of a whole hue.
[[nodiscard]] Parsed<Hues> ReadHues(std::string bytes);

// One pixel as the client draws it in `hue`: the pixel's red channel picks
// one of the hue's 32 colours. With `only_grey`, pixels whose three
// channels differ keep their colour. Clear pixels stay clear.
[[nodiscard]] std::uint16_t HuePixel(std::uint16_t pixel, const Hue& hue, bool only_grey);

// The image with every pixel hued as HuePixel does.
[[nodiscard]] Image ApplyHue(const Image& image, const Hue& hue, bool only_grey);

}  // namespace setarmour::client
