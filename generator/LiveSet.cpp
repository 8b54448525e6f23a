#include "generator/LiveSet.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "suit/SuitView.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

std::string SuitKeyOf(const SuitView& suit) { return ReplaceChar(Trim(suit.Edit1), ' ', '_'); }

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

std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved) {
  MemoCopies copies;
  for (std::size_t m = 0; m < copies.size(); ++m) {
    copies[m] = Copies(replaced.memos[m], saved.memos[m]);
  }
  return LiveSetWarning(replaced, saved, copies);
}

std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved,
                           const MemoCopies& copies) {
  if (CountItems(*replaced.SG1) == 0 || CountItems(*saved.SG1) == 0) return {};
  if (SuitKeyOf(replaced) != SuitKeyOf(saved)) return {};
  const std::optional<std::size_t>& full = copies[2];
  const std::optional<std::size_t>& broken = copies[3];
  if (full && broken && (*full == 0 || *broken == 0 || *full == *broken)) {
    const std::size_t times = std::max(*full, *broken);
    // The same lines: once, or as often as a file that holds the same
    // script several times (appended to a log) stores them, which every
    // memo then shows.
    bool same_script = true;
    for (const std::size_t memo : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
      if (times <= 1) break;
      const std::optional<std::size_t>& each = copies[memo];
      if (!each || (*each != 0 && *each != times)) same_script = false;
    }
    if (same_script) return {};
  }
  return "it replaces a script of the same set with other full-set or not-full-set "
         "lines: characters who wear the set complete now will have the new "
         "not-full-set lines run when it breaks, not the old ones";
}

}  // namespace setarmour
