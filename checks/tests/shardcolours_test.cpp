// The shard's colour names as the server evaluates them: numbers, names,
// ranges and weighted picks; which names give a hue, which a search finds,
// and what a Colour cell gets once a hue is chosen.

#include "checks/ShardColours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/ShardIndex.h"

namespace setarmour {
namespace {

// The values a name gives in a form a table holds: decimal spans "a-b" or
// "a", comma-separated, " at random" after random ones; "none" for nothing.
std::string Describe(const std::optional<ColourValues>& values) {
  if (!values) return "none";
  std::string text;
  // Keeps the spans in the order they are held, so the expected texts also check that they are
  // sorted and merged.
  for (const ColourValues::Span& span : values->spans) {
    if (!text.empty()) text += ",";
    text += std::to_string(span.first);
    // A span of one value has equal ends and is shown as a single number.
    if (span.last != span.first) text += "-" + std::to_string(span.last);
  }
  return values->random ? text + " at random" : text;
}

// Puts the script into a fresh index, so each test sees just its own names.
ShardIndex Index(std::string_view script) {
  ShardIndex index;
  index.AddScript(script, "hues.scp");
  return index;
}

// Names the values below may use.
constexpr std::string_view kNames =
    "[DEFNAME hues]\n"
    "color_o_gold 045e //option: 084d\n"
    "color_alias color_o_gold\n"
    "color_loop_a color_loop_b\n"
    "color_loop_b color_loop_a\n"
    "color_blues {1301 1354}\n"
    "some_number 12\n";

TEST(ShardColours, ReadsEachValueAsTheServerEvaluatesIt) {
  struct Case {
    const char* value;
    const char* gives;
  };
  // A leading 0 makes a number hexadecimal: 045e is 1118, while 1154 is decimal and 140a is
  // neither. Two entries in braces are the ends of a range in either order; more must be pairs of
  // value and weight, so three are refused. A weight of 0 drops its value: "{10 0 20 1}" leaves
  // 20. Overlapping or adjacent values merge, so 10, 11 and 12 become 10-12. If an end is itself a
  // range, its outermost values count: {1301 1354} with 5 gives 5-1354.
  const Case cases[] = {
      {"045e", "1118"},
      {"1154", "1154"},
      {"0", "0"},
      {"-1", "-1"},
      {"color_o_gold", "1118"},
      {"COLOR_O_GOLD", "1118"},
      {"color_alias", "1118"},
      {"some_number", "12"},
      {"{1301 1354}", "1301-1354 at random"},
      {"{1354 1301}", "1301-1354 at random"},
      {"{0482}", "1154"},
      {"{5 5}", "5"},
      {"{}", "0"},
      {"{1 ,  2}", "1-2 at random"},
      {"{0bf 1 {024d 024f} 1 0353 1}", "191,589-591,851 at random"},
      {"{10 1 11 1 12 1}", "10-12 at random"},
      {"{10 0 20 1}", "20"},
      {"{10 0 20 0}", "0"},
      {"{{1 3} {7 9}}", "1-9 at random"},
      {"{{1 2} 1 {2 4} 1}", "1-4 at random"},
      {"{color_o_gold 1 color_blues 1}", "1118,1301-1354 at random"},
      {"{color_blues 5}", "5-1354 at random"},
      // What the server does not read as a colour.
      {"", "none"},
      {"i_unknown", "none"},
      {"color_loop_a", "none"},
      {"{1 2", "none"},
      {"{1 2} 3", "none"},
      {"{1 2 3}", "none"},
      {"{1 {1 2} 3 1}", "none"},
      {"1.5", "none"},
      {"140a", "none"},
      {"0x10", "none"},
      {"1 + 2", "none"},
      {"0123456789a", "none"},
      {"{{{{{{{{{{{{{{{{{{1}}}}}}}}}}}}}}}}}}", "none"},
  };
  // Shared by all rows, as reading a value leaves the index alone: ReadColourValue has to resolve
  // names from it, loops included.
  const ShardIndex index = Index(kNames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Describe(ReadColourValue(c.value, index)), c.gives);
  }
}

TEST(ShardColours, TooManyEntriesInARangeAreNotRead) {
  const ShardIndex index = Index(kNames);
  std::string range = "{";
  for (int i = 0; i < 94; ++i) range += std::to_string(i + 1) + " ";
  EXPECT_EQ(Describe(ReadColourValue(range + "1}", index)), "none");  // odd: 95 entries
  // 96 entries are an even count, so here it is the size that is refused and not a missing weight.
  EXPECT_EQ(Describe(ReadColourValue(range + "1 2}", index)), "none");
  std::string pairs = "{";
  // 47 pairs are 94 entries, which are still read. All have the value 7, so the result is a single
  // number and not a random one.
  for (int i = 0; i < 47; ++i) pairs += "7 1 ";
  EXPECT_EQ(Describe(ReadColourValue(pairs + "}", index)), "7");
}

TEST(ShardColours, NamesOfRangesOfNamesAreReadInBoundedTime) {
  // Each level names the next 40 times: 40^8 reads unbounded.
  std::string script = "[DEFNAME deep]\ncolor_level_8 5\n";
  for (int level = 7; level >= 0; --level) {
    script += "color_level_" + std::to_string(level) + " {";
    for (int i = 0; i < 20; ++i) script += "color_level_" + std::to_string(level + 1) + " 1 ";
    script += "}\n";
  }
  const ShardIndex index = Index(script);
  // Level 7 names level 8 twenty times, and each gives 5, so the merged result is the plain number
  // 5.
  EXPECT_EQ(Describe(ReadColourValue("color_level_7", index)), "5");
  // Every level multiplies the reads by 20, so the reading gives up and the name counts as having
  // no value.
  EXPECT_EQ(Describe(ReadColourValue("color_level_0", index)), "none");
  const ShardColours colours(index);
  // Level 6 already means 20 times 20 reads of level 8 and still has to succeed, so the bound may
  // not be set too low.
  EXPECT_EQ(colours.ValueOf("color_level_6"), 5);
  // A name that gives no value is not kept in the table at all.
  EXPECT_EQ(colours.Find("color_level_0"), nullptr);
}

TEST(ShardColours, KeepsTheNamesStartingWithColorEachOnce) {
  const ShardIndex index = Index(
      "[DEFNAME hues]\n"
      "color_o_gold 045e\n"
      "COLOR_SNOW 1153\n"
      "colors_blue {1301 1354}\n"
      "color_gold_too 045e\n"
      "tcolor_white 07f9\n"
      "color_broken {1 2\n"
      "colo 1\n"
      "[DEFNAME later]\n"
      "color_o_gold 0482\n"
      "[ITEMDEF i_color_item]\n"
      "DEFNAME=color_item\n"
      "ID=01412\n");
  // Takes names from the [DEFNAME] sections that start with "color" in any case and have a
  // readable value. That leaves out tcolor_white, colo, the unclosed color_broken and the item's
  // color_item.
  const ShardColours colours(index);
  std::vector<std::string> got;
  for (const ShardColours::Colour& colour : colours.Colours()) {
    got.push_back(colour.name + "=" + Describe(colour.values));
  }
  // The later definition of color_o_gold counts, at the first's place.
  EXPECT_EQ(got,
            (std::vector<std::string>{"color_o_gold=1154", "COLOR_SNOW=1153",
                                      "colors_blue=1301-1354 at random", "color_gold_too=1118"}));

  struct Case {
    std::int64_t value;
    std::vector<std::string_view> names;
  };
  // color_o_gold is found under its later value 0482 and no longer under 045e. 1301 finds no name,
  // as a random range does not give one certain hue.
  const Case by_value[] = {
      {0x482, {"color_o_gold"}}, {0x45e, {"color_gold_too"}}, {1153, {"COLOR_SNOW"}}, {1301, {}}};
  for (const Case& c : by_value) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(colours.NamesOf(c.value), c.names);
  }
  // Blanks around the name and its case are ignored; the entry keeps the spelling of the script.
  ASSERT_NE(colours.Find(" COLORS_BLUE"), nullptr);
  EXPECT_EQ(colours.Find(" COLORS_BLUE")->name, "colors_blue");
  EXPECT_EQ(colours.Find("color_broken"), nullptr);
  EXPECT_EQ(colours.ValueOf("Color_Snow"), 1153);
  EXPECT_EQ(colours.ValueOf(" color_o_gold "), 0x482);
  // The name is known, but its value is random, so there is no single hue to return.
  EXPECT_EQ(colours.ValueOf("colors_blue"), std::nullopt);
  EXPECT_EQ(colours.ValueOf("tcolor_white"), std::nullopt);
  // A number is not a name, even when some name has that value.
  EXPECT_EQ(colours.ValueOf("0482"), std::nullopt);

  struct Search {
    const char* search;
    std::vector<std::string> names;
  };
  // A search matches anywhere in a name, without regard to case or outer blanks. An empty one
  // finds nothing, not everything.
  const Search searches[] = {
      {"gold", {"color_o_gold", "color_gold_too"}},
      {" SNOW ", {"COLOR_SNOW"}},
      {"colors", {"colors_blue"}},
      {"", {}},
      {"white", {}},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.search);
    std::vector<std::string> found;
    for (const ShardColours::Colour* colour : colours.Matching(s.search)) {
      found.push_back(colour->name);
    }
    EXPECT_EQ(found, s.names);
  }
}

TEST(ShardColours, AChosenHueKeepsTheCellsFormOfNumberOrName) {
  const ShardIndex index = Index(
      "[DEFNAME hues]\n"
      "color_o_silver 0482\n"
      "color_metal_silver 0482\n"
      "color_o_gold 045e\n"
      "colors_metal {1154 1160}\n");
  const ShardColours colours(index);
  struct Case {
    const char* title;
    const char* cell;
    std::int64_t value;
    const char* search;
    const char* written;
  };
  // The order of choice for a cell holding a name: a name that gives the hue and holds the search
  // text, then the cell's own name if it gives the hue, then the first name that does, then the
  // number. "o_gold" falls through to color_o_silver because color_o_gold matches the search but
  // gives 045e, not 0482. A cell name unknown to the shard still counts as a name.
  const Case cases[] = {
      {"an empty cell gets the number", "", 0x482, "silver", "0482"},
      {"a number stays a number", "045e", 0x482, "color_o_silver", "0482"},
      {"a decimal number too", "1118", 0x482, "", "0482"},
      {"a name gets the name the search holds", "color_o_gold", 0x482, "metal",
       "color_metal_silver"},
      {"else the cell's own name", "color_metal_silver", 0x482, "1154", "color_metal_silver"},
      {"else the first that gives the hue", "color_o_gold", 0x482, "", "color_o_silver"},
      {"the search holds none of the names", "color_o_gold", 0x482, "o_gold", "color_o_silver"},
      {"no name gives the hue: the number", "color_o_gold", 0x483, "", "0483"},
      {"a random name is never written", "colors_metal", 1156, "colors_metal", "0484"},
      {"a name unknown to the shard", "color_unknown", 0x45e, "", "color_o_gold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(ChosenColourText(&colours, c.cell, c.value, c.search), c.written);
  }
  // Without the shard's names, always the number.
  EXPECT_EQ(ChosenColourText(nullptr, "color_o_gold", 0x482, ""), "0482");
  // The leading 0 marks the text as hexadecimal, so that a hue written to a cell reads back as the
  // same value; without it 0482 would be the decimal 482. Negative values stay decimal.
  EXPECT_EQ(ColourNumberText(0), "00");
  EXPECT_EQ(ColourNumberText(0xBB8), "0BB8");
  EXPECT_EQ(ColourNumberText(-1), "-1");
}

}  // namespace
}  // namespace setarmour
