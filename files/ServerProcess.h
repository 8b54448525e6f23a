#pragma once

// The server's process for a proof: a free loopback port to listen on, and
// the program run in its scratch folder with a time limit, ended on every
// path.

#include <atomic>
#include <chrono>
#include <functional>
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
// `output` of that folder, and waits until it exits, until `stopped` (when
// given, asked every tenth of a second) says it has done its work, until
// `limit` has passed or until `cancel` (when given) turns true. A program
// that has done its work gets a second to exit; in every case the program
// and every process it started are ended before this returns.
[[nodiscard]] ServerRun RunServer(const std::string& program, const std::string& folder,
                                  std::string_view output, std::chrono::milliseconds limit,
                                  const std::atomic<bool>* cancel,
                                  const std::function<bool()>& stopped);

// How long a program that has done its work has to exit.
inline constexpr std::chrono::milliseconds kExitGrace{1000};

// When RunServer stops waiting for a program that has not exited: at the
// time limit, when cancelled, or a grace after it said it has done its
// work.
class ServerWatch {
 public:
  ServerWatch(std::chrono::steady_clock::time_point start, std::chrono::milliseconds limit,
              const std::atomic<bool>* cancel, const std::function<bool()>& stopped)
      : deadline_(start + limit), next_ask_(start), cancel_(cancel), stopped_(stopped) {}

  // True when the wait is over; sets `run`'s timed_out or cancelled when
  // that is why.
  [[nodiscard]] bool Over(ServerRun& run) {
    if (cancel_ != nullptr && cancel_->load()) {
      run.cancelled = true;
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline_) {
      run.timed_out = true;
      return true;
    }
    if (has_stopped_) return now >= stopped_at_ + kExitGrace;
    if (stopped_ && now >= next_ask_) {
      next_ask_ = now + std::chrono::milliseconds(100);
      has_stopped_ = stopped_();
      stopped_at_ = now;
    }
    return false;
  }

 private:
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::steady_clock::time_point next_ask_;
  bool has_stopped_ = false;
  std::chrono::steady_clock::time_point stopped_at_;
  const std::atomic<bool>* cancel_;
  const std::function<bool()>& stopped_;
};

// Sets `name` to the name by which a server started in a scratch folder
// reads the folder `target`, ending with a separator. On Linux it is a link
// named `link` made in the folder `where` (the server cuts longer paths
// short), and `name` is relative to `where`. On Windows, where making links
// takes rights that users lack, it is `target` itself.
[[nodiscard]] std::optional<FileError> FolderForServer(const std::string& target,
                                                       const std::string& where,
                                                       std::string_view link, std::string& name);

// True when `path` names a file the system would run as a program.
[[nodiscard]] bool IsProgramFile(const std::string& path);

}  // namespace setarmour
