#pragma once

// The command-line program: rebuilds scripts from saved ones in batch.

#include <iosfwd>
#include <string>
#include <vector>

namespace setarmour {

// Exit statuses of the command-line program.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFindings = 1,  // generate: the suit has no items; check: findings
  kExitError = 2,    // unreadable input, unwritable output, wrong usage
};

// Runs the program with `args` (without the program name), reading standard
// input from `in` and writing to `out` and `err`; returns the exit status.
// Bytes pass through unconverted.
int RunCli(const std::vector<std::string>& args, std::istream& in,
           std::ostream& out, std::ostream& err);

}  // namespace setarmour
