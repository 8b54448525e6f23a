/*
 * Turns the bytes of the server's script list into numbered paths, and words the note for a name
 * whose script is not loaded. ReadResourceLines walks the bytes once, carrying one flag from line
 * to line: whether the last header, as SectionName reads it, was [RESOURCES]. The returned lines
 * own their text, while FileTitle gives a view into its argument and must not outlive it.
 */
#include "checks/ServerTables.h"

#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The cast keeps bytes from 0x80 up from counting as blanks where char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The word inside "[...]", upper-cased: the section's name.
std::string SectionName(std::string_view line) {
  std::size_t start = 1;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != ']') ++end;
  return UpperCase(line.substr(start, end - start));
}

}  // namespace

std::vector<ResourceLine> ReadResourceLines(std::string_view bytes) {
  std::vector<ResourceLine> lines;
  bool in_resources = false;
  std::size_t number = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end;
    if (pos < bytes.size()) {
      const bool crlf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
      pos += crlf ? 2 : 1;
    }
    // Counted before the skips below, so blank and commented lines still move the number on.
    ++number;
    // Cuts at the first "//" even inside a path: "a//b.scp" becomes "a".
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size()) continue;
    if (line[first] == '[') {
      const std::string section = SectionName(line.substr(first));
      if (section == "EOF") break;
      in_resources = section == "RESOURCES";
      continue;
    }
    if (in_resources) lines.push_back({std::string(line), number});
  }
  return lines;
}

std::string DefinedOnlyIn(std::string_view file) {
  return "defined only in " + std::string(file) + ", which " + std::string(kServerTablesName) +
         " does not load";
}

std::string_view FileTitle(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace setarmour
