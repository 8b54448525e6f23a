#pragma once

// The server's process for a proof: a free loopback port to listen on, and
// the program run in its scratch folder with a time limit, ended on every
// path.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "files/SuitFile.h"

namespace setarmour {

// The loopback address a proof's server listens on. The server takes
// 127.0.0.1 for "every address"; 127.0.0.2 is loopback too, and only that.
inline constexpr std::string_view kProofAddress = "127.0.0.2";

// A TCP port on `address` that nothing listens on right now; 0 when none
// could be had. Another process may still take it before the server does.
[[nodiscard]] int FreeLoopbackPort(std::string_view address);

struct ServerRun {
  std::optional<FileError> error;  // the program could not be started
  bool timed_out = false;          // ended at the time limit
  bool cancelled = false;          // ended when asked
  std::chrono::milliseconds took{0};
};

// Runs `program` without arguments in the folder `folder`, standard input
// from the null device, standard output and error into the file
// `output` of that folder, and waits until it exits, until `limit` has
// passed or until `cancel` (when given) turns true. In the last two cases
// the program and every process it started are ended before this returns.
[[nodiscard]] ServerRun RunServer(const std::string& program, const std::string& folder,
                                  std::string_view output, std::chrono::milliseconds limit,
                                  const std::atomic<bool>* cancel);

// True when `path` names a file the system would run as a program.
[[nodiscard]] bool IsProgramFile(const std::string& path);

}  // namespace setarmour
