#pragma once

// The text of data/server-names.txt, built into the program.

#include <string_view>

namespace setarmour {

[[nodiscard]] std::string_view ServerNamesText();

}  // namespace setarmour
