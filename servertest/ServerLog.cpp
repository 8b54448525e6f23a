#include "servertest/ServerLog.h"

#include <string_view>

namespace setarmour::servertest {

namespace {

constexpr std::string_view kSuitFolder = "scripts/suits/";
constexpr std::string_view kLoading = "Loading ";

bool IsProblem(std::string_view line) {
  for (std::string_view level : {"ERROR:", "WARNING:", "CRITICAL:", "FATAL:"}) {
    if (line.rfind(level, 0) == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SuitProblems(const std::vector<std::string>& log) {
  // The files of "suits/" as the log names them: "(name.scp,".
  std::vector<std::string> names;
  for (const std::string& line : log) {
    if (line.rfind(kLoading, 0) != 0) continue;
    const std::size_t at = line.find(kSuitFolder);
    if (at != std::string::npos) names.push_back("(" + line.substr(at + kSuitFolder.size()) + ",");
  }
  std::vector<std::string> problems;
  bool loading_suit = false;
  for (const std::string& line : log) {
    if (line.rfind(kLoading, 0) == 0) {
      loading_suit = line.find(kSuitFolder) != std::string::npos;
      continue;
    }
    // The scripts are all read; "suits/" is read last.
    if (line.rfind("Done loading scripts", 0) == 0) loading_suit = false;
    if (!IsProblem(line)) continue;
    // The pack raises none: such a line is about the files under test,
    // such as the assertion on a line too long to read, which names
    // spheretables.scp before any script loads.
    bool named = loading_suit || line.rfind("CRITICAL:", 0) == 0;
    for (const std::string& name : names) named = named || line.find(name) != std::string::npos;
    if (named) problems.push_back(line);
  }
  return problems;
}

std::vector<std::string> Trace(const std::vector<std::string>& log) {
  std::vector<std::string> trace;
  for (const std::string& line : log) {
    const std::size_t at = line.find(")T:");
    if (at != std::string::npos && line.front() == '(') trace.push_back(line.substr(at + 3));
  }
  return trace;
}

std::string LogText(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& line : log) text += line + "\n";
  return text;
}

}  // namespace setarmour::servertest
