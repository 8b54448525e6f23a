// Benchmarks of the client's files on synthetic folders of a real client's
// size: an art index of 0x14000 entries (or a package of as many names)
// with 8,192 item graphics (every seventh) of 44 by 60 pixels, 3,000 hues and the tile data
// of 0x10000 items.
//
//   BM_OpenClientFolder/FORM   open the folder: tile data and hues read,
//                              the art's index or table of contents read
//   BM_SixteenRowsOfArt/FORM   after opening, read, decode and hue the art
//                              of 16 rows, as the window shows a suit; the
//                              goal is under 50 ms
//   BM_PackageItemCount        how many items a package names (the names of
//                              every possible item hashed)
// FORM 0 is .mul files, 1 .uop packages.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSuits.h"
#include "client/Hues.h"
#include "files/ClientFolder.h"
#include "testing/ClientBytes.h"

namespace {

using setarmour::testing_support::GraphicEntry;

constexpr std::size_t kArtEntries = 0x14000;
constexpr std::uint32_t kFirstItem = 0x0100;
constexpr std::uint32_t kItemStep = 7;
constexpr std::uint32_t kItems = 8192;

setarmour::client::Image ItemImage(std::size_t seed) {
  return setarmour::testing_support::MakeImage(44, 60, [seed](int x, int y) {
    if ((x - 22) * (x - 22) + (y - 30) * (y - 30) / 2 > 400) return 0;
    const auto level = static_cast<int>((static_cast<std::size_t>(x + y) + seed) % 24 + 6);
    return (level << 10) | (level << 5) | level;
  });
}

const std::string& Folder(int form) {
  static std::map<int, std::string> folders;
  if (const auto found = folders.find(form); found != folders.end()) return found->second;
  const std::filesystem::path folder =
      setarmour::bench::WorkDir() / ("client-" + std::to_string(form));
  std::filesystem::create_directories(folder);
  std::vector<GraphicEntry> art;
  for (std::size_t i = 0; i < kItems; ++i) {
    art.push_back({0x4000 + kFirstItem + i * kItemStep,
                   setarmour::testing_support::ItemArtBytes(ItemImage(i))});
  }
  const auto write = [&](const char* name, const std::string& bytes) {
    setarmour::bench::WriteBytes((folder / name).string(), bytes);
  };
  // The tile data and hues of the small synthetic client, which are of a
  // real client's size already.
  for (const auto& file :
       setarmour::testing_support::SyntheticClient(setarmour::testing_support::ClientForm::kMul)) {
    if (file.name == "tiledata.mul" || file.name == "hues.mul")
      write(file.name.c_str(), file.bytes);
  }
  if (form == 1) {
    write("artlegacymul.uop", setarmour::testing_support::UopBytes(art, "artlegacymul", 1000));
  } else {
    setarmour::testing_support::MulPair pair =
        setarmour::testing_support::MulBytes(art, kArtEntries);
    write("art.mul", pair.data);
    write("artidx.mul", pair.index);
  }
  return folders.emplace(form, folder.string()).first->second;
}

void BM_OpenClientFolder(benchmark::State& state) {
  const std::string& folder = Folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    setarmour::ClientFiles files = setarmour::OpenClientFolder(folder);
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_OpenClientFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SixteenRowsOfArt(benchmark::State& state) {
  const setarmour::ClientFiles files =
      setarmour::OpenClientFolder(Folder(static_cast<int>(state.range(0))));
  const std::optional<setarmour::client::Hue> hue = files.hues->Find(0x0482);
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh copy keeps nothing decoded.
    const setarmour::client::ItemArt art = *files.art;
    state.ResumeTiming();
    for (std::uint32_t row = 0; row < 16; ++row) {
      const auto& image = art.Item(kFirstItem + row * 509 % kItems * kItemStep);
      benchmark::DoNotOptimize(setarmour::client::ApplyHue(*image.value, *hue, false));
    }
  }
}
BENCHMARK(BM_SixteenRowsOfArt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PackageItemCount(benchmark::State& state) {
  const setarmour::ClientFiles files = setarmour::OpenClientFolder(Folder(1));
  for (auto _ : state) {
    state.PauseTiming();
    const setarmour::client::ItemArt art = *files.art;
    state.ResumeTiming();
    benchmark::DoNotOptimize(art.Count());
  }
}
BENCHMARK(BM_PackageItemCount)->Unit(benchmark::kMillisecond);

}  // namespace
