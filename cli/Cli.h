#pragma once

// The command-line program: rebuilds scripts from saved ones in batch.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/SuitFile.h"

namespace setarmour {

// Exit statuses of the command-line program.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFindings = 1,  // generate: the suit has no items; check: findings
  kExitError = 2,     // unreadable input, unwritable output, wrong usage
};

// Where a command writes its result: standard output or a file.
class CliOutput {
 public:
  virtual ~CliOutput() = default;
  // Appends bytes; a failure is kept for Finish.
  virtual void Write(std::string_view bytes) = 0;
  // Completes the output; returns the first failure, or nothing.
  [[nodiscard]] virtual std::optional<FileError> Finish() = 0;
  // What the user should know of a finished output that did not stop it
  // (hidden files of earlier saves that could not be removed).
  [[nodiscard]] virtual std::vector<FileError> Notes() const { return {}; }
};

// The program's standard streams: the process's own in the program, strings
// in tests.
class CliStreams {
 public:
  virtual ~CliStreams() = default;
  // Reads standard input piece by piece into `take`; returns why it cannot
  // be read, if it cannot.
  [[nodiscard]] virtual std::optional<FileError> ReadInput(const PieceCall& take) = 0;
  // Standard output, opened once per run.
  [[nodiscard]] virtual std::unique_ptr<CliOutput> OpenOutput() = 0;
  // Appends to standard error.
  virtual void WriteError(std::string_view text) = 0;
};

// The process's standard input, output and error. Standard output is
// written through its descriptor as it is, and a failed write is reported.
[[nodiscard]] std::unique_ptr<CliStreams> ProcessStreams();

// The line of standard error when memory ran out before a command could
// say more; writing it takes no memory.
extern const char* const kOutOfMemory;

// Runs the program with `args` (without the program name) on `streams`;
// returns the exit status. Bytes pass through unconverted. Never throws:
// running out of memory is reported as an error of the command.
int RunCli(const std::vector<std::string>& args, CliStreams& streams);

}  // namespace setarmour
