#pragma once

// Reading the Sphere server's log: the problems it logged about the scripts
// under test, and the trace a driver script wrote.

#include <string>
#include <vector>

namespace setarmour::servertest {

// The ERROR, WARNING and CRITICAL lines (FATAL too) that name a file of the
// folder "suits/" as "(NAME,LINE)", or that the server logged while a file of
// that folder loaded, and every CRITICAL line; in log order, as logged.
[[nodiscard]] std::vector<std::string> SuitProblems(const std::vector<std::string>& log);

// What the scripts logged with "serv.log T:TEXT": each TEXT, in order.
[[nodiscard]] std::vector<std::string> Trace(const std::vector<std::string>& log);

// The log as one text, for failure messages.
[[nodiscard]] std::string LogText(const std::vector<std::string>& log);

}  // namespace setarmour::servertest
