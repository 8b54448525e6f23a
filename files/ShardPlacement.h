#pragma once

// Putting a script on the shard: the script saved into the shard's script
// folder and, where no line loads it yet, its line added to
// spheretables.scp; both saved as every script is (SaveScriptFile).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/TablesEntry.h"
#include "files/SuitFile.h"

namespace setarmour {

// What putting a script on the shard would write, worked out before
// anything is written.
struct ShardPlacement {
  std::string folder;        // the shard's script folder
  std::string script;        // the script named from the folder, with "/"
  std::string target;        // the script's file, named as the system joins it
  std::string tables;        // the folder's spheretables.scp
  std::string tables_bytes;  // its bytes as read
  TablesEntry entry;         // its line for the script
  bool replaces = false;     // a file is at `target` already
  // The table cannot be read (nothing is to be written).
  std::optional<FileError> error;
};

// Returns what putting `script` (named from the shard's script folder
// `folder`, with "/") on the shard would write: the table's line as
// TablesEntryFor finds or adds it, and whether a file is there already.
// A folder without spheretables.scp, or one that cannot be read, is
// `error`.
[[nodiscard]] ShardPlacement PlanShardPlacement(const std::string& folder,
                                                const std::string& script);

// What putting it on the shard wrote.
struct PlacementResult {
  // Nothing was written: the script's save failed, or the plan is refused,
  // or the table changed since it was read.
  std::optional<FileError> script_error;
  // The script was saved, but the table's save failed: the table is as it
  // was.
  std::optional<FileError> tables_error;
  bool tables_written = false;  // the line was added to the table
  // Hidden files of earlier saves that could not be removed.
  std::vector<FileError> notes;
};

// Saves `bytes` as the plan's script, then, where the plan adds a line,
// the table with the line, each through SaveScriptFile with `write_call`.
// The table is read again first: when it changed since the plan, nothing
// is written. A refused plan writes nothing.
[[nodiscard]] PlacementResult PutOnShard(const ShardPlacement& plan, std::string_view bytes,
                                         WriteCall write_call = nullptr);

// The reason when spheretables.scp changed between the plan and the save.
inline constexpr std::string_view kTablesChanged =
    "changed since its line was shown: nothing is written, so that no other program's change is "
    "lost; put the script on the shard again";

}  // namespace setarmour
