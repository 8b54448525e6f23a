#pragma once

// Proving a suit in the shard's own server: a scratch copy of the server's
// setup, the suit's script and a driver loaded in it, the server run on a
// free loopback port with a time limit, and its log read back onto the
// suit. The shard's folder is only read.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/SuitFile.h"
#include "prove/ProofReport.h"

namespace setarmour {

struct SuitState;

// How far a proof has got, for a person to read.
enum class ProofStage { kPreparing, kRunning, kReading, kDone };
[[nodiscard]] std::string_view ProofStageWords(ProofStage stage);

struct ProofRequest {
  std::string server_folder;  // the folder that holds the server and its sphere.ini
  std::string file_name;      // the suit's script file name on the shard: "knight_plate.scp"
  std::chrono::milliseconds limit{std::chrono::seconds(120)};
  bool keep = false;  // keep the scratch folder
  // Where the scratch folder is made; the system's temporary folder when
  // empty.
  std::string scratch_parent;
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(ProofStage)> progress;
};

struct ProofResult {
  // Why the proof could not run; nothing when it ran.
  std::optional<FileError> error;
  ProofOutcome outcome;
  std::chrono::milliseconds server_time{0};  // from the server's start to its end
  std::chrono::milliseconds tool_time{0};    // the proof's own work around it
  std::string scratch_folder;                // where it ran (kept with `keep`)
  // The shard's script files left out because the suit's script replaces
  // them.
  std::vector<std::string> left_out;
};

// Proves `suit` as Generate writes it. The scratch folder is removed at the
// end unless asked to keep it; the server is ended on every path.
[[nodiscard]] ProofResult ProveInServer(const SuitState& suit, const ProofRequest& request);

// The server program in `folder`: the file whose name starts with
// "SphereSvr" (without case), the first by name when there are several;
// nothing when there is none.
[[nodiscard]] std::optional<std::string> FindServerProgram(const std::string& folder);

}  // namespace setarmour
