/*
 * Proves a suit by playing it in a throwaway setup of the shard's server and turning the resulting
 * log into an outcome. ProveInServer leads: ReadShard gathers what is needed from the shard's
 * folder, MakeScratchFolder and WriteScratch build the setup, RunOnFreePort adds the settings and
 * runs the program, and ReadProof interprets the log lines. The view, line map and driver are
 * worked out twice, once to write the scripts and once to read the log, so both must come from the
 * same unchanged suit. Failures travel as an optional FileError, where an empty one means success.
 */
#include "files/ServerProof.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "files/ServerProcess.h"
#include "generator/Generator.h"
#include "prove/ProofDriver.h"
#include "prove/ScriptTables.h"
#include "prove/ScriptText.h"
#include "prove/ServerLog.h"
#include "prove/ServerSettings.h"
#include "suit/SuitView.h"

namespace setarmour {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDriverFile = "setarmour_proof_driver.scp";
constexpr std::string_view kOutputFile = "server.out";
constexpr std::string_view kShardLink = "shard";
constexpr std::string_view kClientLink = "mul";
constexpr int kBindTries = 3;

std::string Native(const fs::path& path) { return path.string(); }

// The folder's name as the server's lists need it: ending with a separator.
std::string FolderName(const fs::path& path) {
  std::string name = Native(path);
  if (!name.empty() && name.back() != '/' && name.back() != '\\') {
    name += static_cast<char>(fs::path::preferred_separator);
  }
  return name;
}

// Returns nothing on success, so `if (auto failed = ReadAll(...))` enters on failure. `bytes` is
// replaced, not appended to, and an empty file is a success.
std::optional<FileError> ReadAll(const fs::path& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::error_code error;
    const bool there = fs::exists(path, error);
    return FileError{Native(path), there ? "cannot be read" : "No such file or directory"};
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) return FileError{Native(path), "cannot be read"};
  return std::nullopt;
}

std::optional<FileError> WriteAll(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first pushes the buffered bytes out, so a disk that turns out full this late still
  // marks the stream as failed for the check below. A file that never opened is caught by the same
  // check.
  file.close();
  if (!file) return FileError{Native(path), "cannot be written"};
  return std::nullopt;
}

// A path of the shard's settings: relative ones are the server folder's.
fs::path ShardPath(const fs::path& server, std::string_view setting) {
  const fs::path path{std::string(setting)};
  return path.is_absolute() ? path : server / path;
}

// The script files of a folder, in the server's order.
std::vector<std::string> ScriptFilesOf(std::string_view folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be listed gives an empty list, and an error midway ends the walk with the
  // names found so far.
  for (fs::directory_iterator it(fs::path(std::string(folder)), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The length test keeps the substr offset in range and passes over a file named just .scp;
    // a.scp, with five characters, is taken.
    if (name.size() > 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".scp")) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A new folder of its own under `parent`.
std::optional<fs::path> MakeScratchFolder(const fs::path& parent, FileError& why) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = parent / ("setarmour-proof-" + std::to_string(random() % 1000000000));
    std::error_code error;
    // create_directory returns false without an error when the folder exists already, so a name in
    // use leads to another random number, while a real error, such as a missing parent, ends the
    // search at once.
    if (fs::create_directory(folder, error)) return folder;
    if (error) {
      why = FileError{Native(parent), error.message()};
      return std::nullopt;
    }
  }
  why = FileError{Native(parent), "no new folder could be made in it"};
  return std::nullopt;
}

// Every log file of the run, in name order (a run over midnight writes
// two), as lines.
std::vector<std::string> ReadLogs(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> log;
  for (const fs::path& file : files) {
    std::string bytes;
    if (ReadAll(file, bytes)) continue;
    for (std::string& line : LogLines(bytes)) log.push_back(std::move(line));
  }
  return log;
}

// True when a log file in `folder` ends with the line the server logs as it
// stops.
bool LogsSayStopped(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::ifstream file(it->path(), std::ios::binary | std::ios::ate);
    if (!file) continue;
    const std::streamoff size = file.tellg();
    // Reads at most the last kStopLineBytes bytes, so the cost of a check does not grow with the
    // log. A shorter file is read from 0 instead of from a negative offset.
    const std::streamoff from =
        std::max<std::streamoff>(0, size - static_cast<std::streamoff>(kStopLineBytes));
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    file.seekg(from);
    file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, file.gcount())));
    if (SaysServerStopped(tail)) return true;
  }
  return false;
}

// The parts of the shard a proof needs.
struct Shard {
  std::string program;
  std::string ini;
  fs::path scripts;
  std::string tables;
  fs::path client_files;  // empty: as the shard's settings say
};

// Fills `shard` step by step and stops at the first thing missing, so its contents count only when
// no error is returned. sphere.ini comes first because both folder settings are looked up in its
// text.
std::optional<FileError> ReadShard(const fs::path& server, Shard& shard) {
  std::error_code error;
  if (!fs::is_directory(server, error)) {
    return FileError{Native(server), "is no folder"};
  }
  if (auto failed = ReadAll(server / "sphere.ini", shard.ini)) {
    return FileError{Native(server), "holds no sphere.ini: it is no Sphere server's folder"};
  }
  const std::optional<std::string> program = FindServerProgram(Native(server));
  if (!program) {
    return FileError{Native(server), "holds no Sphere server program (a file named SphereSvr...)"};
  }
  shard.program = *program;
  shard.scripts = ShardPath(server, SettingOf(shard.ini, "ScpFiles").value_or("scripts/"));
  if (auto failed = ReadAll(shard.scripts / "spheretables.scp", shard.tables)) return failed;
  if (const std::optional<std::string> mul = SettingOf(shard.ini, "MulFiles")) {
    shard.client_files = ShardPath(server, *mul);
  }
  return std::nullopt;
}

// Writes the scratch folder's setup: settings, script list, the suit's
// script and the driver.
std::optional<FileError> WriteScratch(const fs::path& scratch, const Shard& shard,
                                      const fs::path& server, const SuitState& suit,
                                      const std::string& file_name, std::string& client_name,
                                      ProofResult& result) {
  // The last entry also creates its parent, scripts, which later takes the rewritten
  // spheretables.scp. sphere.ini is not written here, because it holds the port and that can
  // change from one try to the next.
  for (const char* sub : {"save", "accounts", "logs", "scripts/setarmour"}) {
    std::error_code error;
    fs::create_directories(scratch / sub, error);
    if (error) return FileError{Native(scratch / sub), error.message()};
  }
  const SuitView view = ViewOf(suit);
  const ScriptLineMap map = MapScriptLines(view);
  const fs::path own = scratch / "scripts" / "setarmour";
  if (auto failed = WriteAll(own / file_name, TracedScript(GenerateScript(suit), map))) {
    return failed;
  }
  if (auto failed = WriteAll(own / std::string(kDriverFile), WriteProofDriver(view).text)) {
    return failed;
  }
  // The names by which the server reads the shard's scripts and client
  // files.
  std::string shard_name;
  // shard_name comes back as the prefix for the shard's scripts; since file names are added
  // straight onto it below, it has to end with a separator.
  if (auto failed = FolderForServer(Native(shard.scripts), Native(scratch / "scripts"), kShardLink,
                                    shard_name)) {
    return failed;
  }
  if (!shard.client_files.empty()) {
    if (auto failed = FolderForServer(Native(shard.client_files), Native(scratch), kClientLink,
                                      client_name)) {
      return failed;
    }
  }
  const std::string& link = shard_name;
  // Turns a folder named through the link back into the real one by cutting the link's length off
  // its front: with the link shard/, the folder shard/items/ is listed from items/ under the
  // shard's scripts. This relies on the folder starting with the link.
  const FolderFiles files_of = [&shard, &link](std::string_view folder) {
    return ScriptFilesOf(Native(shard.scripts / std::string(folder.substr(link.size()))));
  };
  // The server also reads every script file at the top of its script
  // folder, after the list: those of the shard's, then the driver, then
  // the suit (a line too long for the server stops it reading every later
  // file).
  std::vector<std::string> added;
  for (const std::string& name : ScriptFilesOf(Native(shard.scripts))) {
    if (StartsWithNoCase(name, "spheretables")) continue;
    // A shard file with the suit's own name is what the suit replaces; adding it too would list
    // the old script beside the new one. It is recorded for the caller instead.
    if (EqualsNoCase(name, file_name)) {
      result.left_out.push_back(Native(shard.scripts / name));
    } else {
      added.push_back(link + name);
    }
  }
  added.push_back("setarmour/" + std::string(kDriverFile));
  added.push_back("setarmour/" + file_name);
  const RewrittenList list = RewrittenTables(shard.tables, link, file_name, files_of, added);
  for (const std::string& left : list.left_out) {
    result.left_out.push_back(Native(shard.scripts / left.substr(link.size())));
  }
  if (auto failed = WriteAll(scratch / "scripts" / "spheretables.scp", list.text)) return failed;
  std::error_code error;
  if (fs::exists(server / "sphereCrypt.ini", error)) {
    fs::copy_file(server / "sphereCrypt.ini", scratch / "sphereCrypt.ini", error);
    if (error) return FileError{Native(server / "sphereCrypt.ini"), error.message()};
  }
  return std::nullopt;
}

// Runs the server until it has bound its port (another process may take a
// free port first) or ran out of tries.
ServerRun RunOnFreePort(const fs::path& scratch, const Shard& shard, const std::string& client_name,
                        const ProofRequest& request, std::vector<std::string>& log) {
  ServerRun run;
  for (int attempt = 0; attempt < kBindTries; ++attempt) {
    const int port = FreeLoopbackPort(kProofAddress);
    if (port == 0) {
      run.error = FileError{std::string(kProofAddress), "no free port to listen on"};
      return run;
    }
    std::error_code error;
    // The log folder starts empty on each try. A stop line or a failed bind left by the try before
    // would otherwise be found by LogsSayStopped or the port test below and be taken for this
    // run's.
    fs::remove_all(scratch / "logs", error);
    fs::create_directories(scratch / "logs", error);
    // Written anew on each try, as the port may differ, and worked out from the shard's own ini
    // text, not from the last try's file.
    const std::string ini = RewrittenSettings(
        shard.ini,
        ProofSettings(kProofAddress, port, FolderName(scratch / "scripts"), client_name));
    if (auto failed = WriteAll(scratch / "sphere.ini", ini)) {
      run.error = failed;
      return run;
    }
    const fs::path logs = scratch / "logs";
    run = RunServer(shard.program, Native(scratch), kOutputFile, request.limit, request.cancel,
                    [&logs] { return LogsSayStopped(logs); });
    log = ReadLogs(scratch / "logs");
    const bool port_taken = std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.find("Unable to bind listen socket") != std::string::npos;
    });
    // Only a taken port leads to another try; an error, a time-out or a cancel is final. When the
    // third try loses its port too, that last run and its log go back to the caller, which judges
    // them like any other.
    if (!port_taken || run.error || run.timed_out || run.cancelled) break;
  }
  return run;
}

}  // namespace

std::string_view ProofStageWords(ProofStage stage) {
  switch (stage) {
    case ProofStage::kPreparing:
      return "Preparing a scratch copy of the server";
    case ProofStage::kRunning:
      return "Loading the script and playing the set in the server";
    case ProofStage::kReading:
      return "Reading the server's log";
    case ProofStage::kDone:
      return "Done";
  }
  return "";
}

std::optional<std::string> FindServerProgram(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (StartsWithNoCase(name, "SphereSvr") && IsProgramFile(Native(it->path()))) {
      found.push_back(Native(it->path()));
    }
  }
  if (found.empty()) return std::nullopt;
  // The paths share one folder, so comparing them whole compares the names by their bytes:
  // SphereSvr comes before SphereSvr64, whatever order the listing gave.
  return *std::min_element(found.begin(), found.end());
}

ProofResult ProveInServer(const SuitState& suit, const ProofRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  ProofResult result;
  const auto report = [&request](ProofStage stage) {
    if (request.progress) request.progress(stage);
  };
  report(ProofStage::kPreparing);
  std::error_code error;
  const fs::path server = fs::absolute(fs::path(request.server_folder), error);
  Shard shard;
  if (auto failed = ReadShard(server, shard)) {
    result.error = failed;
    return result;
  }
  const fs::path parent = request.scratch_parent.empty() ? fs::temp_directory_path(error)
                                                         : fs::path(request.scratch_parent);
  FileError why;
  const std::optional<fs::path> scratch = MakeScratchFolder(fs::absolute(parent, error), why);
  if (!scratch) {
    result.error = why;
    return result;
  }
  result.scratch_folder = Native(*scratch);
  std::vector<std::string> log;
  ServerRun run;
  // The server reads a listed name without an extension as NAME.scp.
  std::string file_name = request.file_name;
  if (file_name.find('.') == std::string::npos) file_name += ".scp";
  std::string client_name;
  // From here on a failure is kept in result.error instead of returning, so control still reaches
  // the removal of the scratch folder and the timing below.
  if (auto failed = WriteScratch(*scratch, shard, server, suit, file_name, client_name, result)) {
    result.error = failed;
  } else {
    report(ProofStage::kRunning);
    run = RunOnFreePort(*scratch, shard, client_name, request, log);
    result.server_time = run.took;
    // The order counts: a server that was ended early may leave a cut-off or empty log, so the
    // run's own reasons are tested before the log is asked for one.
    if (run.error) {
      result.error = run.error;
    } else if (run.cancelled) {
      result.error = FileError{shard.program, "the proof was cancelled; the server was ended"};
    } else if (run.timed_out) {
      // The limit is in milliseconds and the division drops the remainder: the default 120000
      // shows as 120 s, 1500 as 1 s.
      result.error = FileError{shard.program, "the server did not finish within " +
                                                  std::to_string(request.limit.count() / 1000) +
                                                  " s and was ended (--time-limit sets the limit)"};
    } else if (const std::optional<std::string> stopped = StoppedOnError(log)) {
      result.error = FileError{shard.program, "the server stopped on an error: " + *stopped};
    } else if (log.empty()) {
      result.error = FileError{shard.program, "the server wrote no log; it said: see " +
                                                  Native(*scratch / std::string(kOutputFile))};
    }
  }
  if (!result.error) {
    report(ProofStage::kReading);
    const SuitView view = ViewOf(suit);
    const ScriptLineMap map = MapScriptLines(view);
    const ProofDriver driver = WriteProofDriver(view);
    result.outcome = ReadProof(log, {file_name, std::string(kDriverFile), &map, &driver});
  }
  if (!request.keep) {
    fs::remove_all(*scratch, error);
    result.scratch_folder.clear();
  }
  // What is left of the whole time once the server's is taken off: 9000 ms in all with 7500 ms in
  // the server gives 1500 ms. server_time covers the last try alone, so earlier tries that lost
  // their port count here.
  result.tool_time = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start) -
                     result.server_time;
  report(ProofStage::kDone);
  return result;
}

}  // namespace setarmour
