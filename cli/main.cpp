#include <memory>
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::unique_ptr<setarmour::CliStreams> streams = setarmour::ProcessStreams();
  return setarmour::RunCli(args, *streams);
}
