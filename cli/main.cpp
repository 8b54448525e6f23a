#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Console.h"

int main(int argc, char** argv) {
  // The arguments and the streams are copied and made here too: running
  // out of memory already then ends in the same message and status.
  try {
    const std::vector<std::string> args = setarmour::StartProgram(argc, argv);
    const std::unique_ptr<setarmour::CliStreams> streams = setarmour::ProcessStreams();
    return setarmour::RunCli(args, *streams);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  setarmour::WriteStandardError(setarmour::kOutOfMemory);
  return setarmour::kExitError;
}
