// Benchmarks of the window on the suits of bench/BenchSuits.h (1x, 2x, 4x
// and 8x a base size): opening a saved script through the open button,
// Generate through its button and two of its steps, what the memo alone
// takes to fill the preview, and a key typed in a highlighted memo; Generate
// of a 100 MiB script beside the command-line program's, and start-up beside
// a plain Qt window; the window's peak memory is in ui_memory_bench.cpp. Runs
// on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
// Each timed step ends with the event loop emptied, so that work Qt defers
// (layout, highlighting, painting) is counted with the step that causes it.
//
// The second argument of open and Generate says whether the six memos are
// highlighted, as the window has them, or not.

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>

#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/BenchSuits.h"
#include "bench/UiBench.h"
#include "cli/Cli.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "ui/SetArmourUnit1.h"
#include "ui/grid/StringGrid.h"
#include "ui/memo/Memo.h"

namespace {

using setarmour::bench::Settle;
using setarmour::bench::TWindow;
using setarmour::ui::TMemo;

using setarmour::bench::WorkDir;

// The saved script of `scale`, written once per run.
const std::string& InputPath(int scale) {
  static std::map<int, std::string> paths;
  auto found = paths.find(scale);
  if (found != paths.end()) return found->second;
  const std::string path = (WorkDir() / ("suit-" + std::to_string(scale) + "x.scp")).string();
  setarmour::bench::WriteBytes(path, setarmour::bench::MakeSavedScript(scale));
  return paths.emplace(scale, path).first->second;
}

void SetCounters(benchmark::State& state, int scale) {
  state.counters["memo_lines"] = static_cast<double>(setarmour::bench::kBaseMemoLines * scale);
}

// Open: the open button on a window that shows a new suit.
void BM_WindowOpen(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TWindow window(InputPath(scale), state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    window.form.SpeedButton2Click();
    Settle();
    malloc_trim(0);  // fresh pages for every iteration, as the engine's have
    state.ResumeTiming();
    window.form.SpeedButton1Click();
    Settle();
  }
  const long lines = setarmour::bench::kBaseMemoLines * scale;
  // The memo's text ends with a line break, which leaves an empty last line.
  if (window.form.Controls().Memo1->LineCount() != lines + 1) {
    state.SkipWithError("the memo does not hold the opened lines");
  }
  SetCounters(state, scale);
}

// Generate: the Generate button on the opened suit, its preview emptied
// before each press so that every press fills it.
void BM_WindowGenerate(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TWindow window(InputPath(scale), state.range(1) != 0);
  window.form.SpeedButton1Click();
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    window.form.Controls().Memo6->SetText(QString());
    Settle();
    malloc_trim(0);
    state.ResumeTiming();
    window.form.BitBtn2Click();
    Settle();
  }
  if (window.form.Controls().Memo6->LineCount() < 5 * setarmour::bench::kBaseMemoLines * scale) {
    state.SkipWithError("the preview does not hold the script");
  }
  SetCounters(state, scale);
}

// Generate's first step alone: the controls read into a suit (the preview
// empty).
void BM_WindowReadControls(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TWindow window(InputPath(scale), false);
  window.form.SpeedButton1Click();
  Settle();
  for (auto _ : state) {
    std::optional<setarmour::SuitState> suit = window.form.ReadControls();
    benchmark::DoNotOptimize(suit);
  }
  SetCounters(state, scale);
}

// Generate's last step alone: the generated suit shown, where only the
// preview differs from what the controls hold.
void BM_WindowFillPreview(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TWindow window(InputPath(scale), false);
  window.form.SpeedButton1Click();
  Settle();
  std::optional<setarmour::SuitState> suit = window.form.ReadControls();
  setarmour::Generate(*suit);
  for (auto _ : state) {
    state.PauseTiming();
    window.form.Controls().Memo6->SetText(QString());
    Settle();
    state.ResumeTiming();
    window.form.WriteControls(*suit);
    Settle();
  }
  SetCounters(state, scale);
}

// What the memo alone takes to show the preview's text, decoded beforehand: the
// least that filling the preview can cost.
void BM_MemoSetText(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TWindow window(InputPath(scale), false);
  window.form.SpeedButton1Click();
  std::optional<setarmour::SuitState> suit = window.form.ReadControls();
  setarmour::Generate(*suit);
  QString text =
      QString::fromLatin1(suit->Memo6.data(), static_cast<qsizetype>(suit->Memo6.size()));
  text.remove(QLatin1Char('\r'));
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    window.form.Controls().Memo6->SetText(QString());
    Settle();
    state.ResumeTiming();
    window.form.Controls().Memo6->SetText(text);
    Settle();
  }
  state.counters["lines"] = window.form.Controls().Memo6->LineCount();
  SetCounters(state, scale);
}

// A key typed in the middle of a highlighted memo of 25,000 x scale lines,
// until the memo has painted it.
void BM_TypeInHighlightedMemo(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  TWindow window(InputPath(scale), true);
  window.form.SpeedButton1Click();
  window.form.Controls().PageControl1->setCurrentIndex(1);
  Settle();
  TMemo* memo = window.form.Controls().Memo1;
  memo->setFocus();
  memo->MoveCaretTo(memo->LineCount() / 2, 0);
  memo->Insert(QStringLiteral("IF <src.x> // "));
  Settle();
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(memo, &press);
    Settle();
  }
  SetCounters(state, scale);
}

// The lines of a memo of about `megabytes` MiB.
QString MemoText(int megabytes) {
  QString text;
  const qsizetype wanted = static_cast<qsizetype>(megabytes) * 1024 * 1024;
  text.reserve(wanted + 64);
  for (long line = 0; text.size() < wanted; ++line) {
    text += QStringLiteral("src.sysmessage Equipped ") + QString::number(line) + QLatin1Char('\n');
  }
  return text;
}

// 200 keys typed one by one in the middle of `editor`, each painted before
// the next.
void Type200Keys(QWidget* editor) {
  for (int key = 0; key < 200; ++key) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &press);
    Settle();
  }
}

// 200 keys typed into a memo of the window that holds `megabytes` MiB.
void BM_Type200Keys(benchmark::State& state) {
  const auto megabytes = static_cast<int>(state.range(0));
  TWindow window(InputPath(1), true);
  window.form.Controls().PageControl1->setCurrentIndex(1);
  TMemo* memo = window.form.Controls().Memo1;
  memo->SetText(MemoText(megabytes));
  Settle();
  memo->setFocus();
  memo->MoveCaretTo(memo->LineCount() / 2, 0);
  Settle();
  for (auto _ : state) Type200Keys(memo);
}

// The peer: the same keys typed into a plain QPlainTextEdit of the same
// text, in a window of its own.
void BM_Type200KeysPlainEditor(benchmark::State& state) {
  const auto megabytes = static_cast<int>(state.range(0));
  QPlainTextEdit editor;
  editor.resize(500, 300);
  editor.setPlainText(MemoText(megabytes));
  editor.show();
  Settle();
  editor.setFocus();
  QTextCursor middle(editor.document()->findBlockByNumber(editor.blockCount() / 2));
  editor.setTextCursor(middle);
  Settle();
  for (auto _ : state) Type200Keys(&editor);
}

// Start-up: the window made, shown and painted once, as the program starts
// it (its settings and the shard's folder aside).
void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    // What the window kept of the font database's answers is forgotten,
    // as in a program that starts.
    state.PauseTiming();
    emit qApp->fontDatabaseChanged();
    state.ResumeTiming();
    TSetArmourForm form;
    form.show();
    Settle();
    benchmark::DoNotOptimize(form.grab());
  }
}

// The peer: a plain Qt window of a tab widget with a table and a text edit,
// shown and painted once.
void BM_StartUpPlainWindow(benchmark::State& state) {
  for (auto _ : state) {
    QWidget window;
    window.resize(746, 299);
    auto* pages = new QTabWidget(&window);
    pages->resize(746, 299);
    pages->addTab(new QTableWidget(17, 11), QStringLiteral("Suit"));
    pages->addTab(new QPlainTextEdit, QStringLiteral("Script"));
    window.show();
    Settle();
    benchmark::DoNotOptimize(window.grab());
  }
}

// The script of large Memo3 and Memo4 of about 100 MiB, written once.
const std::string& ShapedInput() {
  static const std::string path = [] {
    const std::string file = (WorkDir() / "memo3+4-100MiB.scp").string();
    setarmour::bench::WriteBytes(
        file, setarmour::bench::MakeShapedScript(setarmour::bench::Shape::kLargeMemo3And4, 100));
    return file;
  }();
  return path;
}

// Generate in the window on that script, its preview emptied before each
// press, beside the command-line program's generate of the same file.
void BM_WindowGenerate100MiB(benchmark::State& state) {
  TWindow window(ShapedInput(), true);
  window.form.SpeedButton1Click();
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    window.form.Controls().Memo6->SetText(QString());
    Settle();
    malloc_trim(0);
    state.ResumeTiming();
    window.form.BitBtn2Click();
    Settle();
  }
}

// Streams for RunCli with a file in and a file out; standard error kept.
class TFileOnlyStreams : public setarmour::CliStreams {
 public:
  std::optional<setarmour::FileError> ReadInput(const setarmour::PieceCall&) override {
    return std::nullopt;
  }
  std::unique_ptr<setarmour::CliOutput> OpenOutput() override { return nullptr; }
  void WriteError(std::string_view text) override { err.append(text); }
  std::string err;
};

// The peer: setarmour-cli generate IN -o OUT on the same file.
void BM_CliGenerate100MiB(benchmark::State& state) {
  const std::vector<std::string> args = {"generate", ShapedInput(), "-o",
                                         (WorkDir() / "cli-out.scp").string()};
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    TFileOnlyStreams streams;
    if (setarmour::RunCli(args, streams) != setarmour::kExitOk) {
      state.SkipWithError(streams.err.c_str());
      break;
    }
  }
}

void Scales(benchmark::internal::Benchmark* b) {
  for (const int highlighted : {0, 1}) {
    for (const int scale : {1, 2, 4, 8}) b->Args({scale, highlighted});
  }
  b->ArgNames({"scale", "highlighted"})->Unit(benchmark::kMillisecond);
}

void ScalesOnly(benchmark::internal::Benchmark* b) {
  b->ArgName("scale")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WindowOpen)->Apply(Scales);
BENCHMARK(BM_WindowGenerate)->Apply(Scales);
BENCHMARK(BM_WindowReadControls)->Apply(ScalesOnly);
BENCHMARK(BM_WindowFillPreview)->Apply(ScalesOnly);
BENCHMARK(BM_MemoSetText)->Apply(ScalesOnly);
BENCHMARK(BM_WindowGenerate100MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliGenerate100MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpPlainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Type200Keys)->ArgName("MiB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Type200KeysPlainEditor)
    ->ArgName("MiB")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeInHighlightedMemo)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The same allocator setting as setarmour_bench, for the same reason:
  // large buffers come fresh from the system at every size.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  if (const int status = setarmour::bench::RunMemoryCaseArgument(argc, argv); status >= 0) {
    return status;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  return setarmour::bench::RunInWorkDir("setarmour-ui-bench");
}
