#include "checks/TablesEntry.h"

#include <optional>
#include <vector>

#include "checks/ServerKnowledge.h"
#include "checks/ServerTables.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// One line of the table's bytes: where it starts, where its text ends and
// where the next line starts (after its line end, if any).
struct Line {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The lines as the server breaks them: at CR LF, CR or LF.
std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    Line line{pos, pos, pos};
    while (line.end < bytes.size() && bytes[line.end] != '\n' && bytes[line.end] != '\r') {
      ++line.end;
    }
    line.next = line.end;
    if (line.next < bytes.size()) {
      const bool crlf =
          bytes[line.next] == '\r' && line.next + 1 < bytes.size() && bytes[line.next + 1] == '\n';
      line.next += crlf ? 2 : 1;
    }
    pos = line.next;
    lines.push_back(line);
  }
  return lines;
}

// The line's text without its comment and the blanks around it.
std::string_view Content(std::string_view text) {
  const std::size_t comment = text.find("//");
  if (comment != std::string_view::npos) text = text.substr(0, comment);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The word inside "[...]", upper-cased.
std::string SectionName(std::string_view header) {
  std::size_t start = 1;
  while (start < header.size() && IsBlank(header[start])) ++start;
  std::size_t end = start;
  while (end < header.size() && !IsBlank(header[end]) && header[end] != ']') ++end;
  return UpperCase(header.substr(start, end - start));
}

// A path as a key: "/" for every separator, runs of them as one, upper
// case where names ignore it.
std::string PathKey(std::string_view path, FileNameCase names) {
  std::string key;
  key.reserve(path.size());
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!key.empty() && key.back() == '/') continue;
      key += '/';
    } else {
      key += names == FileNameCase::kIgnored ? AsciiUpper(c) : c;
    }
  }
  return key;
}

// The folder part of a path, without its last separator; empty at the top.
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool EndsWithScp(std::string_view title) {
  return title.size() > 4 && UpperCase(title.substr(title.size() - 4)) == ".SCP";
}

// Why `script` cannot be a line of the table, or nothing.
std::optional<std::string> NameRefusal(std::string_view script) {
  if (script.empty()) return "the script has no name";
  if (IsSeparator(script.front()) || (script.size() >= 2 && script[1] == ':')) {
    return "the script must be named from the script folder, not by a whole path";
  }
  for (char c : script) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      return "the name holds a control character or a letter outside ASCII, which "
             "spheretables.scp cannot be relied on to name: choose a name of plain letters";
    }
  }
  if (IsBlank(script.front()) || IsBlank(script.back())) {
    return "the name starts or ends with a blank, which the server drops from the line";
  }
  if (script.front() == '[')
    return "the name starts with \"[\", which the server reads as a section";
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view part = script.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      return "the name has an empty, \".\" or \"..\" part: name the script from the script "
             "folder, inside it";
    }
    start = end + 1;
  }
  if (UpperCase(FileTitle(script)).rfind("SPHERETABLES", 0) == 0) {
    return "the server never loads a file named like spheretables.scp as a script";
  }
  return std::nullopt;
}

// The line that loads `script` already, or the file line of its name that
// keeps it from loading; nothing when no line names it.
std::optional<TablesEntry> ExistingEntry(std::string_view tables, std::string_view script,
                                         FileNameCase names) {
  const std::string file_key = PathKey(script, names);
  const std::string folder_key = PathKey(FolderOf(script), names);
  const std::string title_key = UpperCase(FileTitle(script));
  for (const ResourceLine& line : ReadResourceLines(tables)) {
    if (line.IsFolder()) {
      std::string_view folder = line.path;
      while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
      if (!folder.empty() && !folder_key.empty() && PathKey(Trim(folder), names) == folder_key) {
        return TablesEntry{TablesEntry::Kind::kListed, line.path, line.line, {}, {}};
      }
      continue;
    }
    std::string listed = Trim(line.path);
    if (FileTitle(listed).find('.') == std::string_view::npos) listed += ".scp";
    if (UpperCase(FileTitle(listed)) != title_key) continue;
    if (PathKey(listed, names) == file_key) {
      return TablesEntry{TablesEntry::Kind::kListed, line.path, line.line, {}, {}};
    }
    return TablesEntry{TablesEntry::Kind::kRefused,
                       line.path,
                       line.line,
                       {},
                       std::string(kServerTablesName) + " loads " + line.path + " at line " +
                           std::to_string(line.line) +
                           ", a file of the same name, and the server loads no second file of "
                           "one name: name the script otherwise"};
  }
  return std::nullopt;
}

// The new line in the table's own form.
std::string LineInTablesForm(std::string_view tables, std::string_view script) {
  std::size_t slashes = 0;
  std::size_t backslashes = 0;
  std::size_t with_scp = 0;
  std::size_t without = 0;
  for (const ResourceLine& line : ReadResourceLines(tables)) {
    for (char c : line.path) {
      slashes += c == '/' ? 1 : 0;
      backslashes += c == '\\' ? 1 : 0;
    }
    if (line.IsFolder()) continue;
    const std::string_view title = FileTitle(line.path);
    if (EndsWithScp(title)) ++with_scp;
    if (title.find('.') == std::string_view::npos) ++without;
  }
  std::string line(script);
  if (backslashes > slashes) line = ReplaceChar(line, '/', '\\');
  const std::string_view title = FileTitle(line);
  if (without > with_scp && EndsWithScp(title) &&
      title.substr(0, title.size() - 4).find('.') == std::string_view::npos) {
    line.resize(line.size() - 4);
  }
  return line;
}

// Where the new line goes: the line it follows, or the "[EOF]" line it
// precedes with a section of its own, and whether a [RESOURCES] section
// was found.
struct Place {
  std::optional<std::size_t> after;  // index into the lines
  std::optional<std::size_t> eof;    // index of "[EOF]"
};

Place FindPlace(std::string_view tables, const std::vector<Line>& lines) {
  Place place;
  bool in_resources = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = tables.substr(lines[i].start, lines[i].end - lines[i].start);
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size()) continue;
    if (text[first] == '[' && !Content(text).empty()) {
      const std::string section = SectionName(text.substr(first));
      if (section == "EOF") {
        place.eof = i;
        break;
      }
      in_resources = section == "RESOURCES";
      if (in_resources) place.after = i;
      continue;
    }
    if (in_resources) place.after = i;
  }
  return place;
}

// The line end the new line takes: that of the line before, else the
// table's first, else LF.
std::string_view LineEnd(std::string_view tables, const std::vector<Line>& lines,
                         std::optional<std::size_t> before) {
  if (before && lines[*before].next > lines[*before].end) {
    return tables.substr(lines[*before].end, lines[*before].next - lines[*before].end);
  }
  for (const Line& line : lines) {
    if (line.next > line.end) return tables.substr(line.end, line.next - line.end);
  }
  return "\n";
}

}  // namespace

TablesEntry TablesEntryFor(std::string_view tables, std::string_view script, FileNameCase names) {
  if (std::optional<std::string> refusal = NameRefusal(script)) {
    return {TablesEntry::Kind::kRefused, {}, 0, {}, std::move(*refusal)};
  }
  if (std::optional<TablesEntry> existing = ExistingEntry(tables, script, names)) {
    return *existing;
  }

  TablesEntry entry{TablesEntry::Kind::kAdd, LineInTablesForm(tables, script), 0, {}, {}};
  const std::vector<Line> lines = SplitLines(tables);
  const Place place = FindPlace(tables, lines);
  const std::size_t reach = place.after ? *place.after + 1 : place.eof.value_or(lines.size());
  for (std::size_t i = 0; i < reach; ++i) {
    if (lines[i].end - lines[i].start > kMaxScriptLine) {
      return {TablesEntry::Kind::kRefused,
              {},
              i + 1,
              {},
              std::string(kServerTablesName) + " has a line of " +
                  std::to_string(lines[i].end - lines[i].start) + " characters at line " +
                  std::to_string(i + 1) + ", longer than the " + std::to_string(kMaxScriptLine) +
                  " the server reads: it stops reading the table there, and would never load "
                  "the script"};
    }
  }
  const std::string eol(LineEnd(tables, lines, place.after));
  std::string insert;
  std::size_t at = 0;
  if (place.after) {
    const Line& before = lines[*place.after];
    at = before.next;
    entry.number = *place.after + 2;
    // A table that ends without a line end still does.
    insert = before.next == before.end ? eol + entry.line : entry.line + eol;
  } else if (place.eof) {
    at = lines[*place.eof].start;
    entry.number = *place.eof + 2;
    insert = "[RESOURCES]" + eol + entry.line + eol;
  } else {
    at = tables.size();
    const bool open_end = !lines.empty() && lines.back().next == lines.back().end;
    entry.number = lines.size() + 2;
    insert =
        open_end ? eol + "[RESOURCES]" + eol + entry.line : "[RESOURCES]" + eol + entry.line + eol;
  }
  entry.bytes.reserve(tables.size() + insert.size());
  entry.bytes.append(tables.substr(0, at)).append(insert).append(tables.substr(at));
  return entry;
}

}  // namespace setarmour
