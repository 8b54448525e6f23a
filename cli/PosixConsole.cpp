// The program's arguments and standard error on POSIX systems: bytes as
// they are.

#include <iostream>

#include "cli/Console.h"
#include "files/SuitFile.h"

namespace setarmour {

std::vector<std::string> StartProgram(int argc, char** argv) {
  // A reader that closes early (| head) and a file over the size limit
  // (ulimit -f) fail the write, which is then reported with its reason and
  // status 2, rather than killing the program without a word.
  ReportWriteSignalsAsErrors();
  if (argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

void WriteStandardError(std::string_view text) {
  std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cerr.flush();
}

}  // namespace setarmour
