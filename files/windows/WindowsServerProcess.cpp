#include "files/ServerProcess.h"

namespace setarmour {

// The proof runs the Linux server only in this version: the Windows
// server, which opens a window of its own, is not yet started hidden and
// read from its log here.

int FreeLoopbackPort(std::string_view) { return 0; }

bool IsProgramFile(const std::string&) { return false; }

ServerRun RunServer(const std::string& program, const std::string&, std::string_view,
                    std::chrono::milliseconds, const std::atomic<bool>*) {
  ServerRun run;
  run.error = FileError{program, "proving in the server runs on Linux only in this version"};
  return run;
}

}  // namespace setarmour
