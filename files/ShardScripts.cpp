#include "files/ShardScripts.h"

#include <new>

#include "files/ScriptFiles.h"

namespace setarmour {

ShardScripts ReadShardScripts(const std::string& folder, const std::string& skip) {
  ShardScripts scripts;
  ScriptFileList list = ListScriptFiles(folder);
  scripts.error = std::move(list.error);
  scripts.unreadable = std::move(list.unreadable);
  for (const std::string& file : list.files) {
    if (!skip.empty() && IsSameFile(file, skip)) continue;
    const ReadResult read = ReadFileBytes(file);
    if (read.error) {
      // Memory that runs out is the command's failure, not a file's.
      if (read.error->reason == kNoMemoryToRead) throw std::bad_alloc();
      scripts.unreadable.push_back(*read.error);
      continue;
    }
    scripts.names.AddScript(read.bytes, file);
    ++scripts.files;
  }
  return scripts;
}

}  // namespace setarmour
