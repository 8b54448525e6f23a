// The hues reader and the client's way of hueing a pixel.

#include "client/Hues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/ClientBytes.h"

namespace setarmour::client {
namespace {

using testing_support::HuesBytes;
using testing_support::RampHue;

// Shifting 0x7C00 by 0, 5 or 10 bits gives red 0x7C00, green 0x03E0 and blue 0x001F in turn.
// `count` must be at least 1, because the last hue is renamed below.
std::vector<Hue> SomeHues(std::size_t count) {
  std::vector<Hue> hues;
  for (std::size_t i = 0; i < count; ++i) {
    Hue hue =
        RampHue(static_cast<std::uint16_t>(0x7C00 >> (i % 3 * 5)), "hue " + std::to_string(i + 1));
    hue.table_start = static_cast<std::uint16_t>(i);
    hue.table_end = static_cast<std::uint16_t>(i + 31);
    hues.push_back(hue);
  }
  // Twenty letters fill the name field and leave no room for a NUL.
  hues.back().name = "twenty letters name!";
  return hues;
}

TEST(Hues, ReadsWholeGroupsAndAShortLastGroup) {
  // A group holds 8 hues: 1 and 7 make one short group, 8 and 24 end on a full one, and 9 leaves a
  // single hue in the second.
  for (std::size_t count : {1U, 7U, 8U, 9U, 24U, 3000U}) {
    SCOPED_TRACE(count);
    const std::vector<Hue> hues = SomeHues(count);
    Parsed<Hues> read = ReadHues(HuesBytes(hues));
    ASSERT_TRUE(read) << read.error;
    ASSERT_EQ(read.value->Count(), count);
    // Hue numbers count from 1, so 0 finds nothing and `count` itself is still a hue.
    for (std::size_t number = 1; number <= count; ++number) {
      SCOPED_TRACE(number);
      EXPECT_EQ(read.value->Find(number), hues[number - 1]);
    }
    EXPECT_FALSE(read.value->Find(0).has_value());
    EXPECT_FALSE(read.value->Find(count + 1).has_value());
  }
}

TEST(Hues, BytesThatEndInsideAHueOrHoldNoneAreRefused) {
  // Nine hues take 800 bytes: a group of 4 + 8 * 88 = 708, then a header of 4 and one hue of 88. A
  // cut at 710 thus ends inside the second header, while 4 bytes are a whole header with no hue
  // after it.
  const std::string whole = HuesBytes(SomeHues(9));
  struct Case {
    std::size_t size;
    std::string error;
  };
  const Case cases[] = {
      {0, "hues.mul: the file holds no hue"},
      {4, "hues.mul: the file holds no hue"},
      {2, "hues.mul: 2 bytes end inside a hue (it may be truncated)"},
      {whole.size() - 1, "hues.mul: 799 bytes end inside a hue (it may be truncated)"},
      {710, "hues.mul: 710 bytes end inside a hue (it may be truncated)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Parsed<Hues> read = ReadHues(whole.substr(0, c.size));
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(Hues, APixelsRedChannelPicksTheHuesColour) {
  // Red falls while blue rises, so a colour shows its own index: colours[5] is 26 in red and 5 in
  // blue.
  Hue hue;
  for (std::size_t i = 0; i < 32; ++i)
    hue.colours[i] = static_cast<std::uint16_t>(0x0400 * (31 - i) + i);
  struct Case {
    std::uint16_t pixel;
    bool only_grey;
    std::uint16_t hued;
  };
  const Case cases[] = {
      {0x0000, false, 0x0000},                      // clear stays clear
      {0x7C00, true, 0x7C00},                       // clear, whatever its colour bits
      {kOpaque | 0x7FFF, false, kOpaque | 31},      // white: the brightest colour
      {kOpaque | 0x0000, false, kOpaque | 0x7C00},  // black: the darkest
      {kOpaque | (5 << 10), false, kOpaque | (26 << 10) | 5},
      {kOpaque | (5 << 10), true, kOpaque | (5 << 10)},  // red is no grey
      {kOpaque | (9 << 10) | (9 << 5) | 9, true, kOpaque | (22 << 10) | 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    EXPECT_EQ(HuePixel(c.pixel, hue, c.only_grey), c.hued);
  }
  Image image;
  image.width = 2;
  image.height = 1;
  image.pixels = {0, kOpaque | 0x7FFF};
  EXPECT_EQ(ApplyHue(image, hue, false).pixels, (std::vector<std::uint16_t>{0, kOpaque | 31}));
}

TEST(Hues, AColourValueNamesAHueAndWhetherOnlyGreyIsHued) {
  struct Case {
    std::uint32_t colour;
    std::uint16_t number;
    bool only_grey;
  };
  // Bit 0x8000 asks for grey pixels only and the low 14 bits are the number. Bit 0x4000 is
  // dropped, so 0x4482 gives 0x0482.
  const Case cases[] = {{0, 0, false},           {0x0482, 0x0482, false}, {0x8482, 0x0482, true},
                        {0x4482, 0x0482, false}, {0x3FFF, 0x3FFF, false}, {0xFFFF, 0x3FFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(ChooseHue(c.colour).number, c.number);
    EXPECT_EQ(ChooseHue(c.colour).only_grey, c.only_grey);
  }
}

TEST(Hues, TheDrawnColourSpreadsEachChannel) {
  // Without the opaque bit the result is 0 whatever the colour. Five bits become eight by
  // repeating their top bits: 16 gives 128 + 4 = 0x84, and 31 gives 0xFF.
  EXPECT_EQ(ToArgb(0), 0U);
  EXPECT_EQ(ToArgb(0x7FFF), 0U);
  EXPECT_EQ(ToArgb(kOpaque | 0x7FFF), 0xFFFFFFFFU);
  EXPECT_EQ(ToArgb(kOpaque), 0xFF000000U);
  EXPECT_EQ(ToArgb(kOpaque | 0x7C00), 0xFFFF0000U);
  EXPECT_EQ(ToArgb(kOpaque | (16 << 5)), 0xFF008400U);
}

}  // namespace
}  // namespace setarmour::client
