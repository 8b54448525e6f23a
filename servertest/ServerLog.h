#pragma once

// Reading the Sphere server's log in the server cases: the product's own
// reader, with the folder the cases load their suits from.

#include <string>
#include <vector>

#include "prove/ServerLog.h"

namespace setarmour::servertest {

// The ERROR, WARNING and CRITICAL lines (FATAL too) that name a file of the
// folder "suits/" as "(NAME,LINE)", or that the server logged while a file of
// that folder loaded, and every CRITICAL line; in log order, as logged.
[[nodiscard]] inline std::vector<std::string> SuitProblems(const std::vector<std::string>& log) {
  return ProblemsAbout(log, "scripts/suits/");
}

using setarmour::LogText;
using setarmour::Trace;

}  // namespace setarmour::servertest
