/*
 * Turns the raw bytes of one graphic into an Image, with one decoder for each of the three
 * layouts. Each decoder checks the fixed part of its data before Blank makes an all-clear image,
 * then walks the rows and writes just the pixels the data names. The first thing that does not fit
 * ends the decoding with Bad, so a half-filled image is never returned. LittleAt gives 0 past the
 * end, so it is used where a size check has already covered the offset. No state is kept between
 * calls.
 */
#include "client/Decode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "client/Bytes.h"

namespace setarmour::client {

namespace {

// Starts with all pixels 0, which is clear, so the decoders can leave skipped pixels alone. The
// sides must be checked first: a negative one would turn into a huge size in the cast.
Image Blank(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return image;
}

Parsed<Image> Bad(std::string why) { return Parsed<Image>::Fail(std::move(why)); }

std::string SizeText(int width, int height) {
  return std::to_string(width) + " by " + std::to_string(height);
}

constexpr int kLandSide = 44;

}  // namespace

Parsed<Image> DecodeItemArt(std::string_view bytes) {
  if (bytes.size() < 8) return Bad("the item art is shorter than its header");
  const int width = LittleAt<std::uint16_t>(bytes, 4);
  const int height = LittleAt<std::uint16_t>(bytes, 6);
  if (width == 0 || height == 0 || width > kMostSide || height > kMostSide) {
    return Bad("the item art's size " + SizeText(width, height) + " is not one the client draws");
  }
  const std::size_t rows_start = 8 + 2 * static_cast<std::size_t>(height);
  if (rows_start > bytes.size()) return Bad("the item art's row table is cut short");
  Image image = Blank(width, height);
  for (int y = 0; y < height; ++y) {
    // Row starts count 16-bit words from the end of the table: with height 2 the table ends at
    // byte 12, so a stored 3 means byte 18. The start itself is not checked here, as LoadLittle
    // below returns nothing when it lies past the end.
    std::size_t at = rows_start + 2 * std::size_t{LittleAt<std::uint16_t>(
                                          bytes, 8 + 2 * static_cast<std::size_t>(y))};
    int x = 0;
    while (true) {
      const std::optional<std::uint16_t> skip = LoadLittle<std::uint16_t>(bytes, at);
      const std::optional<std::uint16_t> count = LoadLittle<std::uint16_t>(bytes, at + 2);
      if (!skip || !count) return Bad("row " + std::to_string(y) + " of the item art is cut short");
      at += 4;
      // Only the pair (0, 0) ends a row; a skip with no pixels just moves x on. Pixels after the
      // last run stay clear.
      if (*skip == 0 && *count == 0) break;
      x += *skip;
      if (x + *count > width) {
        return Bad("row " + std::to_string(y) + " of the item art runs past its width " +
                   std::to_string(width));
      }
      // Cannot wrap below zero, because both halves of the pair were read and so `at` is at most
      // the size.
      if (bytes.size() - at < 2 * std::size_t{*count}) {
        return Bad("row " + std::to_string(y) + " of the item art is cut short");
      }
      for (int i = 0; i < *count; ++i, ++x, at += 2) {
        // Bit 15 is set whatever the file stores, so a stored 0 inside a run becomes 0x8000, drawn
        // black, and not a clear pixel.
        image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] =
            static_cast<std::uint16_t>(kOpaque | (LittleAt<std::uint16_t>(bytes, at) & 0x7FFF));
      }
    }
  }
  return Parsed<Image>::Ok(std::move(image));
}

Parsed<Image> DecodeLandArt(std::string_view bytes) {
  constexpr std::size_t kPixels = 1012;
  if (bytes.size() < 2 * kPixels) return Bad("the land art is shorter than its 1012 pixels");
  Image image = Blank(kLandSide, kLandSide);
  std::size_t at = 0;
  for (int y = 0; y < kLandSide; ++y) {
    // Half the row's width: row 0 gives 1 (x 21 and 22), rows 21 and 22 give 22 (x 0 to 43), row
    // 43 gives 1 again. The widths add up to the 1012 pixels checked above.
    const int half = y < kLandSide / 2 ? y + 1 : kLandSide - y;
    for (int x = kLandSide / 2 - half; x < kLandSide / 2 + half; ++x, at += 2) {
      image.pixels[static_cast<std::size_t>(y) * std::size_t{kLandSide} +
                   static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>(kOpaque | (LittleAt<std::uint16_t>(bytes, at) & 0x7FFF));
    }
  }
  return Parsed<Image>::Ok(std::move(image));
}

Parsed<Image> DecodeGump(std::string_view bytes, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide) {
    return Bad("the gump's size " + SizeText(width, height) + " is not one the client draws");
  }
  const std::size_t table = 4 * static_cast<std::size_t>(height);
  if (bytes.size() < table) return Bad("the gump's row table is cut short");
  Image image = Blank(width, height);
  for (int y = 0; y < height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const std::size_t start = 4 * std::size_t{LittleAt<std::uint32_t>(bytes, 4 * row)};
    const std::size_t end = y + 1 < height
                                ? 4 * std::size_t{LittleAt<std::uint32_t>(bytes, 4 * (row + 1))}
                                : bytes.size();
    // Row starts must not point into the table or run backwards, since each row ends where the
    // next begins. Equal starts are allowed and leave the row clear.
    if (start < table || end < start || end > bytes.size()) {
      return Bad("row " + std::to_string(y) + " of the gump lies outside its bytes");
    }
    int x = 0;
    for (std::size_t at = start; at + 4 <= end; at += 4) {
      const auto colour = LittleAt<std::uint16_t>(bytes, at);
      const int count = LittleAt<std::uint16_t>(bytes, at + 2);
      if (x + count > width) {
        return Bad("row " + std::to_string(y) + " of the gump runs past its width " +
                   std::to_string(width));
      }
      // The test comes before the mask, so 0 alone is clear, while 0x8000 becomes opaque black.
      const std::uint16_t pixel =
          colour == 0 ? std::uint16_t{0} : static_cast<std::uint16_t>(kOpaque | (colour & 0x7FFF));
      for (int i = 0; i < count; ++i, ++x) {
        image.pixels[row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = pixel;
      }
    }
  }
  return Parsed<Image>::Ok(std::move(image));
}

}  // namespace setarmour::client
