#pragma once

// The command-line program run on standard streams over strings, for its
// tests.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Cli.h"

namespace setarmour::testing_support {

// Standard streams over strings; standard output can be made to fail.
class StringStreams : public CliStreams {
 public:
  explicit StringStreams(std::string input) : input_(std::move(input)) {}
  // Standard input in pieces of seven bytes, to cross every boundary.
  std::optional<FileError> ReadInput(const PieceCall& take) override {
    for (std::size_t at = 0; at < input_.size(); at += 7) {
      take(std::string_view(input_).substr(at, 7));
    }
    return std::nullopt;
  }
  std::unique_ptr<CliOutput> OpenOutput() override {
    return std::make_unique<StringOutput>(out, full);
  }
  void WriteError(std::string_view text) override { err.append(text); }

  std::string out;
  std::string err;
  bool full = false;  // standard output is a full disk

 private:
  class StringOutput : public CliOutput {
   public:
    StringOutput(std::string& out, bool full) : out_(out), full_(full) {}
    void Write(std::string_view bytes) override {
      if (!full_) out_.append(bytes);
    }
    std::optional<FileError> Finish() override {
      if (full_) return FileError{"standard output", "No space left on device"};
      return std::nullopt;
    }

   private:
    std::string& out_;
    bool full_;
  };
  std::string input_;
};

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the program with `args` on `input`; `full` makes standard output a
// full disk.
inline CliRun RunWith(const std::vector<std::string>& args, const std::string& input = "",
                      bool full = false) {
  StringStreams streams(input);
  streams.full = full;
  const int status = RunCli(args, streams);
  return {status, streams.out, streams.err};
}

}  // namespace setarmour::testing_support
