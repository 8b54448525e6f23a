#include <memory>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Console.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = setarmour::StartProgram(argc, argv);
  const std::unique_ptr<setarmour::CliStreams> streams = setarmour::ProcessStreams();
  return setarmour::RunCli(args, *streams);
}
