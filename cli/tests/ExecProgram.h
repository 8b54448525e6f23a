#pragma once

// Runs a built program in place of a forked test child (POSIX only).

#include <unistd.h>

#include <string>
#include <vector>

namespace setarmour::testing_support {

// Replaces the calling child with `program` given `args`; ends the child
// with status 127 when it cannot be run.
[[noreturn]] inline void ExecProgram(std::string program, std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace setarmour::testing_support
