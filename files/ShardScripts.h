#pragma once

// Reading a shard's script folder: the names every script file under it
// defines.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "checks/ShardNames.h"
#include "files/SuitFile.h"

namespace setarmour {

struct ShardScripts {
  ShardNames names;
  std::size_t files = 0;              // script files read
  std::vector<FileError> unreadable;  // files and folders skipped
  std::optional<FileError> error;     // the folder itself cannot be listed
};

// Returns the names defined by the ".scp" files under `folder`, read in
// path order. `skip` names the script being checked, which is left out so
// that its own definitions do not count as defined elsewhere; empty skips
// nothing. A file or subfolder that cannot be read is listed in
// `unreadable` and the rest are still read. Running out of memory throws
// std::bad_alloc.
[[nodiscard]] ShardScripts ReadShardScripts(const std::string& folder,
                                            const std::string& skip = {});

}  // namespace setarmour
