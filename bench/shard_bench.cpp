// Reading a shard's script folder: a generated pack of the size of the
// server's standard script pack, 800 files of 35 MiB, at scale 1.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSuits.h"
#include "checks/NearNames.h"
#include "checks/PickLists.h"
#include "checks/ShardIndex.h"
#include "checks/ShardNames.h"
#include "files/ShardScripts.h"

namespace {

using setarmour::bench::WorkDir;
using setarmour::bench::WriteBytes;

constexpr int kBaseFiles = 800;
constexpr int kFilesPerFolder = 40;
constexpr std::size_t kFileBytes = 35 * 1024 * 1024 / kBaseFiles;

std::string Hex(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0%x", value);
  return buffer;
}

// One script file of about kFileBytes: item definitions with their keys and
// triggers, a character, a function and a list of types, as the standard
// pack holds them.
std::string MakeScriptFile(int file) {
  std::string text = "// Script file " + std::to_string(file) + " of the pack\r\n\r\n";
  unsigned graphic = static_cast<unsigned>(file) * 40;
  for (int n = 0; text.size() < kFileBytes; ++n, ++graphic) {
    const std::string id = Hex(graphic % 0xAC7D + 1);
    const std::string name = "i_item_" + std::to_string(file) + "_" + std::to_string(n);
    text += "[ITEMDEF " + id + "]\r\nDEFNAME=" + name +
            "\r\nNAME=a crafted thing\r\nTYPE=t_armor\r\nLAYER=6\r\n"
            "WEIGHT=5\r\nVALUE=120,150\r\nRESOURCES=12 i_ingot_iron\r\n"
            "SKILLMAKE=BLACKSMITHING 45.0\r\nCATEGORY=Provisions\r\n"
            "SUBSECTION=Armour\r\nDESCRIPTION=a crafted thing\r\n"
            "ON=@Create\r\n    COLOR=0481\r\n    HITPOINTS={30 45}\r\n"
            "ON=@DClick\r\n    IF (<SRC.STR> < 40)   // too weak\r\n"
            "        SRC.SYSMESSAGE You are too weak to use this.\r\n"
            "        RETURN 1\r\n    ENDIF\r\n\r\n";
    if (n % 10 == 0) {
      text += "[CHARDEF c_man_" + std::to_string(file) + "_" + std::to_string(n) +
              "]\r\nNAME=a man\r\nID=0190\r\nON=@Create\r\n    STR={40 60}\r\n\r\n"
              "[FUNCTION f_bless_" +
              std::to_string(file) + "_" + std::to_string(n) +
              "]\r\nSRC.STR += 5\r\nSRC.SYSMESSAGE blessed\r\n\r\n";
    }
  }
  text += "[TYPEDEFS]\r\nt_custom_" + std::to_string(file) + " " + std::to_string(300 + file) +
          "\r\n\r\n[EOF]\r\n";
  return text;
}

struct Pack {
  std::string folder;
  std::string sample;  // one file's bytes
  std::size_t bytes = 0;
  int files = 0;
};

const Pack& PackOfScale(int scale) {
  static std::map<int, Pack> packs;
  auto found = packs.find(scale);
  if (found != packs.end()) return found->second;
  Pack pack;
  pack.folder = (WorkDir() / ("scripts-" + std::to_string(scale) + "x")).string();
  pack.files = kBaseFiles * scale;
  std::string tables = "[RESOURCES]\r\n";
  for (int file = 0; file < pack.files; ++file) {
    const std::string sub = "folder" + std::to_string(file / kFilesPerFolder);
    std::filesystem::create_directories(std::filesystem::path(pack.folder) / sub);
    const std::string relative = sub + "/script" + std::to_string(file) + ".scp";
    const std::string text = MakeScriptFile(file);
    WriteBytes(pack.folder + "/" + relative, text);
    pack.bytes += text.size();
    if (file == 0) pack.sample = text;
    tables += relative + "\r\n";
  }
  WriteBytes(pack.folder + "/spheretables.scp", tables);
  pack.bytes += tables.size();
  return packs.emplace(scale, std::move(pack)).first->second;
}

void SetCounters(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The whole folder: listing it, reading every file and learning its names.
void BM_ReadShardScripts(benchmark::State& state) {
  const Pack& pack = PackOfScale(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const setarmour::ShardScripts shard = setarmour::ReadShardScripts(pack.folder);
    if (shard.error || shard.files != static_cast<std::size_t>(pack.files) + 1) {
      state.SkipWithError("the pack was not read whole");
      break;
    }
    benchmark::DoNotOptimize(shard.names.NameCount());
  }
  state.counters["files"] = pack.files;
  SetCounters(state, pack.bytes);
}

// The parser alone, on one file of the pack in memory.
void BM_ShardNamesOfOneFile(benchmark::State& state) {
  const Pack& pack = PackOfScale(1);
  for (auto _ : state) {
    setarmour::ShardNames names;
    names.AddScript(pack.sample, "script0.scp");
    benchmark::DoNotOptimize(names.NameCount());
  }
  SetCounters(state, pack.sample.size());
}

// The index alone on every file of the pack at scale 1, in memory: the
// work the window does in the background beside the checks' names.
void BM_ShardIndexOfPack(benchmark::State& state) {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> texts;
    for (int file = 0; file < kBaseFiles; ++file) texts.push_back(MakeScriptFile(file));
    return texts;
  }();
  std::size_t bytes = 0;
  for (const std::string& text : files) bytes += text.size();
  for (auto _ : state) {
    setarmour::ShardIndex index;
    for (const std::string& text : files) index.AddScript(text, "script.scp");
    benchmark::DoNotOptimize(index.Items().size());
  }
  state.counters["files"] = kBaseFiles;
  SetCounters(state, bytes);
}

// The index of every file of the pack at scale 1.
const setarmour::ShardIndex& PackIndex() {
  static const setarmour::ShardIndex index = [] {
    setarmour::ShardIndex built;
    for (int file = 0; file < kBaseFiles; ++file) built.AddScript(MakeScriptFile(file), "s.scp");
    return built;
  }();
  return index;
}

// The ID column's pick list of the pack's items and graphics, made once
// whenever the index is read.
void BM_IdColumnPicks(benchmark::State& state) {
  const setarmour::ShardIndex& index = PackIndex();
  for (auto _ : state) {
    const std::vector<setarmour::Pick> picks =
        setarmour::ColumnPicks(setarmour::PickColumn::kId, &index);
    benchmark::DoNotOptimize(picks.size());
  }
  state.counters["items"] = static_cast<double>(index.Items().size());
}

// One keystroke in an ID cell: the pick list filtered by what is typed so
// far, for 200 shown entries. The texts typed match at the start of many
// names, inside a few, or nowhere, which reads the whole list.
void BM_FilterIdPicks(benchmark::State& state) {
  static const std::vector<setarmour::Pick> picks =
      setarmour::ColumnPicks(setarmour::PickColumn::kId, &PackIndex());
  const char* const typed[] = {"i", "i_item_7", "_399_1", "crafted", "no such thing"};
  const char* text = typed[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(setarmour::FilterPicks(picks, text, 200).size());
  state.SetLabel(text);
  state.counters["picks"] = static_cast<double>(picks.size());
}

// "Did you mean" for one undefined name of a check against the index of
// the pack at scale 1: the names of its sort gathered, then the nearest
// found, as each check of the suit does for its first such name. The
// pack's names are much alike, so many are near.
void BM_SuggestNames(benchmark::State& state) {
  const setarmour::ShardIndex& index = PackIndex();
  struct Word {
    const char* text;
    setarmour::NameSort sort;
  };
  const Word words[] = {{"i_item_7_12x", setarmour::NameSort::kItem},
                        {"i_itme_399_1", setarmour::NameSort::kDefinition},
                        {"sysmesage", setarmour::NameSort::kKeyword},
                        {"no_such_thing_at_all", setarmour::NameSort::kItem}};
  const Word& word = words[state.range(0)];
  std::size_t found = 0;
  for (auto _ : state) {
    setarmour::NameSuggester suggester(&index);
    found = suggester.Suggest(word.text, word.sort).size();
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(word.text);
  state.counters["suggested"] = static_cast<double>(found);
}

// A real script folder named by SETARMOUR_SCRIPT_PACK (the server's standard
// pack, unpacked), read whole with its names and index; skipped without it.
void BM_ReadScriptPack(benchmark::State& state) {
  const char* folder = std::getenv("SETARMOUR_SCRIPT_PACK");
  if (folder == nullptr || *folder == '\0') {
    state.SkipWithError("SETARMOUR_SCRIPT_PACK names no script folder");
    return;
  }
  std::size_t items = 0;
  std::size_t files = 0;
  for (auto _ : state) {
    const setarmour::ShardScripts shard = setarmour::ReadShardScripts(folder);
    if (shard.error || shard.files == 0) {
      state.SkipWithError("the script folder cannot be read");
      break;
    }
    items = shard.index.Items().size();
    files = shard.files;
    benchmark::DoNotOptimize(shard.index.Entries().size());
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["items"] = static_cast<double>(items);
}

// A chain of folders `depth` levels deep, one letter each, with a script at
// the bottom and a link back to the top: each folder is listed once. Made
// folder by folder from within, as its names run past the path limit.
const std::string& DeepFolder(int depth) {
  static std::map<int, std::string> folders;
  auto found = folders.find(depth);
  if (found != folders.end()) return found->second;
  const std::filesystem::path top = WorkDir() / ("deep-" + std::to_string(depth));
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::create_directories(top);
  std::filesystem::current_path(top);
  for (int level = 0; level < depth; ++level) {
    std::filesystem::create_directory("d");
    std::filesystem::current_path("d");
  }
  WriteBytes("bottom.scp", "[ITEMDEF i_bottom]\r\n");
  std::filesystem::create_directory_symlink(top, "up");
  std::filesystem::current_path(back);
  return folders.emplace(depth, top.string()).first->second;
}

// The folder walk of check --scripts through deep folders: linear in the
// folders, however deep. Walked from the top as ".", so that the script's
// name at 2,040 levels stays within the path limit and can be read.
void BM_ReadShardScriptsDeep(benchmark::State& state) {
  const std::string& folder = DeepFolder(static_cast<int>(state.range(0)));
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (auto _ : state) {
    const setarmour::ShardScripts shard = setarmour::ReadShardScripts(".");
    if (shard.error || shard.files != 1) {
      state.SkipWithError("the deep folder was not read whole");
      break;
    }
    benchmark::DoNotOptimize(shard.names.NameCount());
  }
  std::filesystem::current_path(back);
  state.counters["levels"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_ReadShardScripts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShardScriptsDeep)->Arg(250)->Arg(1000)->Arg(2040)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShardNamesOfOneFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShardIndexOfPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScriptPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdColumnPicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterIdPicks)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestNames)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
