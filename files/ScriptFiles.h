#pragma once

// Finding a shard's script files: the folder a script belongs to and every
// script file under it.

#include <optional>
#include <string>
#include <vector>

#include "files/SuitFile.h"

namespace setarmour {

struct ScriptFileList {
  // The ".scp" files (extension in any letter case), sorted by path.
  std::vector<std::string> files;
  // Folders below the top that could not be listed; they are skipped.
  std::vector<FileError> unreadable;
  // Set when the folder itself is missing, no folder or cannot be listed.
  std::optional<FileError> error;
};

// Returns the script files under `folder` and all its subfolders. Links to
// folders are followed only where they lead to a folder within `folder`
// (the shard's own layout), and once: a folder reached again is not listed
// twice. A link that leads out of `folder` is skipped and listed in
// `unreadable` as "a link to a folder outside FOLDER".
[[nodiscard]] ScriptFileList ListScriptFiles(const std::string& folder);

// Returns the shard's script folder of the script `file`: the nearest
// folder, starting with the file's own, that holds "spheretables.scp" (the
// server's list of script files; its name in any letter case), or empty
// when none does or a folder cannot be read. Memory that runs out throws
// std::bad_alloc.
[[nodiscard]] std::string FindScriptFolder(const std::string& file);

// Returns true when the folder `folder` holds a file (or a link to one)
// named "spheretables.scp" in any letter case; false when it does not or
// cannot be listed. Memory that runs out throws std::bad_alloc. On the
// system's own listing calls: the standard library's directory iterator
// ends the program when memory runs out inside it.
[[nodiscard]] bool HoldsServerTable(const std::string& folder);

// Returns the folder that holds `folder`, as an absolute path; empty when
// there is none (a root) or the current folder is not known.
[[nodiscard]] std::string ParentFolder(const std::string& folder);

// Returns true when both paths name one existing file.
[[nodiscard]] bool IsSameFile(const std::string& a, const std::string& b);

// The server's settings file of a shard: "sphere.ini" in the script
// folder's parent (where the server runs) or in the folder itself, the
// parent's first.
struct ServerSettingsFile {
  std::string path;   // empty: none found
  std::string bytes;  // its bytes, when found and read
};

// Returns the shard's sphere.ini beside or in `script_folder`; a file that
// cannot be read counts as none. Memory that runs out throws
// std::bad_alloc.
[[nodiscard]] ServerSettingsFile ReadServerSettings(const std::string& script_folder);

}  // namespace setarmour
