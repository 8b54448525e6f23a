#pragma once

// Replacing the script of a set that characters may wear complete: the mark
// on such a character records that the full-set lines ran, not which ones,
// so the next break runs whatever not-full-set lines the new script holds.

#include <string>

namespace setarmour {

struct SuitView;

// Returns the warning for saving the script of `saved` over a file that
// stores `replaced`; empty when there is nothing to warn of. It warns when
// both have items, their suit names give the same definition names (the
// same mark), and their full-set lines (Memo3) or not-full-set lines
// (Memo4) differ, line by line.
//   replaced Memo3 "src.modstr += 5", saved "src.modstr += 9": a warning.
//   a file with no stored suit, or another suit's: none.
[[nodiscard]] std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved);

}  // namespace setarmour
