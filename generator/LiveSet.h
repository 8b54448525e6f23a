#pragma once

// Replacing the script of a set that characters may wear complete: the mark
// on such a character records that the full-set lines ran, not which ones,
// so the next break runs whatever not-full-set lines the new script holds.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace setarmour {

struct SuitView;

// Returns the warning for saving the script of `saved` over a file that
// stores `replaced`; empty when there is nothing to warn of. It warns when
// both have items, their suit names give the same definition names (the
// same mark; the server reads names in any letter case, so "Dark Plate"
// and "dark plate" are one set), and their full-set lines (Memo3) or
// not-full-set lines (Memo4) differ, line by line (ReplacesLiveSet). The
// warning names the first three lines that differ, and how many more do.
//   replaced Memo3 "src.modstr += 5", saved "src.modstr += 9": a warning
//   naming "Memo3 line 1 'src.modstr += 9' was 'src.modstr += 5'".
//   a file with no stored suit, or another suit's: none.
[[nodiscard]] std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved);

// For each memo of a replaced file, how many times over its lines repeat
// those of the saved suit's memo (a file that holds the same script
// several times stores each memo that many times): 0 when neither has
// lines, nothing when they are no whole number of copies.
using MemoCopies = std::array<std::optional<std::size_t>, 5>;

// Returns whether saving `saved` over a file that stores `replaced`, whose
// memos compared with `saved`'s as `copies` (`replaced`'s own memos are not
// looked at), replaces a live set by another: LiveSetWarning's test. A
// file that holds the same script several times over, as a log appended
// to does, replaces nothing.
[[nodiscard]] bool ReplacesLiveSet(const SuitView& replaced, const SuitView& saved,
                                   const MemoCopies& copies);

}  // namespace setarmour
