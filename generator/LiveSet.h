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
// same mark), and their full-set lines (Memo3) or not-full-set lines
// (Memo4) differ, line by line.
//   replaced Memo3 "src.str += 5", saved "src.str += 9": a warning.
//   a file with no stored suit, or another suit's: none.
[[nodiscard]] std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved);

// For each memo of a replaced file, how many times over its lines repeat
// those of the saved suit's memo (a file that holds the same script
// several times stores each memo that many times): 0 when neither has
// lines, nothing when they are no whole number of copies.
using MemoCopies = std::array<std::optional<std::size_t>, 5>;

// LiveSetWarning with the memos already compared as the replaced file was
// read (`copies`): `replaced`'s memos are not looked at.
[[nodiscard]] std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved,
                                         const MemoCopies& copies);

}  // namespace setarmour
