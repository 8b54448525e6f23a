#pragma once

// The compiler-info block: the suit's inputs stored after "[EOF]" in every
// generated script, and the reader that rebuilds a suit from a script's
// bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

struct SuitState;

// The 46-character line of stars above and below every section title of a
// generated script, the COMPILER INFO title included.
inline constexpr std::string_view kBanner =
    "//********************************************";

// Appends "[EOF]", the COMPILER INFO banner and the seven blocks (settings,
// items, memos 1 to 5) for `suit`, each line ended by CR LF.
void AppendCompilerInfo(const SuitState& suit, std::string& out);

// Returns the suit stored in a saved script's bytes: a fresh suit, then the
// settings, item rows and memos found by their block markers anywhere in the
// text. Lines break at CR LF, lone CR or lone LF; a NUL ends the text. Each
// item cell loses the one blank its row text put before it. A text without
// blocks gives an empty suit (empty name, category and subsection, options
// off, empty rows and memos). The preview and status stay empty. Never
// fails.
[[nodiscard]] SuitState ReadSuit(std::string_view bytes);

// Returns the number of comma fields of each stored item row text in a
// saved script's bytes, as ReadSuit finds the rows: element k for item row
// k, element 0 unused, 0 for a row the file does not store. ReadSuit keeps
// the first 11 fields of a row and drops the rest.
[[nodiscard]] std::vector<std::size_t> StoredRowFields(std::string_view bytes);

}  // namespace setarmour
