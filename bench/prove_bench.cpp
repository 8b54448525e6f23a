// The cost of a proof in the server: what the proof itself adds to the
// server's own run (the scratch copy's settings, its script list over a
// pack the size of the standard one, the suit's script and driver, the
// log read back and mapped onto the suit), and, given a shard, a whole
// proof of the knight example as `setarmour-cli prove` runs it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSuits.h"
#include "files/ServerProof.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"

namespace {

namespace fs = std::filesystem;
using setarmour::bench::WorkDir;
using setarmour::bench::WriteBytes;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 40;

std::string ReadExample() {
  const std::string path = std::string(SETARMOUR_EXAMPLES) + "/knight_plate.scp";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (file == nullptr) return bytes;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// A shard folder whose script list names 800 files in 20 folders, as the
// standard pack does, and whose server writes at once the log a real run of
// the knight example writes: the loading of every file, the driver's trace
// and the full-set lines' trace, and stops.
fs::path FakeShard() {
  const fs::path shard = WorkDir() / "prove-shard";
  if (fs::exists(shard / "SphereSvrBench")) return shard;
  fs::create_directories(shard / "scripts");
  std::string tables = "[RESOURCES]\n";
  std::string log;
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string name = "folder" + std::to_string(folder);
    fs::create_directories(shard / "scripts" / name);
    tables += name + "/\n";
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const std::string script = "file" + std::to_string(file) + ".scp";
      WriteBytes((shard / "scripts" / name / script).string(), "[EOF]\n");
      log += "12:00:Loading scripts/shard/" + name + "/" + script + "\n";
    }
  }
  WriteBytes((shard / "scripts" / "spheretables.scp").string(), tables);
  log += "12:00:Loading scripts/setarmour/knight_plate.scp\n12:00:Done loading scripts\n";
  const std::string driver = "12:00:(setarmour_proof_driver.scp,9)T:SetArmour proof: ";
  const std::string memo = "12:00:(knight_plate.scp,200)T:SetArmour proof: ";
  log += driver + "stats before 100 0 0\n" + driver + "stone\n";
  for (int row = 1; row <= 6; ++row) log += driver + "handed " + std::to_string(row) + "=1\n";
  log += driver + "put on\n";
  for (int row = 1; row <= 6; ++row) {
    if (row == 6) log += memo + "Memo3 ran\n";
    log += driver + "on " + std::to_string(row) + "\n";
  }
  log += driver + "stats complete 105 5 0\n" + memo + "Memo4 ran\n" + driver + "off 1\n" + memo +
         "Memo3 ran\n" + driver + "back 1\n" + memo + "Memo4 ran\n";
  for (int row = 1; row <= 6; ++row) log += driver + "taken off " + std::to_string(row) + "\n";
  log += driver + "stats after 100 0 0\n" + driver + "end\n";
  WriteBytes((shard / "run.log").string(), log);
  WriteBytes((shard / "sphere.ini").string(), "[SPHERE]\nScpFiles=scripts/\n");
  WriteBytes((shard / "SphereSvrBench").string(),
             "#!/bin/sh\nexec cp '" + (shard / "run.log").string() + "' logs/sphere.log\n");
  fs::permissions(shard / "SphereSvrBench", fs::perms::owner_all);
  return shard;
}

void Prove(benchmark::State& state, const fs::path& shard) {
  const setarmour::SuitState suit = setarmour::ReadSuit(ReadExample());
  setarmour::ProofRequest request;
  request.server_folder = shard.string();
  request.file_name = "knight_plate.scp";
  double tool = 0;
  double server = 0;
  for (auto _ : state) {
    const setarmour::ProofResult result = setarmour::ProveInServer(suit, request);
    if (result.error) {
      state.SkipWithError(result.error->Message().c_str());
      return;
    }
    if (!result.outcome.behaviour.AsItShould()) {
      state.SkipWithError("the set did not play as it should");
      return;
    }
    tool += static_cast<double>(result.tool_time.count()) / 1000.0;
    server += static_cast<double>(result.server_time.count()) / 1000.0;
  }
  state.counters["tool_s"] = benchmark::Counter(tool, benchmark::Counter::kAvgIterations);
  state.counters["server_s"] = benchmark::Counter(server, benchmark::Counter::kAvgIterations);
}

// The proof's own work, around a server that only writes its log.
void BM_ProofOverhead(benchmark::State& state) { Prove(state, FakeShard()); }
BENCHMARK(BM_ProofOverhead)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole proof in the shard named by SETARMOUR_PROVE_SERVER (a folder laid
// out like a shard's: the server program, sphere.ini, the script pack and
// client files); skipped without it.
void BM_ProveInServer(benchmark::State& state) {
  const char* shard = std::getenv("SETARMOUR_PROVE_SERVER");
  if (shard == nullptr || *shard == '\0') {
    state.SkipWithError("SETARMOUR_PROVE_SERVER names no shard folder");
    return;
  }
  Prove(state, shard);
}
BENCHMARK(BM_ProveInServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
