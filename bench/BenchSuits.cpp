/*
 * Builds the large synthetic suits and saved scripts the benchmarks read, and gives them a
 * temporary folder to work in. Each builder fills a new suit, lets GenerateScript turn it into
 * text and, where a long items line is wanted, edits that text afterwards. MakeShapedScript goes
 * through the same path three times, first to measure how a shape grows and then to hit a size.
 * The folder lives in one static path that RunInWorkDir sets before the benchmarks run and use it.
 */
#include "bench/BenchSuits.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "generator/Generator.h"
#include "suit/SuitState.h"

namespace setarmour::bench {
namespace {

// Returns the memo of `lines` lines, each of them different.
LineList MakeMemo(const std::string& prefix, long lines) {
  LineList memo;
  memo.reserve(static_cast<std::size_t>(lines));
  for (long i = 0; i < lines; ++i) {
    memo.push_back(prefix + " " + std::to_string(i));
  }
  return memo;
}

// Replaces the first items line of a saved script by the first row's text
// followed by `commas` - 11 fields that the reader drops.
void LengthenItemsLine(const SuitState& suit, long commas, std::string& script) {
  const std::string items_marker = "[#Items]\r\n";
  const std::size_t start = script.find(items_marker);
  if (start == std::string::npos) {
    std::cerr << "setarmour bench: no items block in the generated script\n";
    std::exit(2);
  }
  // The marker includes its line break, so this is the first character of the items line. The
  // range replaced below stops before the next \r\n, which keeps the line's own ending.
  const std::size_t line_start = start + items_marker.size();
  const std::size_t line_end = script.find("\r\n", line_start);
  std::string line = GridRowText(suit.SG1, 1);  // 11 commas
  line.reserve(line.size() + 3 * static_cast<std::size_t>(commas));
  // Each field adds one comma and three bytes, counting on from the 11 commas already there:
  // 250,000 commas take 249,989 fields. A count of 11 or less adds none.
  for (long i = 11; i < commas; ++i) line += " x,";
  script.replace(line_start, line_end - line_start, line);
}

// The suit of a shape with `lines` lines in its large memos (or `lines`
// commas in its items line), and its saved script.
std::string ShapedScript(Shape shape, long lines) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Dark Plate";
  suit.CheckBox1 = true;
  suit.CheckBox2 = true;
  suit.Edit4 = "Armour";
  const int items = shape == Shape::kLargeMemo1 ? 16 : 2;
  for (int row = 1; row <= items; ++row) {
    const std::string n = std::to_string(row);
    SetGridRow("piece" + n + ",0140a,t_armor,Piece " + n + "," + n + ",5,200,30,,40,0481", suit.SG1,
               row);
  }
  // Memos that a shape does not stretch keep this fixed length, so two calls with different
  // `lines` differ only in the stretched part. MakeShapedScript's measurement depends on that.
  const long small = 3;
  suit.Memo1 = MakeMemo("src.sysmessage Equipped", shape == Shape::kLargeMemo1 ? lines : small);
  suit.Memo2 = MakeMemo("src.sysmessage Unequipped", small);
  const bool large34 = shape == Shape::kLargeMemo3And4;
  suit.Memo3 = MakeMemo("src.sysmessage Full set", large34 ? lines : small);
  suit.Memo4 = MakeMemo("src.sysmessage Set broken", large34 ? lines : small);
  if (shape == Shape::kShortLines) {
    suit.Memo3.assign(static_cast<std::size_t>(lines), "x");
    suit.Memo4.assign(static_cast<std::size_t>(lines), "y");
  }
  if (shape == Shape::kLongName) {
    // One line counts as 16 characters of name here, so 10,000 lines make a name of 160,000.
    suit.SG1.Cell(3, 1) = std::string(static_cast<std::size_t>(lines) * 16, 'N');
  }
  suit.Memo5 = MakeMemo("on=@Click", small);
  std::string script = GenerateScript(suit);
  // Runs after GenerateScript because the long line exists only in the text, not in the suit's
  // grid.
  if (shape == Shape::kLongItemsLine) LengthenItemsLine(suit, lines, script);
  return script;
}

}  // namespace

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kLargeMemo1:
      return "memo1";
    case Shape::kLargeMemo3And4:
      return "memo3+4";
    case Shape::kLongItemsLine:
      return "items-line";
    case Shape::kLongName:
      return "long-name";
    case Shape::kShortLines:
      return "short-lines";
  }
  // Reached only by a value outside the enumeration. With no default case above, a compiler can
  // warn when a new shape has no name.
  return "";
}

// Leaves `shape` untouched when no name matches.
bool ShapeNamed(const std::string& name, Shape& shape) {
  for (const Shape candidate : kShapes) {
    if (name == ShapeName(candidate)) {
      shape = candidate;
      return true;
    }
  }
  return false;
}

std::string MakeShapedScript(Shape shape, int megabytes) {
  // The script grows linearly with the lines: measured at two sizes.
  const std::size_t empty = ShapedScript(shape, 0).size();
  // Subtracting the size at zero lines cancels the fixed text and leaves the growth alone.
  const double per_line =
      static_cast<double>(ShapedScript(shape, 10'000).size() - empty) / 10'000.0;
  const double wanted = static_cast<double>(megabytes) * 1024.0 * 1024.0;
  // A target no larger than the fixed text gives zero lines rather than a negative count.
  const long lines = wanted > static_cast<double>(empty)
                         ? static_cast<long>((wanted - static_cast<double>(empty)) / per_line)
                         : 0;
  return ShapedScript(shape, lines);
}

std::size_t LargestItemBytes(const std::string& script) {
  std::size_t largest = 0;
  std::size_t item_start = std::string::npos;
  std::size_t line = 0;
  while (line < script.size()) {
    if (script[line] == '[') {
      // An item is measured only when a later line starts with "[". In "[ITEMDEF
      // a]\nID=1\n[EOF]\n" the item starts at 0 and [EOF] at 17, so the result is 17.
      if (item_start != std::string::npos && line - item_start > largest) {
        largest = line - item_start;
      }
      item_start = script.compare(line, 8, "[ITEMDEF") == 0 ? line : std::string::npos;
    }
    const std::size_t next = script.find('\n', line);
    line = next == std::string::npos ? script.size() : next + 1;
  }
  return largest;
}

SuitState MakeBenchSuit(int scale) {
  const long memo_lines = kBaseMemoLines * scale;
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Dark Plate";
  suit.CheckBox1 = true;
  suit.CheckBox2 = true;
  suit.Edit4 = "Armour";
  SetGridRow("helm,140a,t_armor,Helm,6,5,200,30,,40,481", suit.SG1, 1);
  SetGridRow("token,eed,t_normal,Set Token,0,1", suit.SG1, 2);
  suit.Memo1 = MakeMemo("src.sysmessage Equipped", memo_lines);
  suit.Memo2 = MakeMemo("src.sysmessage Unequipped", memo_lines);
  suit.Memo3 = MakeMemo("src.sysmessage Full set", memo_lines);
  suit.Memo4 = MakeMemo("src.sysmessage Set broken", memo_lines);
  suit.Memo5 = MakeMemo("on=@Click", memo_lines);
  return suit;
}

std::string MakeSavedScript(int scale) {
  const long item_commas = kBaseItemCommas * scale;
  const SuitState suit = MakeBenchSuit(scale);
  std::string script = GenerateScript(suit);

  LengthenItemsLine(suit, item_commas, script);
  return script;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers it too.
  if (!out) {
    std::cerr << "setarmour bench: cannot write " << path << "\n";
    std::exit(2);
  }
}

std::filesystem::path& WorkDir() {
  // Empty until RunInWorkDir assigns it through the returned reference.
  static std::filesystem::path dir;
  return dir;
}

int RunInWorkDir(const std::string& program) {
  std::error_code error;
  // The process id keeps runs at the same time in separate folders.
  WorkDir() = std::filesystem::temp_directory_path() / (program + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(WorkDir(), error);
  if (error) {
    std::cerr << program << ": cannot create " << WorkDir() << ": " << error.message() << "\n";
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The error is ignored, so a folder that cannot be removed does not change the exit status.
  std::filesystem::remove_all(WorkDir(), error);
  return 0;
}

}  // namespace setarmour::bench
