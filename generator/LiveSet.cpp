#include "generator/LiveSet.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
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

// How many times over the lines of `stored` repeat the lines of `memo`:
// a file that holds the same script k times stores each memo k times, one
// copy after another. Returns 0 for "any" (both have no lines), nothing
// when `stored` is no whole number of copies. Lines are compared where
// they stand, never copied.
std::optional<std::size_t> Copies(const MemoView& stored, const MemoView& memo) {
  MemoView::LineCursor from_stored(stored);
  MemoView::LineCursor from_memo(memo);
  std::size_t copies = 0;
  std::string_view line;
  std::string_view expected;
  while (from_stored.Next(line)) {
    if (copies == 0 || !from_memo.Next(expected)) {
      // A new copy starts.
      from_memo = MemoView::LineCursor(memo);
      if (!from_memo.Next(expected)) return std::nullopt;  // no lines to repeat
      ++copies;
    }
    if (line != expected) return std::nullopt;
  }
  // The last copy must be whole; no copy at all, only of no lines.
  if (from_memo.Next(expected)) return std::nullopt;
  return copies;
}

}  // namespace

bool ReplacesLiveSet(const SuitView& replaced, const SuitView& saved, const MemoCopies& copies) {
  if (CountItems(*replaced.SG1) == 0 || CountItems(*saved.SG1) == 0) return false;
  if (SuitKeyOf(replaced) != SuitKeyOf(saved)) return false;
  const std::optional<std::size_t>& full = copies[2];
  const std::optional<std::size_t>& broken = copies[3];
  if (!full || !broken || (*full != 0 && *broken != 0 && *full != *broken)) return true;
  const std::size_t times = std::max(*full, *broken);
  // The same lines: once, or as often as a file that holds the same script
  // several times (appended to a log) stores them, which every memo then
  // shows.
  if (times <= 1) return false;
  for (const std::size_t memo : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    const std::optional<std::size_t>& each = copies[memo];
    if (!each || (*each != 0 && *each != times)) return true;
  }
  return false;
}

std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved) {
  MemoCopies copies;
  for (std::size_t m = 0; m < copies.size(); ++m) {
    copies[m] = Copies(replaced.memos[m], saved.memos[m]);
  }
  if (!ReplacesLiveSet(replaced, saved, copies)) return {};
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
