#include "bench/BenchSuits.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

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

}  // namespace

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

  // Replace the first items line by one of `item_commas` commas: the helm's
  // eleven cells, then fields that the reader drops.
  const std::string items_marker = "[#Items]\r\n";
  const std::size_t start = script.find(items_marker);
  if (start == std::string::npos) {
    std::cerr << "setarmour bench: no items block in the generated script\n";
    std::exit(2);
  }
  const std::size_t line_start = start + items_marker.size();
  const std::size_t line_end = script.find("\r\n", line_start);
  std::string line = GridRowText(suit.SG1, 1);  // 11 commas
  line.reserve(line.size() + 3 * static_cast<std::size_t>(item_commas));
  for (long i = 11; i < item_commas; ++i) line += " x,";
  script.replace(line_start, line_end - line_start, line);
  return script;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "setarmour bench: cannot write " << path << "\n";
    std::exit(2);
  }
}

std::filesystem::path& WorkDir() {
  static std::filesystem::path dir;
  return dir;
}

int RunInWorkDir(const std::string& program) {
  std::error_code error;
  WorkDir() = std::filesystem::temp_directory_path() /
              (program + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(WorkDir(), error);
  if (error) {
    std::cerr << program << ": cannot create " << WorkDir() << ": "
              << error.message() << "\n";
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(WorkDir(), error);
  return 0;
}

}  // namespace setarmour::bench
