#pragma once

// What the commands of the command-line program share: reporting errors,
// writing standard output, reading an INPUT and printing a finding.

#include <optional>
#include <string>
#include <string_view>

#include "checks/SuitCheck.h"
#include "cli/Cli.h"

namespace setarmour::cli {

extern const char* const kProgram;

// The help's paragraph on what an INPUT may hold.
[[nodiscard]] std::string InputLimitText();

// The help's paragraph on a reader that stops early.
[[nodiscard]] std::string ClosedReaderText();

// Writes "setarmour-cli: PROBLEM" and the usage to standard error; returns
// the status of a wrong command line.
int UsageError(CliStreams& streams, const std::string& problem);

// Writes "setarmour-cli: PATH: REASON" to standard error.
void Report(CliStreams& streams, const FileError& error);

// Reports `error` and returns the status of a failed command.
int FileFailure(CliStreams& streams, const FileError& error);

// Writes a whole text to standard output; a failed write is an error.
int WriteText(CliStreams& streams, std::string_view text);

// True for --help and -h.
[[nodiscard]] bool IsHelp(const std::string& arg);

// The name under which errors of an INPUT are reported.
[[nodiscard]] std::string InputName(const std::string& input);

// Reads all of INPUT (- for standard input) into `bytes`; a NUL byte is
// refused, with its place.
std::optional<FileError> ReadWholeInput(const std::string& input, CliStreams& streams,
                                        std::string& bytes);

// A finding's line: INPUT:ROW:COLUMN: message, every text escaped.
[[nodiscard]] std::string FindingLine(std::string_view shown_input, const Finding& finding);

}  // namespace setarmour::cli
