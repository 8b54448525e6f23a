#pragma once

// A decoded client graphic: 16-bit pixels, row by row from the top left.
// Each pixel is the client's 5-5-5 colour (red in bits 10 to 14, green 5 to
// 9, blue 0 to 4) with bit 15 set where the pixel is drawn; 0 is clear.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace setarmour::client {

inline constexpr std::uint16_t kOpaque = 0x8000;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;

  [[nodiscard]] std::uint16_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  friend bool operator==(const Image&, const Image&) = default;
};

// The pixel as 0xAARRGGBB, each 5-bit channel spread over 8 bits; alpha
// 0xFF where drawn, and 0 (all clear) otherwise.
[[nodiscard]] constexpr std::uint32_t ToArgb(std::uint16_t pixel) {
  if ((pixel & kOpaque) == 0) return 0;
  const auto spread = [](std::uint32_t five) { return (five << 3) | (five >> 2); };
  const std::uint32_t red = spread((pixel >> 10) & 0x1F);
  const std::uint32_t green = spread((pixel >> 5) & 0x1F);
  const std::uint32_t blue = spread(pixel & 0x1F);
  return 0xFF000000U | (red << 16) | (green << 8) | blue;
}

}  // namespace setarmour::client
