#pragma once

// Generate: turns a suit into the text of a Sphere server script — an item
// definition per item, the link and delink functions, the game masters'
// giver stone, "[EOF]" and the compiler-info block.

#include <string>
#include <string_view>

namespace setarmour {

struct SuitState;
struct SuitView;
class ChunkedWriter;

inline constexpr std::string_view kNoItemsStatus = "No Items Specified";
inline constexpr std::string_view kDoneStatus = "Done";

// Writes the script for the suit, every line ended by CR LF, as it is made:
// to a sink, in pieces, so that only one piece is held at a time. Rows
// without an item write nothing before "[EOF]"; the suit is not checked for
// having items (Generate does that). Flushes `out` at the end.
void WriteScript(const SuitView& suit, ChunkedWriter& out);

// Returns the whole script for the suit, as WriteScript writes it.
[[nodiscard]] std::string GenerateScript(const SuitView& suit);
[[nodiscard]] std::string GenerateScript(const SuitState& suit);

// The Generate command: with no item rows, sets the status to
// "No Items Specified" and leaves the preview as it was, returning false;
// otherwise sets the preview to GenerateScript and the status to "Done",
// returning true.
bool Generate(SuitState& suit);

}  // namespace setarmour
