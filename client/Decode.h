#pragma once

// Decoding one graphic's bytes into an image.

#include <string_view>

#include "client/Image.h"
#include "client/Parsed.h"

namespace setarmour::client {

// The largest width or height the decoders accept.
inline constexpr int kMostSide = 4096;

// Item art (art.mul past the 0x4000 land tiles): a 32-bit header, 16-bit
// width and height, a table of 16-bit row starts counted in 16-bit words
// from the end of the table, and for each row runs of (x skip, count,
// count pixels) up to a (0, 0) pair. An error says what does not fit.
[[nodiscard]] Parsed<Image> DecodeItemArt(std::string_view bytes);

// Land art: 44 by 44, a diamond of rows 2, 4, ... 44, 44, ... 2 pixels wide,
// 1012 pixels of 16 bits with nothing else.
[[nodiscard]] Parsed<Image> DecodeLandArt(std::string_view bytes);

// Gump art of `width` by `height`: a table of 32-bit row starts counted in
// 32-bit words from the start, and for each row (colour, count) pairs of 16
// bits up to the next row's start; colour 0 is clear.
[[nodiscard]] Parsed<Image> DecodeGump(std::string_view bytes, int width, int height);

}  // namespace setarmour::client
