/*
 * Puts a script on a shard in two steps, so that a caller can look at the plan before anything is
 * written. PlanShardPlacement reads the table and settles paths and entry without writing;
 * PutOnShard carries out that plan, which holds the table's bytes as the proof that it still
 * applies.
 */
#include "files/ShardPlacement.h"

#include <utility>

#include "checks/ServerTables.h"
#include "files/PathSeparators.h"

namespace setarmour {

namespace {

// The folder and a path under it, with the system's separator.
std::string Joined(const std::string& folder, std::string_view path) {
  std::string joined = folder;
  if (!joined.empty() && !IsPathSeparator(joined.back())) joined += kPathSeparator;
  for (char c : path) joined += c == '/' ? kPathSeparator : c;
  return joined;
}

}  // namespace

ShardPlacement PlanShardPlacement(const std::string& folder, const std::string& script) {
  ShardPlacement plan;
  plan.folder = folder;
  plan.script = script;
  plan.target = Joined(folder, script);
  plan.tables = Joined(folder, kServerTablesName);
  ReadResult read = ReadFileBytes(plan.tables);
  if (read.error) {
    plan.error = std::move(read.error);
    return plan;
  }
  plan.tables_bytes = std::move(read.bytes);
#ifdef _WIN32
  constexpr FileNameCase kNames = FileNameCase::kIgnored;
#else
  constexpr FileNameCase kNames = FileNameCase::kExact;
#endif
  plan.entry = TablesEntryFor(plan.tables_bytes, script, kNames);
  plan.replaces = FileExists(plan.target);
  return plan;
}

PlacementResult PutOnShard(const ShardPlacement& plan, std::string_view bytes,
                           WriteCall write_call) {
  PlacementResult result;
  if (plan.error) {
    result.script_error = plan.error;
    return result;
  }
  if (plan.entry.kind == TablesEntry::Kind::kRefused) {
    result.script_error = FileError{plan.target, plan.entry.reason};
    return result;
  }
  ReadResult now = ReadFileBytes(plan.tables);
  if (now.error) {
    result.script_error = std::move(now.error);
    return result;
  }
  // The whole table is compared because entry.bytes, saved below, is a full new table worked out
  // from the old bytes.
  if (now.bytes != plan.tables_bytes) {
    result.script_error = FileError{plan.tables, std::string(kTablesChanged)};
    return result;
  }
  // The script goes first: if its save fails, the table has not gained a line for a script that is
  // not there.
  if (std::optional<FileError> error =
          SaveScriptFile(plan.target, bytes, write_call, &result.notes)) {
    result.script_error = std::move(error);
    return result;
  }
  if (plan.entry.kind != TablesEntry::Kind::kAdd) return result;
  if (std::optional<FileError> error =
          SaveScriptFile(plan.tables, plan.entry.bytes, write_call, &result.notes)) {
    result.tables_error = std::move(error);
    return result;
  }
  result.tables_written = true;
  return result;
}

}  // namespace setarmour
