#pragma once

// The server's list of script files: the [RESOURCES] section of
// spheretables.scp, read from its bytes as the server reads it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

// The name of the server's list of script files, in its script folder.
inline constexpr std::string_view kServerTablesName = "spheretables.scp";

// One line of the list: a file, or a folder when it ends in "/" or "\".
struct ResourceLine {
  std::string path;      // as written, without comment and trailing blanks
  std::size_t line = 0;  // counted from 1
  [[nodiscard]] bool IsFolder() const {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
  }
};

// Returns the lines of every [RESOURCES] section (letter case aside), in
// order. As the server reads them: lines break at CR LF, CR or LF; "//"
// starts a comment, so a line commented out is skipped; blanks at the end
// are dropped, those in front kept; an empty line is skipped; a line that
// starts with "[" (after blanks) opens the next section; "[EOF]" ends the
// file. Bad input is skipped, never refused.
//   "[RESOURCES]\nitems/\n//items/not_complete/\ncore/defs.scp // ids\n"
//   -> {"items/", 2}, {"core/defs.scp", 4}
[[nodiscard]] std::vector<ResourceLine> ReadResourceLines(std::string_view bytes);

// Returns the words for a name found only in `file` (as named from the
// shard's folder), a script the server does not load:
//   "defined only in items/not_complete/x.scp, which spheretables.scp does
//   not load"
[[nodiscard]] std::string DefinedOnlyIn(std::string_view file);

// Returns the part of `path` after its last "/" or "\": the name the
// server knows a script file by.
//   "items/not_complete/x.scp" -> "x.scp";  "items/" -> ""
[[nodiscard]] std::string_view FileTitle(std::string_view path);

}  // namespace setarmour
