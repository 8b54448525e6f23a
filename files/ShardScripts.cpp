#include "files/ShardScripts.h"

#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "checks/ServerTables.h"
#include "files/PathSeparators.h"
#include "files/ScriptFiles.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The folder and a name in it, joined as the folder walk joins them.
std::string Joined(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (IsPathSeparator(folder.back())) return folder + std::string(name);
  return folder + kPathSeparator + std::string(name);
}

bool IsAbsolute(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path.front())) return true;
#ifdef _WIN32
  return path.size() >= 2 && path[1] == ':';
#else
  return false;
#endif
}

// A file's path as a key: one separator, and on Windows, whose names ignore
// letter case, upper case.
std::string PathKey(std::string_view path) {
  std::string key;
  key.reserve(path.size());
  for (char c : path) {
    if (IsPathSeparator(c)) {
      if (!key.empty() && key.back() == '/') continue;
      key += '/';
    } else {
#ifdef _WIN32
      key += AsciiUpper(c);
#else
      key += c;
#endif
    }
  }
  return key;
}

bool StartsWithTablesName(std::string_view title) {
  constexpr std::string_view kStem = "SPHERETABLES";
  return title.size() >= kStem.size() && UpperCase(title.substr(0, kStem.size())) == kStem;
}

class LoadedReader {
 public:
  LoadedReader(ShardScripts& scripts, std::string base, const std::string& skip)
      : scripts_(scripts), base_(std::move(base)), parent_(ParentFolder(base_)), skip_(skip) {}

  void Run(std::string_view tables_bytes) {
    Load(scripts_.tables);
    for (const ResourceLine& line : ReadResourceLines(tables_bytes)) {
      if (line.IsFolder()) {
        LoadFolder(line);
      } else {
        LoadListedFile(line);
      }
    }
    ReadUnloaded();
  }

 private:
  // The places the server looks for a listed path: from its own folder
  // (the shard's folder's parent, as the server runs beside its scripts),
  // then from the shard's folder.
  std::vector<std::string> Places(std::string_view listed) const {
    // Named as the system joins folder and name.
    std::string path(listed);
    for (char& c : path) {
      if (IsPathSeparator(c)) c = kPathSeparator;
    }
    if (IsAbsolute(path)) return {path};
    std::vector<std::string> places;
    if (!parent_.empty()) places.push_back(Joined(parent_, path));
    places.push_back(Joined(base_, path));
    return places;
  }

  void LoadListedFile(const ResourceLine& line) {
    std::string path = line.path;
    if (FileTitle(path).find('.') == std::string_view::npos) path += ".scp";
    std::vector<std::string> places = Places(path);
    // Last, the file's name alone in the shard's folder.
    places.push_back(Joined(base_, FileTitle(path)));
    for (const std::string& place : places) {
      if (FileExists(place)) {
        Load(place);
        return;
      }
    }
    NotFound(line, "no such file");
  }

  void LoadFolder(const ResourceLine& line) {
    std::string folder = line.path;
    while (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    if (folder.empty()) return;
    for (const std::string& place : Places(folder)) {
      ScriptFileList list = ListScriptFiles(place);
      if (list.error) continue;
      // The folder's own files, not those of its subfolders.
      for (const std::string& file : list.files) {
        std::string_view rest = std::string_view(file).substr(place.size());
        while (!rest.empty() && IsPathSeparator(rest.front())) rest.remove_prefix(1);
        if (rest.empty() || rest.front() == '.') continue;
        bool nested = false;
        for (char c : rest) nested = nested || IsPathSeparator(c);
        if (!nested) Load(file);
      }
      return;
    }
    NotFound(line, "no such folder");
  }

  void NotFound(const ResourceLine& line, std::string_view what) {
    scripts_.unreadable.push_back({line.path, "listed in " + std::string(kServerTablesName) +
                                                  " at line " + std::to_string(line.line) +
                                                  ", but " + std::string(what)});
  }

  // One file the server loads, unless one of its name was loaded before.
  void Load(const std::string& file) {
    const std::string_view title = FileTitle(file);
    if (file != scripts_.tables && StartsWithTablesName(title)) return;
    if (!titles_.insert(UpperCase(title)).second) return;
    loaded_.insert(PathKey(file));
    if (!skip_.empty() && IsSameFile(file, skip_)) {
      scripts_.names.MarkCheckedScript();
      return;
    }
    if (const auto bytes = Read(file)) {
      scripts_.names.AddScript(*bytes, file);
      scripts_.index.AddScript(*bytes, file);
      ++scripts_.files;
    }
  }

  // Every other script file under the shard's folder, for what it would
  // define.
  void ReadUnloaded() {
    ScriptFileList list = ListScriptFiles(base_);
    for (FileError& failure : list.unreadable) scripts_.unreadable.push_back(std::move(failure));
    for (const std::string& file : list.files) {
      if (loaded_.count(PathKey(file)) != 0) continue;
      if (!skip_.empty() && IsSameFile(file, skip_)) continue;
      std::string shown(std::string_view(file).substr(base_.size()));
      while (!shown.empty() && IsPathSeparator(shown.front())) shown.erase(0, 1);
      for (char& c : shown) {
        if (IsPathSeparator(c)) c = '/';
      }
      if (const auto bytes = Read(file)) {
        scripts_.names.AddUnloadedScript(*bytes, shown);
        ++scripts_.unloaded_files;
      }
    }
  }

  std::optional<std::string> Read(const std::string& file) {
    ReadResult read = ReadFileBytes(file);
    if (read.error) {
      // Memory that runs out is the command's failure, not a file's.
      if (read.error->reason == kNoMemoryToRead) throw std::bad_alloc();
      scripts_.unreadable.push_back(*read.error);
      return std::nullopt;
    }
    scripts_.read.push_back(file);
    return std::move(read.bytes);
  }

  ShardScripts& scripts_;
  const std::string base_;
  const std::string parent_;
  const std::string& skip_;
  std::unordered_set<std::string> titles_;  // upper-cased
  std::unordered_set<std::string> loaded_;  // PathKey
};

// Every script file under `folder`, in path order.
void ReadEveryFile(ShardScripts& scripts, const std::string& folder, const std::string& skip) {
  ScriptFileList list = ListScriptFiles(folder);
  scripts.error = std::move(list.error);
  scripts.unreadable = std::move(list.unreadable);
  for (const std::string& file : list.files) {
    if (!skip.empty() && IsSameFile(file, skip)) continue;
    const ReadResult read = ReadFileBytes(file);
    if (read.error) {
      if (read.error->reason == kNoMemoryToRead) throw std::bad_alloc();
      scripts.unreadable.push_back(*read.error);
      continue;
    }
    scripts.names.AddScript(read.bytes, file);
    scripts.index.AddScript(read.bytes, file);
    scripts.read.push_back(file);
    ++scripts.files;
  }
}

}  // namespace

ShardScripts ReadShardScripts(const std::string& folder, const std::string& skip) {
  ShardScripts scripts;
  std::string base = folder;
  std::string tables = Joined(base, kServerTablesName);
  if (!FileExists(tables)) {
    base = ParentFolder(folder);
    tables = base.empty() ? std::string() : Joined(base, kServerTablesName);
    if (tables.empty() || !FileExists(tables)) {
      ReadEveryFile(scripts, folder, skip);
      return scripts;
    }
    // The folder itself must be there, as without spheretables.scp.
    if (ScriptFileList top = ListScriptFiles(folder); top.error) {
      scripts.error = std::move(top.error);
      return scripts;
    }
  }
  ReadResult bytes = ReadFileBytes(tables);
  if (bytes.error) {
    if (bytes.error->reason == kNoMemoryToRead) throw std::bad_alloc();
    scripts.unreadable.push_back(*bytes.error);
    ReadEveryFile(scripts, folder, skip);
    return scripts;
  }
  scripts.tables = tables;
  LoadedReader(scripts, base, skip).Run(bytes.bytes);
  return scripts;
}

}  // namespace setarmour
