/*
 * Turns the bytes of a server log into lines and picks facts out of them by fixed words, mostly at
 * the start of a line. LogLines has to run first for the functions that take a vector of lines,
 * because they expect the level or "Loading " at the very front, with no time before it.
 * SaysServerStopped takes raw bytes instead and cuts the times itself.
 */
#include "prove/ServerLog.h"

#include <array>

#include "prove/ScriptText.h"

namespace setarmour {

namespace {

constexpr std::string_view kLoading = "Loading ";
constexpr std::array<std::string_view, 4> kLevels{"ERROR:", "WARNING:", "CRITICAL:", "FATAL:"};

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a short text, which then compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

// "HH:MM:" in front of a log line.
std::string_view WithoutTime(std::string_view line) {
  if (line.size() >= 6 && IsAsciiDigit(line[0]) && IsAsciiDigit(line[1]) && line[2] == ':' &&
      IsAsciiDigit(line[3]) && IsAsciiDigit(line[4]) && line[5] == ':') {
    return line.substr(6);
  }
  return line;
}

// The server's shutdown at the end of a run is FATAL too: only CRITICAL
// lines are grave wherever they stand.
bool IsGrave(std::string_view line) { return StartsWith(line, "CRITICAL:"); }

}  // namespace

std::vector<std::string> LogLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::string_view line : ScriptLines(bytes)) lines.emplace_back(WithoutTime(line));
  return lines;
}

bool IsProblemLine(std::string_view line) {
  for (std::string_view level : kLevels) {
    if (StartsWith(line, level)) return true;
  }
  return false;
}

std::optional<NamedLine> NamedScriptLine(std::string_view line) {
  for (std::string_view level : kLevels) {
    if (StartsWith(line, level)) {
      line.remove_prefix(level.size());
      break;
    }
  }
  if (line.empty() || line.front() != '(') return std::nullopt;
  const std::size_t close = line.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view inside = line.substr(1, close - 1);
  // The last comma splits the place, so a file name may hold commas: "(a,b.scp,30)" gives
  // "a,b.scp" and 30.
  const std::size_t comma = inside.rfind(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == inside.size()) {
    return std::nullopt;
  }
  int number = 0;
  for (const char c : inside.substr(comma + 1)) {
    // Tested before each step, so the largest result is 100000000 * 10 + 9, which fits a 32-bit
    // int.
    if (!IsAsciiDigit(c) || number > 100000000) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return NamedLine{std::string(inside.substr(0, comma)), number};
}

// Takes two passes: the names are gathered from the whole log first, so a problem logged ahead of
// its file's "Loading " line is found too.
std::vector<std::string> ProblemsAbout(const std::vector<std::string>& log,
                                       std::string_view folder) {
  // The files of the folder as the log names them: "(name.scp,".
  std::vector<std::string> names;
  for (const std::string& line : log) {
    if (!StartsWith(line, kLoading)) continue;
    const std::size_t at = line.find(folder);
    // With the folder "scripts/suits/", "Loading scripts/suits/knight.scp" gives "(knight.scp,".
    // The bracket and comma keep "(oldknight.scp," from matching.
    if (at != std::string::npos) names.push_back("(" + line.substr(at + folder.size()) + ",");
  }
  std::vector<std::string> problems;
  bool loading = false;
  for (const std::string& line : log) {
    if (StartsWith(line, kLoading)) {
      // Each "Loading " line ends the span of the file before it, whichever folder the next one is
      // in.
      loading = line.find(folder) != std::string::npos;
      continue;
    }
    if (StartsWith(line, "Done loading scripts")) loading = false;
    if (!IsProblemLine(line)) continue;
    bool named = loading || IsGrave(line);
    for (const std::string& name : names) named = named || line.find(name) != std::string::npos;
    if (named) problems.push_back(line);
  }
  return problems;
}

std::vector<std::string> Trace(const std::vector<std::string>& log) {
  std::vector<std::string> trace;
  for (const std::string& line : log) {
    const std::size_t at = line.find(")T:");
    // front() is read only after ")T:" was found, so the line isn't empty.
    if (at != std::string::npos && line.front() == '(') trace.push_back(line.substr(at + 3));
  }
  return trace;
}

std::string LogText(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& line : log) text += line + "\n";
  return text;
}

bool SaysServerStopped(std::string_view tail) {
  for (std::string_view line : ScriptLines(tail)) {
    if (StartsWith(WithoutTime(line), "FATAL:Server terminated")) return true;
  }
  return false;
}

std::optional<std::string> StoppedOnError(const std::vector<std::string>& log) {
  constexpr std::string_view kFatal = "FATAL:";
  std::string fatal;
  for (const std::string& line : log) {
    if (!StartsWith(line, kFatal)) continue;
    const std::string_view text = std::string_view(line).substr(kFatal.size());
    if (!fatal.empty()) fatal += "; ";
    fatal += text;
    if (StartsWith(text, "Server terminated")) {
      // "(code -1)" gives the text gathered so far, while "(code 0)" drops it. FATAL lines with no
      // termination line after them also give nothing.
      if (text.find("(code -") == std::string_view::npos) return std::nullopt;
      return fatal;
    }
  }
  return std::nullopt;
}

}  // namespace setarmour
