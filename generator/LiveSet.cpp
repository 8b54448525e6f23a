#include "generator/LiveSet.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "suit/SuitView.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The server reads names without regard to letter case: Dark Plate and
// DARK PLATE name the same definitions and the same mark.
std::string SuitKeyOf(const SuitView& suit) {
  return UpperCase(ReplaceChar(Trim(suit.Edit1), ' ', '_'));
}

// How many differing lines the warning names before it says "and more".
constexpr std::size_t kNamedLines = 3;

// The lines of memo `number` that differ, as "Memo3 line 2 'new' was 'old'",
// added to `named` up to kNamedLines; returns how many differ.
std::size_t NameDifferences(int number, const LineList& old_lines, const LineList& new_lines,
                            std::vector<std::string>& named) {
  std::size_t differ = 0;
  const std::size_t lines = std::max(old_lines.size(), new_lines.size());
  for (std::size_t i = 0; i < lines; ++i) {
    const bool in_old = i < old_lines.size();
    const bool in_new = i < new_lines.size();
    if (in_old && in_new && old_lines[i] == new_lines[i]) continue;
    ++differ;
    if (named.size() == kNamedLines) continue;
    const auto quoted = [](const std::string& line) { return "'" + line + "'"; };
    named.push_back("Memo" + std::to_string(number) + " line " + std::to_string(i + 1) + " " +
                    (in_new ? quoted(new_lines[i]) : std::string("gone")) + " was " +
                    (in_old ? quoted(old_lines[i]) : std::string("not there")));
  }
  return differ;
}

}  // namespace

std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved) {
  if (CountItems(*replaced.SG1) == 0 || CountItems(*saved.SG1) == 0) return {};
  if (SuitKeyOf(replaced) != SuitKeyOf(saved)) return {};
  std::vector<std::string> named;
  std::size_t differ = 0;
  for (int memo : {3, 4}) {
    const auto index = static_cast<std::size_t>(memo - 1);
    differ +=
        NameDifferences(memo, replaced.memos[index].Lines(), saved.memos[index].Lines(), named);
  }
  if (differ == 0) return {};
  std::string lines;
  for (const std::string& line : named) lines += (lines.empty() ? "" : "; ") + line;
  if (differ > named.size()) {
    lines += "; and " + std::to_string(differ - named.size()) + " more";
  }
  return "it replaces a script of the same set with other full-set or not-full-set "
         "lines (" +
         lines +
         "): characters who wear the set complete now will have the new "
         "not-full-set lines run when it breaks, not the old ones";
}

}  // namespace setarmour
