/*
 * Rewrites a list of script files in one pass over its lines, making relative entries full names
 * and dropping one replaced file. RewrittenTables gathers the new lines in a vector and remembers
 * the spot after the latest entry of a [RESOURCES] section; the added names go in at that spot
 * once the whole list has been read, and the lines are joined into text last. What a folder holds
 * comes from the caller's files_of.
 */
#include "prove/ScriptTables.h"

#include "prove/ScriptText.h"

namespace setarmour {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "/x", "\x" and "C:x" name a place of their own.
bool IsAbsolute(std::string_view path) {
  return (!path.empty() && IsSeparator(path.front())) || (path.size() >= 2 && path[1] == ':');
}

// The file name at the end of a path.
std::string_view FileName(std::string_view path) {
  std::size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1])) --at;
  return path.substr(at);
}

// A name without a dot is also tried with ".scp" behind it, which is the + 4: "suit" (4) names
// "suit.scp" (8). A name with a dot has to match whole.
bool NamesFile(std::string_view name, std::string_view replaced) {
  if (EqualsNoCase(name, replaced)) return true;
  return name.find('.') == std::string_view::npos && replaced.size() == name.size() + 4 &&
         StartsWithNoCase(replaced, name) && EqualsNoCase(replaced.substr(name.size()), ".scp");
}

// The section a head line opens; empty for any other line.
std::string_view SectionOf(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() != '[') return {};
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return {};
  return TrimBlanks(text.substr(1, close - 1));
}

}  // namespace

RewrittenList RewrittenTables(std::string_view tables, std::string_view scripts,
                              std::string_view replaced, const FolderFiles& files_of,
                              const std::vector<std::string>& added) {
  RewrittenList list;
  std::vector<std::string> lines;
  bool in_resources = false;
  // Where the added entries go: after the last entry of the last
  // [RESOURCES] section.
  std::size_t insert_at = std::string::npos;
  for (std::string_view line : ScriptLines(tables)) {
    if (const std::string_view section = SectionOf(line); !section.empty()) {
      in_resources = EqualsNoCase(section, "RESOURCES");
      lines.emplace_back(line);
      // A section without entries takes the added files right below its head.
      if (in_resources) insert_at = lines.size();
      continue;
    }
    const std::size_t comment = line.find("//");
    const std::string_view path =
        TrimBlanks(comment == std::string_view::npos ? line : line.substr(0, comment));
    // Blank and comment lines don't move insert_at, so added files go above comments that trail
    // the last entry.
    if (!in_resources || path.empty()) {
      lines.emplace_back(line);
      continue;
    }
    const std::string full =
        IsAbsolute(path) ? std::string(path) : std::string(scripts) + std::string(path);
    const std::string rest =
        comment == std::string_view::npos ? std::string() : " " + std::string(line.substr(comment));
    if (IsSeparator(path.back())) {
      const std::vector<std::string> files = files_of(full);
      bool holds = false;
      for (const std::string& file : files) holds = holds || NamesFile(file, replaced);
      // Only a folder that holds the replaced file is spelled out file by file; any other stays
      // one entry with its comment.
      if (!holds) {
        lines.push_back(full + rest);
      } else {
        for (const std::string& file : files) {
          if (NamesFile(file, replaced)) {
            list.left_out.push_back(full + file);
          } else {
            lines.push_back(full + file);
          }
        }
      }
    } else if (NamesFile(FileName(path), replaced)) {
      list.left_out.push_back(full);
    } else {
      lines.push_back(full + rest);
    }
    // Moves on even when the entry was left out, because its place in the list still counts.
    insert_at = lines.size();
  }
  // Still npos only when no [RESOURCES] head was seen.
  if (insert_at == std::string::npos) {
    lines.emplace_back("[RESOURCES]");
    insert_at = lines.size();
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), added.begin(), added.end());
  for (const std::string& line : lines) list.text += line + "\n";
  return list;
}

}  // namespace setarmour
