#pragma once

// Generate: turns a suit into the text of a Sphere server script — an item
// definition per item, the link and delink functions, the game masters'
// giver stone, "[EOF]" and the compiler-info block.

#include <string>
#include <string_view>

namespace setarmour {

struct SuitState;

inline constexpr std::string_view kNoItemsStatus = "No Items Specified";
inline constexpr std::string_view kDoneStatus = "Done";

// Returns the whole script for the suit, every line ended by CR LF. Rows
// without an item write nothing before "[EOF]"; the suit is not checked for
// having items (Generate does that).
[[nodiscard]] std::string GenerateScript(const SuitState& suit);

// The Generate command: with no item rows, sets the status to
// "No Items Specified" and leaves the preview as it was, returning false;
// otherwise sets the preview to GenerateScript and the status to "Done",
// returning true.
bool Generate(SuitState& suit);

}  // namespace setarmour
