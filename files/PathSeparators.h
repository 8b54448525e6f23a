#pragma once

// The separators of a path on this system: Windows takes both slashes and
// writes a backslash; POSIX systems have the slash alone.

namespace setarmour {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Returns whether `c` separates two names of a path on this system.
[[nodiscard]] constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

}  // namespace setarmour
