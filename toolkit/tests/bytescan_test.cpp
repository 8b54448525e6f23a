// The many-bytes-at-a-time search for a reader's stops against a plain
// search, wherever in its blocks a stop falls and whatever surrounds it.

#include "toolkit/ByteScan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace setarmour {
namespace {

std::size_t PlainFind(std::string_view text, std::size_t from) {
  const std::size_t found = text.find_first_of(std::string_view("\0\r\n[", 4), from);
  return found == std::string_view::npos ? text.size() : found;
}

TEST(FindLineStop, FindsEveryStopWhereverItFalls) {
  // Fillers with the bytes nearest the stops: the other control bytes up to
  // CR, which the wide test also catches, the bracket's neighbours and high
  // bytes, which it must not take for stops.
  const struct {
    const char* name;
    std::string filler;
  } fillers[] = {
      {"digits and commas", "1,22,333,"},
      {"tabs and form feeds", "\t\v\f\x01 a"},
      {"the bracket's neighbours", "Z\\]{"},
      {"high bytes", "\x80\xff\xdb\x8d\x8a"},
  };
  for (const auto& filler : fillers) {
    std::string text;
    while (text.size() < 403) text += filler.filler;
    text.resize(403);
    SCOPED_TRACE(filler.name);
    EXPECT_EQ(FindLineStop(text), text.size());
    for (const char stop : {'\0', '\r', '\n', '['}) {
      for (std::size_t at = 0; at < text.size(); ++at) {
        std::string with = text;
        with[at] = stop;
        for (const std::size_t from : {std::size_t{0}, std::size_t{1}, at, at + 1}) {
          SCOPED_TRACE("stop " + std::to_string(stop) + " at " + std::to_string(at) + " from " +
                       std::to_string(from));
          ASSERT_EQ(FindLineStop(with, from), PlainFind(with, from));
        }
      }
    }
  }
}

TEST(FindByteOtherThan, FindsTheEndOfARunWhereverItFalls) {
  for (const char run : {',', '\0', '\xff'}) {
    const std::string text(203, run);
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(run)));
    EXPECT_EQ(FindByteOtherThan(text, run), text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string with = text;
      with[at] = run == ',' ? '-' : ',';  // a neighbour of the run's byte
      for (const std::size_t from : {std::size_t{0}, at, at + 1}) {
        SCOPED_TRACE("other byte at " + std::to_string(at) + " from " + std::to_string(from));
        const std::size_t plain = with.find_first_not_of(run, from);
        ASSERT_EQ(FindByteOtherThan(with, run, from),
                  plain == std::string::npos ? with.size() : plain);
      }
    }
  }
  EXPECT_EQ(FindByteOtherThan("", ','), 0u);
  EXPECT_EQ(FindByteOtherThan(",,a", ',', 9), 3u);
}

TEST(FindLineStop, EmptyAndPastTheEnd) {
  EXPECT_EQ(FindLineStop(""), 0u);
  EXPECT_EQ(FindLineStop("ab[", 3), 3u);
  EXPECT_EQ(FindLineStop("ab[", 7), 3u);
  EXPECT_EQ(FindLineStop("ab[", 2), 2u);
}

}  // namespace
}  // namespace setarmour
