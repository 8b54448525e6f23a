#include <filesystem>
#include <system_error>

#include "files/ServerProcess.h"
#include "files/windows/WindowsText.h"
#include "prove/ScriptText.h"

namespace setarmour {

// The proof runs the Linux server only in this version: the Windows
// server, which opens a window of its own, is not yet started hidden and
// read from its log here.

int FreeLoopbackPort(std::string_view) { return 0; }

// A regular file named *.exe, so that a server folder is known for one and
// the proof says why it does not run.
bool IsProgramFile(const std::string& path) {
  std::wstring wide;
  if (!WideFromUtf8(path, wide)) return false;
  const std::filesystem::path name(wide);
  std::error_code error;
  return std::filesystem::is_regular_file(name, error) &&
         EqualsNoCase(name.extension().string(), ".exe");
}

ServerRun RunServer(const std::string& program, const std::string&, std::string_view,
                    std::chrono::milliseconds, const std::atomic<bool>*) {
  ServerRun run;
  run.error = FileError{program, "proving in the server runs on Linux only in this version"};
  return run;
}

}  // namespace setarmour
