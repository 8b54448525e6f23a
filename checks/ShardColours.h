#pragma once

// The shard's colour names: the [DEFNAME] entries whose name starts with
// "color" (the pack names its ore, wood and hide colours so: "color_o_gold
// 045e"), each read as the server evaluates it where a Colour holds it:
// - a number: hex after a leading 0, else decimal;
// - another defined name, followed through a few steps;
// - "{a b}": a value from a to b, at random each time;
// - "{v1 w1 v2 w2 ...}": one of the values, at random by weight (a weight
//   of 0 or less is never picked);
// - "{v}": v. A value or a bound may itself be braced; blanks or commas
//   part them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace setarmour {

class ShardIndex;

// The colour values a name gives: every value from `first` to `last` of
// each span.
struct ColourValues {
  struct Span {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };
  std::vector<Span> spans;
  // True when the server picks one of the values each time the name is
  // read, false when it always gives the one value.
  bool random = false;

  // Returns true when `value` is one the name may give.
  [[nodiscard]] bool Gives(std::int64_t value) const;
  // Returns the one value of a name that is not random; nothing otherwise.
  [[nodiscard]] std::optional<std::int64_t> Single() const;
};

// Returns what `value`, a [DEFNAME] entry's value, gives, names looked up
// among the [DEFNAME] entries of `index` (the last definition of a name
// counts, as the server keeps it). Nothing for a value the server does not
// read as a colour: empty, an expression, an unknown name, names or ranges
// that lead round in a circle or deeper than 16 steps, a range not closed
// by "}", text after the range, an odd number of entries over 2, more than
// 95 entries, a weight that is not one number, more than 4096 values read
// in all (names followed each time they are named). An empty range, or one whose
// weights are all 0 or less, gives 0.
[[nodiscard]] std::optional<ColourValues> ReadColourValue(std::string_view value,
                                                          const ShardIndex& index);

class ShardColours {
 public:
  struct Colour {
    std::string name;  // as the shard writes it
    ColourValues values;
  };

  // The colour names of `index` that give a colour, each once (the last
  // definition's value), in the order first read.
  explicit ShardColours(const ShardIndex& index);

  [[nodiscard]] const std::vector<Colour>& Colours() const { return colours_; }

  // Returns the names that always give `value`, in order.
  [[nodiscard]] std::vector<std::string_view> NamesOf(std::int64_t value) const;

  // Returns the colour named `name`, letter case and blanks aside, or null.
  [[nodiscard]] const Colour* Find(std::string_view name) const;

  // Returns the value the name `name` always gives, letter case aside;
  // nothing for a random name or one that is not a colour name.
  [[nodiscard]] std::optional<std::int64_t> ValueOf(std::string_view name) const;

  // Returns the colours whose name holds `search`, letter case aside, in
  // order; none for an empty search.
  [[nodiscard]] std::vector<const Colour*> Matching(std::string_view search) const;

 private:
  std::vector<Colour> colours_;
  std::unordered_map<std::string, std::size_t> by_name_;                 // by upper-cased name
  std::unordered_map<std::int64_t, std::vector<std::size_t>> by_value_;  // names not random
};

// Returns a Colour cell's text for colour `value`: "0" and its hex digits in
// capitals, which the server reads as hex ("0482"); a value below 0 in
// decimal.
[[nodiscard]] std::string ColourNumberText(std::int64_t value);

// Returns the Colour cell's text once colour `value` is chosen, the cell
// holding `cell` and the picker's search `search`. A cell that holds a
// name (with `colours`) gets a name that always gives the value: the first
// whose name holds the search, else the cell's own, else the first; the
// number when no name gives it. Any other cell gets the number. Random
// names are never written, since they do not give the value chosen.
[[nodiscard]] std::string ChosenColourText(const ShardColours* colours, std::string_view cell,
                                           std::int64_t value, std::string_view search);

}  // namespace setarmour
