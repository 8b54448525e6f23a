#pragma once

// The server's list of script files (spheretables.scp) as a proof rewrites
// it: every entry of the shard's list made to name the shard's own file or
// folder wherever the scratch folder is, the file that the suit's new script
// replaces left out, and the proof's own files added last.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

// The names of the script files (".scp") in the folder `folder`, in the
// order the server reads them (by name, byte for byte).
using FolderFiles = std::function<std::vector<std::string>(std::string_view folder)>;

struct RewrittenList {
  std::string text;                   // the new list, lines ended by LF
  std::vector<std::string> left_out;  // the shard's files left out, as named in the new list
};

// The list `tables` of a shard whose scripts are in `scripts` (a folder
// name that ends with a separator), rewritten for a proof. In the
// [RESOURCES] sections a relative entry is made to start with `scripts`.
// A file entry named `replaced` (compared without case; ".scp" assumed
// when the entry has no extension) is left out; a folder entry that holds
// such a file is replaced by its other files, one entry each, in the
// server's order, so that the server never takes the shard's file for the
// new one of the same name. `added` are appended at the end of the last
// [RESOURCES] section (a section is added when there is none). Every other
// line is kept as it is.
[[nodiscard]] RewrittenList RewrittenTables(std::string_view tables, std::string_view scripts,
                                            std::string_view replaced, const FolderFiles& files_of,
                                            const std::vector<std::string>& added);

}  // namespace setarmour
