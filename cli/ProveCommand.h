#pragma once

// The command "prove": a suit played in a scratch copy of the shard's own
// server, and what the server said about it.

#include <string>
#include <vector>

#include "cli/Cli.h"

namespace setarmour::cli {

// The help of "prove".
[[nodiscard]] std::string ProveHelp();

// Runs "prove" with `args` (args[0] is "prove"); returns the exit status.
int RunProve(const std::vector<std::string>& args, CliStreams& streams);

}  // namespace setarmour::cli
