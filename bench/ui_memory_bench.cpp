// The window's peak memory beside the script it works on: a large script
// opened, Generated and saved; 16 rows of large memos Generated; millions of
// one-character lines opened and Generated; a large paste into a memo. Each
// beside its plain Qt peer, a QPlainTextEdit doing the same.
//
// Every case runs in a child process of its own (this program again, with
// --memory-case), so that no case inherits the heap of another. Before each
// step the child resets the kernel's peak count (VmHWM, by writing 5 to
// /proc/self/clear_refs) to what it holds then; after the step it reports
// the peak, so that a step's figure is all the process held at its worst
// moment of that step, Qt and the window included.

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchSuits.h"
#include "bench/UiBench.h"

namespace setarmour::bench {

namespace {

constexpr double kMB = 1e6;

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
double StatusBytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() &&
        line[field.size()] == ':') {
      return std::stod(line.substr(field.size() + 1)) * 1024.0;
    }
  }
  return 0;
}

// The peak count from now on starts at what the process holds now.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A memory case: a script of a shape and size, and the steps done on it.
struct TCase {
  const char* name;
  Shape shape;
  int mib;  // the script's size; for a paste, the paste's
  bool plain;
  bool paste;
};

constexpr TCase kCases[] = {
    {"script-204MB", Shape::kLargeMemo3And4, 180, false, false},
    {"script-204MB-plain", Shape::kLargeMemo3And4, 180, true, false},
    {"rows16-58MB", Shape::kLargeMemo1, 53, false, false},
    {"short-lines-64MB", Shape::kShortLines, 61, false, false},
    {"short-lines-64MB-plain", Shape::kShortLines, 61, true, false},
    {"paste-50MB", Shape::kLargeMemo1, 48, false, true},
    {"paste-50MB-plain", Shape::kLargeMemo1, 48, true, true},
};

// Reports one step on standard output: its name, the peak, what was held
// before it, and its time.
class TSteps {
 public:
  template <typename Step>
  void Run(const char* name, Step step) {
    Settle();
    ResetPeak();
    const double before = StatusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    step();
    Settle();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s %.0f %.0f %.6f\n", name, StatusBytes("VmHWM"), before, took.count());
    std::fflush(stdout);
  }
};

// `megabytes` MB of memo lines, as a paste brings them.
QString PasteText(int mib) {
  QString text;
  const qsizetype wanted = static_cast<qsizetype>(mib) * 1024 * 1024;
  text.reserve(wanted + 64);
  for (long line = 0; text.size() < wanted; ++line) {
    text += QStringLiteral("src.sysmessage Equipped ") + QString::number(line) + QLatin1Char('\n');
  }
  return text;
}

void RunWindowCase(const TCase& c, const std::string& input, const std::string& output) {
  TSteps steps;
  TWindow window(input, true);
  window.dialogs.save_file = QString::fromStdString(output);
  if (c.paste) {
    QGuiApplication::clipboard()->setText(PasteText(c.mib));
    ui::TMemo* memo = window.form.Controls().Memo1;
    window.form.Controls().PageControl1->setCurrentIndex(1);
    memo->setFocus();
    steps.Run("paste", [memo] { memo->Paste(); });
    return;
  }
  steps.Run("open", [&] { window.form.SpeedButton1Click(); });
  steps.Run("generate", [&] { window.form.BitBtn2Click(); });
  if (c.shape == Shape::kLargeMemo3And4) {
    steps.Run("save", [&] { window.form.BitBtn3Click(); });
  }
}

void RunPlainCase(const TCase& c, const std::string& input) {
  TSteps steps;
  QPlainTextEdit editor;
  editor.resize(500, 300);
  editor.show();
  Settle();
  if (c.paste) {
    QGuiApplication::clipboard()->setText(PasteText(c.mib));
    editor.setFocus();
    steps.Run("paste", [&] { editor.paste(); });
    return;
  }
  steps.Run("open", [&] {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    editor.setPlainText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
  });
}

// The script a case works on, written once per run.
std::string CaseInput(const TCase& c) {
  static std::map<std::pair<int, int>, std::string> paths;
  const auto key = std::make_pair(static_cast<int>(c.shape), c.mib);
  if (auto found = paths.find(key); found != paths.end()) return found->second;
  const std::string path =
      (WorkDir() / (std::string(ShapeName(c.shape)) + "-" + std::to_string(c.mib) + "MiB.scp"))
          .string();
  WriteBytes(path, MakeShapedScript(c.shape, c.mib));
  return paths.emplace(key, path).first->second;
}

// Runs the case in a child and turns its steps into counters: the peak of
// each step in MB, that peak over the script's size (or the paste's), and
// the step's time in seconds.
void BM_WindowMemory(benchmark::State& state, const TCase& c) {
  const std::string input = c.paste ? std::string() : CaseInput(c);
  const std::string output = (WorkDir() / "memory-out.scp").string();
  const double size = c.paste ? static_cast<double>(c.mib) * 1024 * 1024
                              : static_cast<double>(std::filesystem::file_size(input));
  for (auto _ : state) {
    std::filesystem::remove(output);
    const std::string command = "'" + std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --memory-case='" + std::string(c.name) + "' --memory-input='" +
                                input + "' --memory-output='" + output + "'";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
      state.SkipWithError("cannot start the child");
      return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, child) != nullptr) {
      std::istringstream fields(line);
      std::string step;
      double peak = 0;
      double before = 0;
      double seconds = 0;
      if (!(fields >> step >> peak >> before >> seconds)) continue;
      state.counters[step + "_MB"] = peak / kMB;
      if (c.paste) {
        state.counters[step + "_growth_MB"] = (peak - before) / kMB;
        state.counters[step + "_growth_x"] = (peak - before) / size;
      } else {
        state.counters[step + "_x"] = peak / size;
      }
      state.counters[step + "_s"] = seconds;
    }
    if (pclose(child) != 0) state.SkipWithError("the child failed");
  }
  state.counters[c.paste ? "paste_size_MB" : "script_MB"] = size / kMB;
  if (!c.paste) state.counters["goal_MB"] = (2 * size + 60 * kMB) / kMB;
}

[[maybe_unused]] const bool registered = [] {
  for (const TCase& c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_WindowMemory/") + c.name).c_str(),
                                 [&c](benchmark::State& state) { BM_WindowMemory(state, c); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// The value of `--name=` among the arguments, or empty.
std::string Argument(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.substr(0, name.size()) == name && arg.size() > name.size() && arg[name.size()] == '=') {
      return std::string(arg.substr(name.size() + 1));
    }
  }
  return {};
}

}  // namespace

int RunMemoryCaseArgument(int argc, char** argv) {
  const std::string name = Argument(argc, argv, "--memory-case");
  if (name.empty()) return -1;
  for (const TCase& c : kCases) {
    if (name != c.name) continue;
    const std::string input = Argument(argc, argv, "--memory-input");
    if (c.plain) {
      RunPlainCase(c, input);
    } else {
      RunWindowCase(c, input, Argument(argc, argv, "--memory-output"));
    }
    return 0;
  }
  std::fprintf(stderr, "setarmour_ui_bench: no memory case %s\n", name.c_str());
  return 2;
}

}  // namespace setarmour::bench
