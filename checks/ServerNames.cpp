#include "checks/ServerNames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "checks/ServerNamesData.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

struct Names {
  std::unordered_set<std::string> keywords;  // upper-cased
  std::vector<std::string> keyword_list;     // the same, for spelling help
  std::vector<std::string> item_events;      // the server's spelling
};

// The data file's sections: "[keywords]", "[item events]"; "#" comments.
Names ReadNames(std::string_view text) {
  Names names;
  enum class Section { kNone, kKeywords, kItemEvents } section = Section::kNone;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line == "[keywords]") {
      section = Section::kKeywords;
    } else if (line == "[item events]") {
      section = Section::kItemEvents;
    } else if (section == Section::kKeywords) {
      names.keywords.emplace(line);
      names.keyword_list.emplace_back(line);
    } else if (section == Section::kItemEvents) {
      names.item_events.emplace_back(line);
    }
  }
  return names;
}

const Names& TheNames() {
  static const Names names = ReadNames(ServerNamesText());
  return names;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The number of letters to change, add or remove to make `a` into `b`,
// letter case aside; stops counting past `most`.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t most) {
  const std::size_t longer = std::max(a.size(), b.size());
  if (longer - std::min(a.size(), b.size()) > most) return most + 1;
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t best = row[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = Upper(a[i - 1]) == Upper(b[j - 1]);
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    if (best > most) return most + 1;
  }
  return row[b.size()];
}

// The entry of `candidates` nearest to `name` by at most two letters, the
// first of equals; empty when none is that near.
std::string_view Nearest(std::string_view name, const std::vector<std::string>& candidates) {
  constexpr std::size_t kMost = 2;
  // Short names are near too many others to suggest one.
  if (name.size() < 4) return {};
  std::string_view best;
  std::size_t best_distance = kMost + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = Distance(name, candidate, kMost);
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace

bool IsServerKeyword(std::string_view name) {
  if (name.empty()) return false;
  return TheNames().keywords.count(UpperCase(name)) > 0;
}

bool TakesAnyName(std::string_view name) {
  // The server reads these by their first word and takes any name after
  // the ".": variables, tags, definitions and lists.
  static constexpr std::array<std::string_view, 16> kPrefixes = {
      "TAG",  "TAG0",  "CTAG", "CTAG0",   "VAR",      "VAR0", "LOCAL", "DEF",
      "DEF0", "FLOAT", "LIST", "ISEVENT", "ISTEVENT", "DB",   "LDB",   "MDB"};
  const std::string upper = UpperCase(name);
  return std::find(kPrefixes.begin(), kPrefixes.end(), upper) != kPrefixes.end();
}

std::string_view ItemEvent(std::string_view event) {
  const std::string upper = UpperCase(event);
  for (const std::string& known : TheNames().item_events) {
    if (UpperCase(known) == upper) return known;
  }
  return {};
}

std::string_view NearestItemEvent(std::string_view event) {
  if (!ItemEvent(event).empty()) return {};
  return Nearest(event, TheNames().item_events);
}

std::string_view NearestServerKeyword(std::string_view name) {
  if (IsServerKeyword(name)) return {};
  return Nearest(name, TheNames().keyword_list);
}

const std::vector<std::string>& ServerKeywords() { return TheNames().keyword_list; }

const std::vector<std::string>& ItemEvents() { return TheNames().item_events; }

}  // namespace setarmour
