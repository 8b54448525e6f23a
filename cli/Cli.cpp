#include "cli/Cli.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>

#include "generator/Generator.h"
#include "generator/SuitCheck.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SuitFile.h"

namespace setarmour {

namespace {

constexpr const char* kProgram = "setarmour-cli";
constexpr const char* kVersion = "1.0.0";

constexpr const char* kUsage =
    "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n"
    "       setarmour-cli check INPUT\n"
    "       setarmour-cli --help | --version\n"
    "\n"
    "Rebuilds a set armour script for a Sphere shard from a saved one.\n"
    "\n"
    "  generate INPUT   read the saved script INPUT (- for standard input),\n"
    "                   rebuild the suit from its compiler-info block and\n"
    "                   write the generated script to standard output\n"
    "  -o OUTPUT        write the script to the file OUTPUT instead\n"
    "  check INPUT      list what in the suit would trip the server, one\n"
    "                   line per finding: INPUT:ROW:COLUMN: message\n"
    "\n"
    "Exit status: 0 on success, 1 when the suit has no items (generate) or\n"
    "has findings (check), 2 when a file cannot be read or written or the\n"
    "command line is wrong.\n";

int UsageError(std::ostream& err, const std::string& problem) {
  err << kProgram << ": " << problem << "\n" << kUsage;
  return kExitError;
}

int FileFailure(std::ostream& err, const FileError& error) {
  err << kProgram << ": " << error.Message() << "\n";
  return kExitError;
}

// Flushes standard output; a failed write (a full disk, a closed pipe) is an
// error rather than a silent loss of the script.
int FinishOutput(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  out.flush();
  if (out) return status;
  const int error_number = errno;
  return FileFailure(
      err, FileError{"standard output",
                     error_number != 0 ? std::strerror(error_number) : "write error"});
}

struct GenerateArgs {
  std::string input;
  std::optional<std::string> output;
};

// Parses the arguments after "generate"; returns the problem on failure.
std::optional<std::string> ParseGenerate(const std::vector<std::string>& args,
                                         GenerateArgs& parsed) {
  std::optional<std::string> input;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--output") {
      if (i + 1 >= args.size()) return "option " + arg + " needs a file name";
      if (parsed.output) return "more than one output file given";
      parsed.output = args[++i];
    } else if (arg.rfind("--output=", 0) == 0) {
      if (parsed.output) return "more than one output file given";
      parsed.output = arg.substr(9);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (input) {
      return "more than one input file given";
    } else {
      input = arg;
    }
  }
  if (!input) return std::string("no input file given");
  parsed.input = *input;
  return std::nullopt;
}

ReadResult ReadInput(const std::string& input, std::istream& in) {
  if (input != "-") return ReadFileBytes(input, InputKind::kRegularPipeOrTerminal);
  ReadResult result;
  result.bytes.assign(std::istreambuf_iterator<char>(in),
                      std::istreambuf_iterator<char>());
  if (in.bad()) result.error = FileError{"standard input", "read error"};
  return result;
}

int RunGenerate(const std::vector<std::string>& args, std::istream& in,
                std::ostream& out, std::ostream& err) {
  GenerateArgs parsed;
  if (auto problem = ParseGenerate(args, parsed)) {
    return UsageError(err, *problem);
  }
  ReadResult read = ReadInput(parsed.input, in);
  if (read.error) return FileFailure(err, *read.error);

  SuitState suit = ReadSuit(read.bytes);
  read.bytes.clear();
  read.bytes.shrink_to_fit();
  if (!Generate(suit)) {
    err << kProgram << ": " << parsed.input << ": " << suit.Edit2 << "\n";
    return kExitFindings;
  }
  if (parsed.output) {
    if (auto error = WriteFileAtomically(*parsed.output, suit.Memo6)) {
      return FileFailure(err, *error);
    }
    return kExitOk;
  }
  out.write(suit.Memo6.data(), static_cast<std::streamsize>(suit.Memo6.size()));
  return FinishOutput(out, err, kExitOk);
}

int RunCheck(const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    return UsageError(err, args.size() < 2 ? "no input file given"
                                           : "check takes one input file");
  }
  const std::string& input = args[1];
  const ReadResult read = ReadInput(input, in);
  if (read.error) return FileFailure(err, *read.error);
  const std::vector<Finding> findings = CheckSuit(ReadSuit(read.bytes));
  for (const Finding& finding : findings) {
    out << input << ':' << finding.row << ':' << finding.column << ": "
        << finding.message << '\n';
  }
  return FinishOutput(out, err, findings.empty() ? kExitOk : kExitFindings);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in,
           std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") {
    out << kUsage;
    return kExitOk;
  }
  if (command == "--version") {
    out << kProgram << " " << kVersion << "\n";
    return kExitOk;
  }
  if (command == "generate") return RunGenerate(args, in, out, err);
  if (command == "check") return RunCheck(args, in, out, err);
  return UsageError(err, "unknown command " + command);
}

}  // namespace setarmour
