#pragma once

// Reading a shard's script folder as the server loads it: the files that
// spheretables.scp lists, in its order, and apart from them the names of
// the folder's other script files, which the server never loads; and the
// index of what the loaded files define, for pick lists and look-up.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "checks/ShardIndex.h"
#include "checks/ShardNames.h"
#include "files/SuitFile.h"

namespace setarmour {

struct ShardScripts {
  ShardNames names;
  ShardIndex index;                // of the files the server loads
  std::size_t files = 0;           // script files read that the server loads
  std::size_t unloaded_files = 0;  // script files read that it does not load
  // The spheretables.scp followed; empty when neither the folder nor its
  // parent holds one, and every script file under the folder counts as
  // loaded.
  std::string tables;
  // Every file read, loaded or not, spheretables.scp among them, in the
  // order read.
  std::vector<std::string> read;
  std::vector<FileError> unreadable;  // files and folders skipped, and listed ones not found
  std::optional<FileError> error;     // the folder itself cannot be listed
};

// Returns the names the shard's scripts define. Where `folder` or its parent
// holds spheretables.scp, it is read as the server reads it: the files and
// folders of its [RESOURCES] section, in order, each looked for as the
// server does (from the shard's folder's parent, then from the shard's
// folder, then by its name alone in the shard's folder); a file name
// without extension gets ".scp"; a folder line loads the ".scp" files of
// that folder alone, in the order of their names' bytes; a second file of
// the same name (letter case aside), in any folder, is not loaded, nor is
// a file named like spheretables.scp. spheretables.scp itself loads first.
// The other ".scp" files under the shard's folder are read for their names
// as not loaded (named from the shard's folder on, with "/"). Without
// spheretables.scp every ".scp" file under `folder` is read, in path order.
//
// `skip` names the script being checked, which is left out so that its own
// definitions do not count as defined elsewhere; where the server loads it
// is marked in `names`. Empty skips nothing. A file or subfolder that
// cannot be read, and a listed file or folder that is not found, is listed
// in `unreadable` and the rest are still read. Running out of memory throws
// std::bad_alloc.
[[nodiscard]] ShardScripts ReadShardScripts(const std::string& folder,
                                            const std::string& skip = {});

}  // namespace setarmour
