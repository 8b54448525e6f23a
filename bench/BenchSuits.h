#pragma once

// The large suits the benchmarks run on: 1x is five memos of 25,000 lines
// each and, in the saved script, an items line of 250,000 commas; scale N
// has N times as many lines and commas.

#include <filesystem>
#include <string>

namespace setarmour {
struct SuitState;
}

namespace setarmour::bench {

inline constexpr long kBaseMemoLines = 25'000;
inline constexpr long kBaseItemCommas = 250'000;

// The filled suit of `scale` times the base size's memo lines.
[[nodiscard]] SuitState MakeBenchSuit(int scale);

// The saved script of that suit, generated, with its first items line
// replaced by one of `scale` times the base size's commas.
[[nodiscard]] std::string MakeSavedScript(int scale);

// The folder the benchmarks keep their input and output files in.
[[nodiscard]] std::filesystem::path& WorkDir();

// Runs the registered benchmarks with WorkDir a fresh folder named after
// `program`, removed afterwards; returns the exit status.
int RunInWorkDir(const std::string& program);

// Writes `bytes` to `path`; exits with status 2 when it cannot.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace setarmour::bench
