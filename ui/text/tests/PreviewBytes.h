#pragma once

// What Save writes for a preview, for the tests to compare with.

#include <string>
#include <string_view>

namespace setarmour::testing_support {

// Returns the script bytes of preview bytes whose lines break at "\n": each
// "\n" becomes CR LF, everything else stays. PreviewBytes of what
// PreviewText shows gives back bytes whose breaks are all CR LF.
[[nodiscard]] inline std::string PreviewBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

}  // namespace setarmour::testing_support
