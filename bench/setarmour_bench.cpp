// Benchmarks of opening a saved script (ReadSuit), Generate (GenerateScript)
// and the command-line program's whole "generate" (RunCli, file in, file
// out), on suits of 1x, 2x, 4x and 8x a base size: five memos of 25,000
// lines each and an items line of 250,000 commas. A baseline copies the
// same bytes (read the file, write a file) so that the other times can be
// read relative to it.
//
// The large saved scripts are built with the engine (bench/BenchSuits.h).
//
//   setarmour_bench [benchmark options]
//   setarmour_bench --write-input=PATH [--scale=N]   write the saved script
//                                                    of scale N and exit

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench/BenchSuits.h"
#include "cli/Cli.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SuitFile.h"

namespace {

using setarmour::SuitState;
using setarmour::bench::MakeSavedScript;
using setarmour::bench::WriteBytes;

// One scale's saved script, in memory and as a file.
struct Input {
  std::string bytes;
  std::string path;
};

using setarmour::bench::WorkDir;

const Input& InputOfScale(int scale) {
  static std::map<int, Input> inputs;
  auto found = inputs.find(scale);
  if (found != inputs.end()) return found->second;
  Input input;
  input.bytes = MakeSavedScript(scale);
  input.path = (WorkDir() / ("suit-" + std::to_string(scale) + "x.scp")).string();
  WriteBytes(input.path, input.bytes);
  return inputs.emplace(scale, std::move(input)).first->second;
}

std::string OutputPath(const char* name) {
  return (WorkDir() / name).string();
}

void SetCounters(benchmark::State& state, const Input& input) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(input.bytes.size()));
  state.counters["MB"] =
      static_cast<double>(input.bytes.size()) / (1024.0 * 1024.0);
}

// Gives the memory that earlier iterations and benchmarks freed back to the
// system, untimed, so that every iteration gets fresh pages as one run of
// the program does. Without it a small scale reuses pages that a larger
// one faulted in and freed, and looks faster than it is, while a scale
// whose buffers no longer fit in the freed space pays for every page: that
// made the doubling from 2x to 4x look like 5x to 8x.
void FreshMemory(benchmark::State& state) {
  state.PauseTiming();
  malloc_trim(0);
  state.ResumeTiming();
}

// Baseline: what `cat INPUT > OUTPUT` does, read the file and write a file.
void BM_CopyFile(benchmark::State& state) {
  const Input& input = InputOfScale(static_cast<int>(state.range(0)));
  const std::string output = OutputPath("copy.scp");
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    FreshMemory(state);
    std::FILE* in = std::fopen(input.path.c_str(), "rb");
    std::FILE* out = std::fopen(output.c_str(), "wb");
    if (in == nullptr || out == nullptr) {
      state.SkipWithError("cannot open the copy's files");
      break;
    }
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
      std::fwrite(buffer.data(), 1, n, out);
    }
    std::fclose(in);
    std::fclose(out);
  }
  SetCounters(state, input);
}

// Opening: the saved script's bytes to a suit.
void BM_ReadSuit(benchmark::State& state) {
  const Input& input = InputOfScale(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FreshMemory(state);
    SuitState suit = setarmour::ReadSuit(input.bytes);
    benchmark::DoNotOptimize(suit);
  }
  SetCounters(state, input);
}

// Generate: the opened suit to the script text.
void BM_GenerateScript(benchmark::State& state) {
  const Input& input = InputOfScale(static_cast<int>(state.range(0)));
  const SuitState suit = setarmour::ReadSuit(input.bytes);
  for (auto _ : state) {
    FreshMemory(state);
    std::string script = setarmour::GenerateScript(suit);
    benchmark::DoNotOptimize(script);
  }
  SetCounters(state, input);
}

// Streams for RunCli with a file in and a file out: nothing is read from or
// written to standard input and output; standard error is kept.
class FileOnlyStreams : public setarmour::CliStreams {
 public:
  setarmour::ReadResult ReadInput() override { return {}; }
  std::unique_ptr<setarmour::CliOutput> OpenOutput() override { return nullptr; }
  void WriteError(std::string_view text) override { err.append(text); }
  std::string err;
};

// The command-line program: setarmour-cli generate INPUT -o OUTPUT.
void BM_CliGenerate(benchmark::State& state) {
  const Input& input = InputOfScale(static_cast<int>(state.range(0)));
  const std::vector<std::string> args = {"generate", input.path, "-o",
                                         OutputPath("cli-out.scp")};
  for (auto _ : state) {
    FreshMemory(state);
    FileOnlyStreams streams;
    if (setarmour::RunCli(args, streams) != setarmour::kExitOk) {
      state.SkipWithError(streams.err.c_str());
      break;
    }
  }
  SetCounters(state, input);
}

void Scales(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CopyFile)->Apply(Scales);
BENCHMARK(BM_ReadSuit)->Apply(Scales);
BENCHMARK(BM_GenerateScript)->Apply(Scales);
BENCHMARK(BM_CliGenerate)->Apply(Scales);

// Handles --write-input=PATH [--scale=N]; returns -1 when not asked to.
int WriteInputIfAsked(int argc, char** argv) {
  std::string path;
  int scale = 8;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--write-input=", 0) == 0) {
      path = std::string(arg.substr(14));
    } else if (arg.rfind("--scale=", 0) == 0) {
      scale = std::atoi(std::string(arg.substr(8)).c_str());
    }
  }
  if (path.empty()) return -1;
  if (scale < 1) {
    std::cerr << "setarmour_bench: --scale needs a positive number\n";
    return 2;
  }
  WriteBytes(path, MakeSavedScript(scale));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = WriteInputIfAsked(argc, argv); status >= 0) {
    return status;
  }
  // A fixed mmap threshold: every large buffer comes fresh from the system,
  // as in a single run of the program, whatever its size. Without it glibc
  // raises the threshold after the first free and reuses buffers of up to
  // 32 MiB, which makes the small scales look faster than they are.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  return setarmour::bench::RunInWorkDir("setarmour-bench");
}
