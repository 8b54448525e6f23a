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

// The shapes of suit the copy-floor benchmarks run on, each the saved
// script of a generated suit.
enum class Shape {
  kLargeMemo1,      // 16 items, each repeating a large Memo1
  kLargeMemo3And4,  // 2 items; large Memo3 and Memo4, written once each
  kLongItemsLine,   // 2 items and small memos; an items line of many commas
  kLongName,        // 2 items and small memos; one item's Name very long
  kShortLines,      // 2 items; Memo3 and Memo4 of many one-character lines
};
inline constexpr Shape kShapes[] = {Shape::kLargeMemo1, Shape::kLargeMemo3And4,
                                    Shape::kLongItemsLine, Shape::kLongName, Shape::kShortLines};

// "memo1", "memo3+4", "items-line", "long-name", "short-lines": the
// shape's name in benchmark names.
[[nodiscard]] const char* ShapeName(Shape shape);

// Returns the shape named `name`, or false.
[[nodiscard]] bool ShapeNamed(const std::string& name, Shape& shape);

// The saved script of a suit of `shape`, within a few lines of `megabytes`
// MiB.
[[nodiscard]] std::string MakeShapedScript(Shape shape, int megabytes);

// The bytes of the largest item definition in a generated script: from an
// "[ITEMDEF" line to the next line that starts with "[".
[[nodiscard]] std::size_t LargestItemBytes(const std::string& script);

// The folder the benchmarks keep their input and output files in.
[[nodiscard]] std::filesystem::path& WorkDir();

// Runs the registered benchmarks with WorkDir a fresh folder named after
// `program`, removed afterwards; returns the exit status.
int RunInWorkDir(const std::string& program);

// Writes `bytes` to `path`; exits with status 2 when it cannot.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace setarmour::bench
