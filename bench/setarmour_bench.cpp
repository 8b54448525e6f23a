// Benchmarks of opening a saved script (ReadSuit), Generate (GenerateScript)
// and the command-line program's whole "generate" (RunCli, file in, file
// out), on suits of 1x, 2x, 4x and 8x a base size: five memos of 25,000
// lines each and an items line of 250,000 commas. A baseline copies the
// same bytes (read the file, write a file) so that the other times can be
// read relative to it.
//
// And, paired, the copy floor and "generate -o" on suits of five shapes
// (a large Memo1 in 16 items, large Memo3 and Memo4, a long items line, a
// long Name, one-character memo lines) of 8 to 200 MiB, over a new file
// and over one that holds the same set: BM_CopyFloor/SHAPE/MIB,
// BM_GenerateOutput/SHAPE/MIB and BM_GenerateOverSame/SHAPE/MIB; the same
// for the bundled examples (BM_Example...).
//
// The large saved scripts are built with the engine (bench/BenchSuits.h).
//
//   setarmour_bench [benchmark options]
//   setarmour_bench --write-input=PATH [--scale=N]   write the saved script
//                                                    of scale N and exit
//   setarmour_bench --write-input=PATH --shape=SHAPE --mb=N
//                         write a shaped one and print its sizes and the
//                         largest item definition that generate writes

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/BenchSuits.h"
#include "cli/Cli.h"
#include "files/SuitFile.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"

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

std::string OutputPath(const char* name) { return (WorkDir() / name).string(); }

void SetCounters(benchmark::State& state, const Input& input) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(input.bytes.size()));
  state.counters["MB"] = static_cast<double>(input.bytes.size()) / (1024.0 * 1024.0);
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
  std::optional<setarmour::FileError> ReadInput(const setarmour::PieceCall&) override {
    return std::nullopt;
  }
  std::unique_ptr<setarmour::CliOutput> OpenOutput() override { return nullptr; }
  void WriteError(std::string_view text) override { err.append(text); }
  std::string err;
};

// The command-line program: setarmour-cli generate INPUT -o OUTPUT.
void BM_CliGenerate(benchmark::State& state) {
  const Input& input = InputOfScale(static_cast<int>(state.range(0)));
  const std::vector<std::string> args = {"generate", input.path, "-o", OutputPath("cli-out.scp")};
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

// One shaped suit's saved script as a file, and the script that generate
// writes for it, for the copy floor. Only the latest is kept: the largest
// take hundreds of MiB.
struct ShapedCase {
  setarmour::bench::Shape shape{};
  int megabytes = 0;
  std::string input_path;
  std::size_t input_bytes = 0;
  std::string output;
};

const ShapedCase& CaseOf(setarmour::bench::Shape shape, int megabytes) {
  static ShapedCase current;
  if (current.megabytes == megabytes && current.shape == shape) return current;
  current = ShapedCase{};
  const std::string input = setarmour::bench::MakeShapedScript(shape, megabytes);
  current.shape = shape;
  current.megabytes = megabytes;
  current.input_path = (WorkDir() / "shaped.scp").string();
  current.input_bytes = input.size();
  WriteBytes(current.input_path, input);
  current.output = setarmour::GenerateScript(setarmour::ReadSuit(input));
  return current;
}

void SetShapedCounters(benchmark::State& state, const ShapedCase& c) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(c.input_bytes));
  state.counters["MB"] = static_cast<double>(c.input_bytes) / (1024.0 * 1024.0);
  state.counters["outMB"] = static_cast<double>(c.output.size()) / (1024.0 * 1024.0);
}

// The copy floor: read the input as cat does and write the bytes that
// generate writes for it, then one fsync. No program that reads this input
// and writes that output can be faster.
void BM_CopyFloor(benchmark::State& state, setarmour::bench::Shape shape, int megabytes) {
  const ShapedCase& c = CaseOf(shape, megabytes);
  const std::string output = OutputPath("floor.scp");
  // cat's buffer starts on a page, and so does this one: the kernel copies
  // into a buffer a few bytes past a page boundary, as a plain allocation
  // of this size is, several times slower on some processors.
  constexpr std::size_t kPiece = 128 * 1024;
  constexpr std::size_t kPage = 4096;
  std::vector<char> storage(kPiece + kPage);
  const auto misalign = reinterpret_cast<std::uintptr_t>(storage.data()) % kPage;
  char* const buffer = storage.data() + (misalign == 0 ? 0 : kPage - misalign);
  for (auto _ : state) {
    FreshMemory(state);
    const int in = ::open(c.input_path.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
      state.SkipWithError("cannot open the floor's files");
      break;
    }
    while (::read(in, buffer, kPiece) > 0) {
    }
    std::size_t done = 0;
    while (done < c.output.size()) {
      const std::size_t piece = std::min<std::size_t>(c.output.size() - done, 1 << 20);
      const ssize_t put = ::write(out, c.output.data() + done, piece);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
  }
  SetShapedCounters(state, c);
}

// setarmour-cli generate INPUT -o OUTPUT on the same input, OUTPUT a new
// file each time.
void BM_GenerateOutput(benchmark::State& state, setarmour::bench::Shape shape, int megabytes) {
  const ShapedCase& c = CaseOf(shape, megabytes);
  const std::string output = OutputPath("generated.scp");
  const std::vector<std::string> args = {"generate", c.input_path, "-o", output};
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(output.c_str());
    state.ResumeTiming();
    FreshMemory(state);
    FileOnlyStreams streams;
    if (setarmour::RunCli(args, streams) != setarmour::kExitOk) {
      state.SkipWithError(streams.err.c_str());
      break;
    }
  }
  SetShapedCounters(state, c);
}

// The same over an OUTPUT that already holds the same set, which generate
// reads first to tell whether it replaces a live set's effect lines.
void BM_GenerateOverSame(benchmark::State& state, setarmour::bench::Shape shape, int megabytes) {
  const ShapedCase& c = CaseOf(shape, megabytes);
  const std::string output = OutputPath("same.scp");
  WriteBytes(output, c.output);
  const std::vector<std::string> args = {"generate", c.input_path, "-o", output};
  for (auto _ : state) {
    FreshMemory(state);
    FileOnlyStreams streams;
    if (setarmour::RunCli(args, streams) != setarmour::kExitOk) {
      state.SkipWithError(streams.err.c_str());
      break;
    }
  }
  SetShapedCounters(state, c);
}

// A bundled example as a shaped case: its file, and the script generate
// writes for it.
const ShapedCase& ExampleCase(const std::string& name) {
  static std::map<std::string, ShapedCase> cases;
  ShapedCase& c = cases[name];
  if (!c.input_path.empty()) return c;
  c.input_path = std::string(SETARMOUR_EXAMPLES) + "/" + name;
  std::ifstream file(c.input_path, std::ios::binary);
  const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  c.input_bytes = input.size();
  c.output = setarmour::GenerateScript(setarmour::ReadSuit(input));
  return c;
}

// The floor of a small file, as BM_CopyFloor's.
void BM_ExampleFloor(benchmark::State& state, const std::string& name) {
  const ShapedCase& c = ExampleCase(name);
  const std::string output = OutputPath("floor.scp");
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    const int in = ::open(c.input_path.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
      state.SkipWithError("cannot open the floor's files");
      break;
    }
    while (::read(in, buffer.data(), buffer.size()) > 0) {
    }
    if (::write(out, c.output.data(), c.output.size()) < 0) state.SkipWithError("write failed");
    ::fsync(out);
    ::close(in);
    ::close(out);
  }
  SetShapedCounters(state, c);
}

// setarmour-cli generate EXAMPLE -o OUTPUT, over a new file and over one
// that holds the same set.
void BM_ExampleGenerate(benchmark::State& state, const std::string& name, bool over_same) {
  const ShapedCase& c = ExampleCase(name);
  const std::string output = OutputPath("example.scp");
  WriteBytes(output, c.output);
  const std::vector<std::string> args = {"generate", c.input_path, "-o", output};
  for (auto _ : state) {
    if (!over_same) {
      state.PauseTiming();
      std::remove(output.c_str());
      state.ResumeTiming();
    }
    FileOnlyStreams streams;
    if (setarmour::RunCli(args, streams) != setarmour::kExitOk) {
      state.SkipWithError(streams.err.c_str());
      break;
    }
  }
  SetShapedCounters(state, c);
}

void RegisterExampleBenchmarks() {
  for (const std::string name : {"dark_plate.scp", "knight_plate.scp"}) {
    benchmark::RegisterBenchmark(("BM_ExampleFloor/" + name).c_str(), BM_ExampleFloor, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_ExampleGenerate/" + name).c_str(), BM_ExampleGenerate, name,
                                 false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_ExampleGenerateOverSame/" + name).c_str(), BM_ExampleGenerate,
                                 name, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

// The floor and generate of every shape and size, each pair next to each
// other so that both see the same machine.
void RegisterShapedBenchmarks() {
  for (const setarmour::bench::Shape shape : setarmour::bench::kShapes) {
    for (const int megabytes : {8, 64, 200}) {
      const std::string suffix =
          std::string("/") + setarmour::bench::ShapeName(shape) + "/" + std::to_string(megabytes);
      benchmark::RegisterBenchmark(("BM_CopyFloor" + suffix).c_str(), BM_CopyFloor, shape,
                                   megabytes)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("BM_GenerateOutput" + suffix).c_str(), BM_GenerateOutput, shape,
                                   megabytes)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("BM_GenerateOverSame" + suffix).c_str(), BM_GenerateOverSame,
                                   shape, megabytes)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

void Scales(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CopyFile)->Apply(Scales);
BENCHMARK(BM_ReadSuit)->Apply(Scales);
BENCHMARK(BM_GenerateScript)->Apply(Scales);
BENCHMARK(BM_CliGenerate)->Apply(Scales);

// Handles --write-input=PATH [--scale=N | --shape=NAME --mb=N]; returns -1
// when not asked to. A shaped input also prints its size and the largest
// item definition that generate writes for it.
int WriteInputIfAsked(int argc, char** argv) {
  std::string path;
  std::string shape_name;
  int scale = 8;
  int megabytes = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--write-input=", 0) == 0) {
      path = std::string(arg.substr(14));
    } else if (arg.rfind("--scale=", 0) == 0) {
      scale = std::atoi(std::string(arg.substr(8)).c_str());
    } else if (arg.rfind("--shape=", 0) == 0) {
      shape_name = std::string(arg.substr(8));
    } else if (arg.rfind("--mb=", 0) == 0) {
      megabytes = std::atoi(std::string(arg.substr(5)).c_str());
    }
  }
  if (path.empty()) return -1;
  if (!shape_name.empty()) {
    setarmour::bench::Shape shape{};
    if (!setarmour::bench::ShapeNamed(shape_name, shape) || megabytes < 1) {
      std::cerr << "setarmour_bench: --shape needs memo1, memo3+4, items-line, long-name or "
                   "short-lines, "
                   "and --mb a positive number\n";
      return 2;
    }
    const std::string input = setarmour::bench::MakeShapedScript(shape, megabytes);
    WriteBytes(path, input);
    const std::string output = setarmour::GenerateScript(setarmour::ReadSuit(input));
    std::cout << "input_bytes=" << input.size() << " output_bytes=" << output.size()
              << " largest_item_bytes=" << setarmour::bench::LargestItemBytes(output) << "\n";
    return 0;
  }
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
  RegisterShapedBenchmarks();
  RegisterExampleBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  return setarmour::bench::RunInWorkDir("setarmour-bench");
}
