/*
 * Turns the text of a colour's [DEFNAME] value into the spans of numbers it can give, and answers
 * look-ups by name, by value and by search. ValueReader walks the text recursively: Read sends a
 * braced text to ReadRange and a name to ReadName, and both come back to Read, carrying a depth
 * count and sharing one budget of reads. The ShardColours constructor runs that reader over the
 * index and fills a list with two maps of positions into it. ChosenColourText uses the map by
 * value to turn a picked value back into cell text.
 */
#include "checks/ShardColours.h"

#include <algorithm>

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "checks/ShardIndex.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The server reads at most 95 entries of a range.
constexpr std::size_t kMostEntries = 95;
// How deep ranges nest and names lead to other names.
constexpr int kMostSteps = 16;
// How many values one colour may read, names followed each time: ranges
// of names whose values are ranges of names would otherwise take
// exponential time.
constexpr int kMostReads = 4096;

// The cast keeps bytes of 128 and above, negative where char is signed, from counting as blanks,
// so they stay part of a name.
bool IsPart(char c) { return c == ',' || static_cast<unsigned char>(c) <= ' '; }

// The position after the "}" that closes the "{" at `open`; npos when none
// does.
std::size_t Closing(std::string_view text, std::size_t open) {
  // Counting depth passes over inner braces: for "{1 {2 3}} 4" and open 0 the result is 9, just
  // after the outer brace.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

// Sorts the spans and joins those that touch.
void Join(ColourValues& values) {
  std::sort(values.spans.begin(), values.spans.end(),
            [](const ColourValues::Span& a, const ColourValues::Span& b) {
              return a.first < b.first || (a.first == b.first && a.last < b.last);
            });
  std::vector<ColourValues::Span> joined;
  for (const ColourValues::Span& span : values.spans) {
    // In sorted order a span can only meet the last one joined. The + 1 joins neighbours as well
    // as overlaps, so 1-2 and 3-5 become 1-5; max keeps the longer end when a span lies inside the
    // one before.
    if (!joined.empty() && span.first <= joined.back().last + 1) {
      joined.back().last = std::max(joined.back().last, span.last);
    } else {
      joined.push_back(span);
    }
  }
  values.spans = std::move(joined);
  // Anything but one span of one value means a pick among several. The flag is raised here but not
  // cleared: "{5 1 5 2}" joins to 5-5 and stays not random, while "{1 1 2 1}" joins to 1-2 and
  // becomes random.
  if (values.spans.size() != 1 || values.spans[0].first != values.spans[0].last) {
    values.random = true;
  }
}

// Evaluates colour text against an index, which must outlive the reader. A part that cannot be
// read makes the whole colour nullopt; no partial result comes back.
class ValueReader {
 public:
  explicit ValueReader(const ShardIndex& index) : index_(index) {}

  // The values a colour gives, read anew.
  std::optional<ColourValues> ReadColour(std::string_view text) {
    // Each colour gets the full budget, so a costly one does not use up the reads of those after
    // it.
    reads_left_ = kMostReads;
    return Read(text, 0);
  }

 private:
  // One value: a braced range, a number or a name.
  std::optional<ColourValues> Read(std::string_view text, int steps) {
    text = TrimScriptText(text);
    // Depth 16 still reads and depth 17 does not, so names that lead round in a circle end here.
    // The budget bounds breadth, which the depth limit leaves open.
    if (text.empty() || steps > kMostSteps || reads_left_ <= 0) return std::nullopt;
    --reads_left_;
    if (text.front() == '{') {
      const std::size_t end = Closing(text, 0);
      // npos differs from the size too, so this refuses an unclosed range as well as text after
      // its brace. For "{a b}" end is 5, and substr(1, 3) leaves "a b".
      if (end != text.size()) return std::nullopt;
      return ReadRange(text.substr(1, end - 2), steps + 1);
    }
    const ServerNumber number = ReadServerNumber(text);
    if (number.kind == ServerNumber::Kind::kName) return ReadName(text, steps + 1);
    const bool whole =
        (number.kind == ServerNumber::Kind::kHex || number.kind == ServerNumber::Kind::kDecimal) &&
        number.rest.empty() && number.points == 0 && !number.too_large;
    if (!whole) return std::nullopt;
    return ColourValues{{{number.value, number.value}}, false};
  }

  std::optional<ColourValues> ReadName(std::string_view name, int steps) {
    // The last definition counts.
    const ShardIndex::Entry* last = nullptr;
    // Find lists definitions of every kind in the order read; an item or function of the same name
    // is passed over.
    for (const ShardIndex::Definition& definition : index_.Find(name)) {
      if (definition.kind == ShardIndex::kDefName) last = &index_.Entries()[definition.index];
    }
    if (last == nullptr) return std::nullopt;
    return Read(last->value, steps);
  }

  // The entries between a range's braces.
  std::optional<ColourValues> ReadRange(std::string_view inside, int steps) {
    std::vector<std::string_view> entries;
    std::size_t at = 0;
    while (true) {
      while (at < inside.size() && IsPart(inside[at])) ++at;
      if (at == inside.size()) break;
      std::size_t end = at;
      // A braced entry is taken whole, with the blanks and commas inside it; they are split when
      // Read opens that entry in turn.
      if (inside[at] == '{') {
        end = Closing(inside, at);
        if (end == std::string_view::npos) return std::nullopt;
      } else {
        while (end < inside.size() && !IsPart(inside[end])) ++end;
      }
      // 95 entries pass this test, but an odd count over 2 is refused below, so the longest list
      // that gives a colour has 94 entries, or 47 pairs.
      if (entries.size() == kMostEntries) return std::nullopt;
      entries.push_back(inside.substr(at, end - at));
      at = end;
    }
    if (entries.empty()) return ColourValues{{{0, 0}}, false};
    // The depth is passed on as it is, since Read counted this brace already.
    if (entries.size() == 1) return Read(entries[0], steps);
    if (entries.size() == 2) return Between(entries[0], entries[1], steps);
    if (entries.size() % 2 == 1) return std::nullopt;
    ColourValues picked;
    for (std::size_t i = 0; i < entries.size(); i += 2) {
      // Both halves of a pair are read before the weight is judged, so an unreadable value refuses
      // the range even when its weight is 0. With both readable, "{5 1 9 0}" leaves just 5.
      const std::optional<ColourValues> value = Read(entries[i], steps);
      const std::optional<ColourValues> weight = Read(entries[i + 1], steps);
      if (!value || !weight || !weight->Single()) return std::nullopt;
      if (*weight->Single() <= 0) continue;
      picked.spans.insert(picked.spans.end(), value->spans.begin(), value->spans.end());
      picked.random = picked.random || value->random;
    }
    if (picked.spans.empty()) return ColourValues{{{0, 0}}, false};
    Join(picked);
    return picked;
  }

  // "{a b}": every value from the lower bound to the higher.
  std::optional<ColourValues> Between(std::string_view a, std::string_view b, int steps) {
    const std::optional<ColourValues> low = Read(a, steps);
    const std::optional<ColourValues> high = Read(b, steps);
    if (!low || !high) return std::nullopt;
    ColourValues values;
    values.random = low->random || high->random;
    values.spans = low->spans;
    values.spans.insert(values.spans.end(), high->spans.begin(), high->spans.end());
    // The result runs from the lowest first to the highest last of both bounds, so their order
    // does not matter: "{5 2}" gives 2-5 and "{{1 3} 7}" gives 1-7. Equal bounds, as in "{4 4}",
    // give one value that is not random.
    std::int64_t first = values.spans.front().first;
    std::int64_t last = values.spans.front().last;
    for (const ColourValues::Span& span : values.spans) {
      first = std::min(first, span.first);
      last = std::max(last, span.last);
    }
    values.spans = {{first, last}};
    Join(values);
    return values;
  }

  const ShardIndex& index_;
  int reads_left_ = kMostReads;
};

bool StartsWithColour(std::string_view name) {
  return name.size() >= 5 && EqualsUpper(name.substr(0, 5), "COLOR");
}

}  // namespace

bool ColourValues::Gives(std::int64_t value) const {
  return std::any_of(spans.begin(), spans.end(), [value](const Span& span) {
    return span.first <= value && value <= span.last;
  });
}

std::optional<std::int64_t> ColourValues::Single() const {
  // ReadRange asks this of weights as well, so a weight that can vary refuses its range.
  if (random || spans.size() != 1 || spans[0].first != spans[0].last) return std::nullopt;
  return spans[0].first;
}

std::optional<ColourValues> ReadColourValue(std::string_view value, const ShardIndex& index) {
  return ValueReader(index).ReadColour(value);
}

ShardColours::ShardColours(const ShardIndex& index) {
  ValueReader reader(index);
  for (const ShardIndex::Entry& entry : index.Entries()) {
    if (entry.kind != ShardIndex::kDefName || !StartsWithColour(entry.name)) continue;
    std::string upper = UpperCase(entry.name);
    // A name defined several times keeps the spelling and position of its first definition, while
    // its value comes from the last.
    if (by_name_.count(upper) != 0) continue;
    // The name read as a Colour reads it: its last definition counts.
    std::optional<ColourValues> values = reader.ReadColour(entry.name);
    if (!values) continue;
    // Both maps store colours_.size() before the push, which is the position the new colour then
    // gets. The values are moved last because Single must still read them.
    by_name_.emplace(std::move(upper), colours_.size());
    if (const std::optional<std::int64_t> single = values->Single()) {
      by_value_[*single].push_back(colours_.size());
    }
    colours_.push_back({entry.name, std::move(*values)});
  }
}

// The views point into colours_, so they hold only as long as this object does.
std::vector<std::string_view> ShardColours::NamesOf(std::int64_t value) const {
  std::vector<std::string_view> names;
  const auto found = by_value_.find(value);
  if (found == by_value_.end()) return names;
  for (const std::size_t i : found->second) names.emplace_back(colours_[i].name);
  return names;
}

const ShardColours::Colour* ShardColours::Find(std::string_view name) const {
  const auto found = by_name_.find(UpperCase(TrimScriptText(name)));
  return found == by_name_.end() ? nullptr : &colours_[found->second];
}

std::optional<std::int64_t> ShardColours::ValueOf(std::string_view name) const {
  const Colour* colour = Find(name);
  return colour == nullptr ? std::nullopt : colour->values.Single();
}

std::vector<const ShardColours::Colour*> ShardColours::Matching(std::string_view search) const {
  std::vector<const Colour*> found;
  const std::string upper = UpperCase(TrimScriptText(search));
  // Every string contains the empty one, so without this test an empty search would match all
  // colours.
  if (upper.empty()) return found;
  for (const Colour& colour : colours_) {
    if (UpperCase(colour.name).find(upper) != std::string::npos) found.push_back(&colour);
  }
  return found;
}

std::string ColourNumberText(std::int64_t value) {
  if (value < 0) return std::to_string(value);
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // Digits come from the low end: 1154 gives 2, 8, then 4, and so "0482". The digits.empty() test
  // makes 0 run once and give "00".
  for (std::int64_t rest = value; rest > 0 || digits.empty(); rest /= 16) {
    digits.insert(digits.begin(), kDigits[rest % 16]);
  }
  return "0" + digits;
}

std::string ChosenColourText(const ShardColours* colours, std::string_view cell, std::int64_t value,
                             std::string_view search) {
  const std::string_view held = TrimScriptText(cell);
  const bool holds_name = !held.empty() && ReadServerNumber(held).kind == ServerNumber::Kind::kName;
  if (colours == nullptr || !holds_name) return ColourNumberText(value);
  const std::vector<std::string_view> names = colours->NamesOf(value);
  if (names.empty()) return ColourNumberText(value);
  const std::string wanted = UpperCase(TrimScriptText(search));
  if (!wanted.empty()) {
    for (const std::string_view name : names) {
      if (UpperCase(name).find(wanted) != std::string::npos) return std::string(name);
    }
  }
  // A held name that gives the value already is kept, in the shard's spelling, instead of being
  // swapped for another name of the same value.
  for (const std::string_view name : names) {
    if (UpperCase(name) == UpperCase(held)) return std::string(name);
  }
  return std::string(names.front());
}

}  // namespace setarmour
