/*
 * Turns the words of a command line into one run of generate, check or prove and an exit status.
 * RunCli answers help and version requests itself, then hands the words to the command, which
 * parses its own options, reads INPUT piece by piece and writes its result through a CliOutput.
 * Failures travel upwards as an optional FileError until the command reports them and picks the
 * status. Input, output and error text pass through the CliStreams given by the caller, apart from
 * files and folders named on the command line. An output must be finished before its result is
 * known, as Write itself returns nothing.
 */
#include "cli/Cli.h"

#include <new>
#include <optional>
#include <stdexcept>

#include "checks/ClientCheck.h"
#include "checks/SuitCheck.h"
#include "cli/CliParts.h"
#include "cli/Console.h"
#include "cli/ProveCommand.h"
#include "files/ClientFolder.h"
#include "files/OutputFile.h"
#include "files/ShardScripts.h"
#include "files/SuitFile.h"
#include "files/WindowsNames.h"
#include "generator/Generator.h"
#include "generator/LiveSet.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SavedSuitReader.h"
#include "toolkit/ChunkedWriter.h"
#include "toolkit/NulSearch.h"
#include "toolkit/ShownText.h"

namespace setarmour {

namespace cli {

// Prefix of the messages built here. The help texts and kOutOfMemory spell the name out
// themselves, so a rename has to change them as well.
const char* const kProgram = "setarmour-cli";

// Shared by the help texts below, with the limit taken from MaxInputText so that the number shown
// follows the one in force.
std::string InputLimitText() {
  return "An INPUT may hold at most " + MaxInputText() +
         "; a device other than a terminal or\n"
         "/dev/null is refused, and so is an INPUT holding a NUL byte, named by\n"
         "its line and column.\n";
}

// What a reader that stops early, such as head, gets: a failed write.
std::string ClosedReaderText() {
  // Starts with an empty line because callers append it straight after their paragraph on the exit
  // status.
  return "\n"
         "A reader that closes standard output early (| head) is a failed write:\n"
         "\"standard output: Broken pipe\" and status 2. So is a file over the\n"
         "size limit of ulimit -f (\"File too large\"); a replaced file then\n"
         "keeps its old bytes.\n";
}

}  // namespace cli

namespace {

using cli::ClosedReaderText;
using cli::InputLimitText;
using cli::kProgram;
constexpr const char* kVersion = "1.0.0";

// The statuses promised here are the ones RunGenerate returns: kExitFindings for a suit without
// items or with a block marker, kExitError for file and usage failures. A change to either place
// needs the other.
std::string GenerateHelp() {
  return "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n"
         "\n"
         "Reads the saved script INPUT (- for standard input), rebuilds the suit\n"
         "from its compiler-info block and writes the generated script to\n"
         "standard output, or with -o to the file OUTPUT (- for standard output).\n"
         "The file OUTPUT is replaced only once the whole script is written;\n"
         "/dev/stdout, /dev/fd/N and devices are written as they are.\n"
         "\n" +
         InputLimitText() +
         "\n"
         "Exit status: 0 on success, 1 when the suit has no items or holds a\n"
         "block marker such as [#Items] in a value (nothing is written), 2 when\n"
         "a file cannot be read or written or the command line is wrong.\n" +
         ClosedReaderText();
}

// Describes what RunCheck does with its two folder options; a skipped script or client file is
// told on standard error and does not by itself change the status.
std::string CheckHelp() {
  return "Usage: setarmour-cli check [--scripts DIR] INPUT\n"
         "\n"
         "Lists what in the suit saved in INPUT (- for standard input) would trip\n"
         "the server, one line per finding: INPUT:ROW:COLUMN: message\n"
         "With --scripts, the suit is also checked against the names that the\n"
         "shard's scripts define, as the server loads them: where DIR or its\n"
         "parent holds spheretables.scp, the files and folders it lists; a name\n"
         "defined only in another .scp file of the shard is told as such.\n"
         "Otherwise every .scp file under DIR and its subfolders. A script file\n"
         "that cannot be read is named and skipped.\n"
         "With --client DIR, the suit is also checked against the game client's\n"
         "files in the folder DIR (tiledata.mul, and art.mul with artidx.mul or\n"
         "artLegacyMUL.uop): graphics that are not wearable on a worn row, layers\n"
         "other than the tile data's, weights the server takes from the tile\n"
         "data, IDs beyond the client's art. With --scripts too, an ID that names\n"
         "an item definition of the shard is checked on the graphic it shows. A\n"
         "client file that cannot be read is named and skipped.\n"
         "\n" +
         InputLimitText() +
         "\n"
         "Exit status: 0 when there are no findings, 1 when there are, 2 when the\n"
         "input cannot be read, the findings cannot be written or the command\n"
         "line is wrong.\n" +
         ClosedReaderText();
}

// Goes to standard output with status 0 when asked for by --help, and to standard error after the
// problem when UsageError prints it.
std::string Usage() {
  return "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n"
         "       setarmour-cli check [--scripts DIR] INPUT\n"
         "       setarmour-cli prove --server DIR [--time-limit SECONDS] [--keep] INPUT\n"
         "       setarmour-cli check [--scripts DIR] --client DIR INPUT\n"
         "       setarmour-cli COMMAND --help\n"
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
         "  --scripts DIR    also check against the names that the shard's\n"
         "                   scripts in the folder DIR define\n"
         "  prove INPUT      play the suit in a scratch copy of the shard's own\n"
         "                   server and list what the server said about it\n"
         "  --server DIR     the folder of the shard's server and its sphere.ini\n"
         "  --client DIR     also check against the game client's files in the\n"
         "                   folder DIR\n"
         "\n" +
         InputLimitText() +
         "\n"
         "Exit status: 0 on success, 1 when the suit has no items or holds a block\n"
         "marker (generate) or has findings (check), 2 when a file cannot be read\n"
         "or written or the command line is wrong.\n" +
         ClosedReaderText();
}

}  // namespace

namespace cli {

// The problem may quote an argument as typed, so it is escaped before it reaches the terminal. The
// status is returned so that a caller can report and leave in one statement.
int UsageError(CliStreams& streams, const std::string& problem) {
  streams.WriteError(std::string(kProgram) + ": " + EscapedText(problem) + "\n" + Usage());
  return kExitError;
}

// Writes the message without choosing a status. RunGenerate relies on that for notes, which leave
// the run successful, and for a suit without items, which ends with kExitFindings instead of
// kExitError.
void Report(CliStreams& streams, const FileError& error) {
  streams.WriteError(std::string(kProgram) + ": " + EscapedText(error.path) + ": " +
                     EscapedText(error.reason) + "\n");
}

int FileFailure(CliStreams& streams, const FileError& error) {
  Report(streams, error);
  return kExitError;
}

// Writes a whole text to standard output; a failed write is an error.
int WriteText(CliStreams& streams, std::string_view text) {
  const std::unique_ptr<CliOutput> out = streams.OpenOutput();
  out->Write(text);
  // Write gives no result, so a full disk or a closed pipe shows up here; without this check lost
  // text would count as success.
  if (auto error = out->Finish()) return FileFailure(streams, *error);
  return kExitOk;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The name under which errors of an INPUT are reported.
std::string InputName(const std::string& input) {
  return input == "-" ? std::string("standard input") : input;
}

// Reads INPUT piece by piece into the reader of its suit; a NUL byte is
// refused, with its place.
std::optional<FileError> ReadInput(const std::string& input, CliStreams& streams,
                                   SavedSuitReader& reader) {
  // Keeps its line and column from piece to piece, so a NUL byte in a later piece is still placed
  // relative to the start of INPUT.
  NulSearch nul;
  const PieceCall take = [&reader, &nul](std::string_view piece) {
    // One pass serves both the search and the suit reader, as standard input may be a pipe that
    // cannot be read a second time.
    FeedSearched(piece, nul, reader);
  };
  std::optional<FileError> error =
      input == "-" ? streams.ReadInput(take)
                   : ReadFilePieces(input, InputKind::kRegularPipeOrTerminal, take);
  // A read error takes precedence over a NUL byte. On either, the reader may hold part of a suit,
  // so callers must look at the result before they call Finish on it.
  if (!error && nul.found()) {
    error = FileError{InputName(input), NulByteReason(nul.line(), nul.column())};
  }
  return error;
}

// A finding's line: INPUT:ROW:COLUMN: message, every text escaped, then
// the names suggested for an undefined one: (did you mean "a", "b" or "c"?).
std::string FindingLine(std::string_view shown_input, const Finding& finding) {
  // The caller passes the input's name already escaped, so that RunCheck escapes it once for all
  // its findings; the message is escaped here.
  std::string line = std::string(shown_input) + ':' + std::to_string(finding.row) + ':' +
                     std::to_string(finding.column) + ": " + EscapedText(finding.message);
  const std::vector<std::string>& names = finding.suggestions;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name is tested before the last, so a single suggestion gets no "or". For a, b and
    // c the three turns add the opening words, then a comma, then " or ", giving (did you mean
    // "a", "b" or "c"?).
    line += i == 0 ? " (did you mean \"" : (i + 1 == names.size() ? " or \"" : ", \"");
    line += EscapedText(names[i]) + '"';
  }
  // Closes the bracket that the first turn of the loop opened; without suggestions neither part is
  // written.
  if (!names.empty()) line += "?)";
  return line + '\n';
}

// A file named with -o, replaced whole when the output is finished.
class FileOutput : public CliOutput {
 public:
  explicit FileOutput(const std::string& path) : file_(path) {}
  void Write(std::string_view bytes) override { file_.Write(bytes); }
  // Commit is the step that puts the new bytes in place, so a run that leaves before Finish has
  // not asked for the replacement.
  std::optional<FileError> Finish() override { return file_.Commit(); }
  // Remarks that go beside the result of Finish. RunGenerate prints them after finishing, whether
  // or not the write failed.
  [[nodiscard]] std::vector<FileError> Notes() const override { return file_.notes(); }

 private:
  OutputFile file_;
};

// Hands the generator's pieces to an output.
class OutputSink : public TextSink {
 public:
  // Keeps a reference and owns nothing: the output has to outlive the sink, which is why
  // RunGenerate declares the output first.
  explicit OutputSink(CliOutput& out) : out_(out) {}
  void Put(std::string_view text) override { out_.Write(text); }

 private:
  CliOutput& out_;
};

// Reads all of INPUT into `bytes`; a NUL byte is refused, with its place,
// as generate refuses it.
std::optional<FileError> ReadWholeInput(const std::string& input, CliStreams& streams,
                                        std::string& bytes) {
  // Appends, so `bytes` should come in empty: the NUL search below runs over the whole string, and
  // earlier content would shift the line and column it reports.
  const PieceCall take = [&bytes](std::string_view piece) { bytes.append(piece); };
  std::optional<FileError> error =
      input == "-" ? streams.ReadInput(take)
                   : ReadFilePieces(input, InputKind::kRegularPipeOrTerminal, take);
  if (error) return error;
  NulSearch nul;
  nul.Feed(bytes);
  // The text is in memory by now, so one Feed covers it. Unlike ReadInput, this keeps the raw
  // bytes, which RunCheck needs for two separate passes.
  if (nul.found()) return FileError{InputName(input), NulByteReason(nul.line(), nul.column())};
  return std::nullopt;
}

}  // namespace cli

namespace {

using cli::FileFailure;
using cli::FileOutput;
using cli::FindingLine;
using cli::InputName;
using cli::IsHelp;
using cli::OutputSink;
using cli::ReadInput;
using cli::ReadWholeInput;
using cli::Report;
using cli::UsageError;
using cli::WriteText;

// Filled by ParseGenerate. An absent output and "-" both mean standard output; `input` is
// meaningful once parsing has returned no problem.
struct GenerateArgs {
  std::string input;
  std::optional<std::string> output;
};

// Parses the arguments after "generate"; returns the problem on failure.
std::optional<std::string> ParseGenerate(const std::vector<std::string>& args,
                                         GenerateArgs& parsed) {
  // Kept as an optional during parsing so that an input given as an empty word still counts as
  // given and a second one is refused.
  std::optional<std::string> input;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--output") {
      if (i + 1 >= args.size()) return "option " + arg + " needs a file name";
      if (parsed.output) return "more than one output file given";
      // Takes the next word whatever it looks like, so "-o --help" names a file called --help. The
      // help scan in RunCli steps over the same word to agree with this.
      parsed.output = args[++i];
    } else if (arg.rfind("--output=", 0) == 0) {
      if (parsed.output) return "more than one output file given";
      // "--output=" is 9 characters, so --output=a.scp leaves a.scp. This form has to be tested
      // before the general dash test below, which would call it unknown.
      parsed.output = arg.substr(9);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // The size test lets a lone "-" through to become the input. A file whose name starts with a
      // dash has to be given with a path, such as ./-x.scp.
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

// Returns why OUTPUT is refused before anything is read: on Windows, a
// name the system maps to a device or to another file; NUL and CON alone
// are written in place as asked.
std::optional<FileError> RefusedOutput([[maybe_unused]] const std::string& output) {
#ifdef _WIN32
  // Compiled for Windows alone; elsewhere the function accepts every name, and the parameter goes
  // unused, hence its attribute.
  if (auto refusal = WindowsNameRefusal(output, /*console_devices=*/true)) {
    return FileError{output, std::move(*refusal)};
  }
#endif
  return std::nullopt;
}

// Returns the live-set warning for writing `suit` over the file `output`,
// or empty. The file is first read with its memos compared as they come,
// never kept, so that a file of the same set costs no memory; only a real
// replacement reads it again, whole, for the warning's lines.
std::string LiveSetWarningOver(const std::string& output, const SavedSuit& suit) {
  SavedSuitReader compared;
  // Has to come before the first Feed, since the memos are compared while the pieces arrive.
  compared.ReadToCompareWith(suit);
  const PieceCall compare = [&compared](std::string_view piece) { compared.Feed(piece); };
  // An old file that cannot be read costs the warning, not the run: the empty result lets
  // RunGenerate go on to write.
  if (ReadFilePieces(output, InputKind::kRegularFile, compare)) return {};
  const SavedSuit replaced_compared = compared.Finish();
  MemoCopies copies;
  for (std::size_t m = 0; m < copies.size(); ++m) {
    // The first pass keeps no memo text, so what it learned about copies is collected per memo and
    // handed to ReplacesLiveSet beside the two views.
    copies[m] = replaced_compared.memos[m].Copies();
  }
  if (!ReplacesLiveSet(replaced_compared.View(), suit.View(), copies)) return {};
  // A fresh reader without the comparison mode, so that this time the memos are kept and
  // LiveSetWarning can quote from them. The first reader's suit cannot serve for that.
  SavedSuitReader whole;
  const PieceCall take = [&whole](std::string_view piece) { whole.Feed(piece); };
  if (ReadFilePieces(output, InputKind::kRegularFile, take)) return {};
  const SavedSuit replaced = whole.Finish();
  return LiveSetWarning(replaced.View(), suit.View());
}

// Everything that can refuse the suit comes before the output is opened: bad arguments, a refused
// name, a read failure, no items, a block marker. The order keeps an existing OUTPUT untouched in
// each of these cases.
int RunGenerate(const std::vector<std::string>& args, CliStreams& streams) {
  GenerateArgs parsed;
  if (auto problem = ParseGenerate(args, parsed)) {
    return UsageError(streams, *problem);
  }
  // Catches memory shortage closer than RunCli does, so that the message can name the input. A
  // std::length_error is not caught here and goes on to RunCli.
  try {
    if (parsed.output && *parsed.output != "-") {
      if (auto refusal = RefusedOutput(*parsed.output)) return FileFailure(streams, *refusal);
    }
    // Only the suit is kept of the input, and the script goes out piece by
    // piece as it is made: neither is ever held whole.
    SavedSuitReader reader;
    if (auto error = ReadInput(parsed.input, streams, reader)) {
      return FileFailure(streams, *error);
    }
    const SavedSuit suit = reader.Finish();
    if (CountItems(suit.SG1) == 0) {
      // Reported in the form of a file error, but with the status for findings, as the input was
      // read without trouble.
      Report(streams, FileError{InputName(parsed.input), std::string(kNoItemsStatus)});
      return kExitFindings;
    }
    // The saved file could not carry such a suit back: opening the script
    // would misread it, and each round would grow it.
    if (const std::optional<Finding> marker = FirstBlockMarker(suit.View())) {
      // FindingLine ends its line itself, so the text becomes two lines: the program's name with
      // the finding's place and message, then the program's name with "no script written".
      streams.WriteError(std::string(kProgram) + ": " +
                         FindingLine(EscapedText(InputName(parsed.input)), *marker) +
                         std::string(kProgram) + ": no script written\n");
      return kExitFindings;
    }
    // "-" after -o means standard output, so it is treated like no -o at all.
    const bool to_file = parsed.output && *parsed.output != "-";
    // The warning for a file being replaced that stores the same set with
    // other effect lines, made before the file is written, so that running
    // out of memory for it leaves the old file as it was.
    std::string warning;
    // Without an old file there is nothing to compare, and the two reads of LiveSetWarningOver are
    // saved.
    if (to_file && FileExists(*parsed.output)) {
      const std::string why = LiveSetWarningOver(*parsed.output, suit);
      if (!why.empty()) {
        warning =
            std::string(kProgram) + ": " + EscapedText(*parsed.output) + ": warning: " + why + "\n";
      }
    }
    const std::unique_ptr<CliOutput> out =
        to_file ? std::make_unique<FileOutput>(*parsed.output) : streams.OpenOutput();
    OutputSink sink(*out);
    // Script text runs from WriteScript through the writer and the sink to the output. The three
    // are declared in the order in which each needs the one before it, so they are destroyed in
    // reverse.
    ChunkedWriter writer(sink);
    WriteScript(suit.View(), writer);
    // The result is held back while the notes are printed, so that a failed write still shows its
    // notes before its error.
    const std::optional<FileError> error = out->Finish();
    for (const FileError& note : out->Notes()) Report(streams, note);
    if (error) return FileFailure(streams, *error);
    // Printed after a successful write, because a warning about a replaced set would mislead when
    // the replacement failed. It leaves the status at success.
    if (!warning.empty()) streams.WriteError(warning);
    return kExitOk;
  } catch (const std::bad_alloc&) {
    return FileFailure(
        streams, FileError{InputName(parsed.input), "not enough memory to generate its script"});
  }
}

// Filled by ParseCheck. An absent folder means that its group of checks is left out, which
// RunCheck passes on as null pointers.
struct CheckArgs {
  std::string input;
  std::optional<std::string> scripts;
  std::optional<std::string> client;
};

// Parses the arguments after "check"; returns the problem on failure.
std::optional<std::string> ParseCheck(const std::vector<std::string>& args, CheckArgs& parsed) {
  std::optional<std::string> input;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--scripts") {
      if (i + 1 >= args.size()) return "option " + arg + " needs a folder";
      if (parsed.scripts) return "more than one script folder given";
      // As with -o, the next word is taken as it is, after the checks that one exists and that no
      // folder was given before in either form.
      parsed.scripts = args[++i];
    } else if (arg.rfind("--scripts=", 0) == 0) {
      if (parsed.scripts) return "more than one script folder given";
      // "--scripts=" is 10 characters, so --scripts=shard leaves shard. The client form below is
      // one shorter, 9.
      parsed.scripts = arg.substr(10);
    } else if (arg == "--client") {
      if (i + 1 >= args.size()) return "option " + arg + " needs a folder";
      if (parsed.client) return "more than one client folder given";
      parsed.client = args[++i];
    } else if (arg.rfind("--client=", 0) == 0) {
      if (parsed.client) return "more than one client folder given";
      parsed.client = arg.substr(9);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (input) {
      return "check takes one input file";
    } else {
      input = arg;
    }
  }
  if (!input) return std::string("no input file given");
  parsed.input = *input;
  return std::nullopt;
}

// Reads the shard's script folder of --scripts, leaving out the input
// itself; files that cannot be read are named and skipped.
std::optional<FileError> ReadScriptsOption(const CheckArgs& parsed, CliStreams& streams,
                                           std::optional<ShardScripts>& shard) {
  // `shard` stays empty without the option, and that is how RunCheck knows to check without a
  // shard's names.
  if (!parsed.scripts) return std::nullopt;
  // Standard input has no path that could match a script in the folder, so no file is named to be
  // left out.
  shard = ReadShardScripts(*parsed.scripts, parsed.input == "-" ? "" : parsed.input);
  // An error for the folder as a whole ends the command, while the single files listed in
  // `unreadable` are told below and the check goes on with the rest.
  if (shard->error) return shard->error;
  if (shard->tables.empty()) {
    streams.WriteError(std::string(kProgram) + ": " + EscapedText(*parsed.scripts) +
                       ": no spheretables.scp in the folder or its parent: every script file "
                       "under it is read, as if the server loaded them all\n");
  }
  for (const FileError& skipped : shard->unreadable) {
    streams.WriteError(std::string(kProgram) + ": " + EscapedText(skipped.path) + ": " +
                       EscapedText(skipped.reason) + " (skipped)\n");
  }
  return std::nullopt;
}

// Opens the client folder of --client; files that cannot be read are named
// and skipped. An error when the folder cannot be listed or holds none of
// the client's files.
std::optional<FileError> ReadClientOption(const CheckArgs& parsed, CliStreams& streams,
                                          std::optional<ClientFiles>& client) {
  if (!parsed.client) return std::nullopt;
  client = OpenClientFolder(*parsed.client);
  // A folder with no usable file is an error, as the client checks asked for could not run at all.
  // The first problem met becomes the reason; when none was recorded, "no client files" stands in.
  // With at least one usable file the problems are told as skipped instead.
  if (client->Empty()) {
    return FileError{*parsed.client, client->errors.empty() ? std::string("no client files")
                                                            : client->errors.front()};
  }
  for (const std::string& skipped : client->errors) {
    streams.WriteError(std::string(kProgram) + ": " + EscapedText(skipped) + " (skipped)\n");
  }
  return std::nullopt;
}

int RunCheck(const std::vector<std::string>& args, CliStreams& streams) {
  CheckArgs parsed;
  if (auto problem = ParseCheck(args, parsed)) return UsageError(streams, *problem);
  const std::string& input = parsed.input;
  try {
    std::string bytes;
    // INPUT comes first, so that a misspelt file is told before a large script folder is read.
    if (auto error = ReadWholeInput(input, streams, bytes)) {
      return FileFailure(streams, *error);
    }
    // Declared outside the call that fills it because `context` points into it; it has to live
    // until CheckSuit returns. The same holds for `client` and `facts`.
    std::optional<ShardScripts> shard;
    if (auto error = ReadScriptsOption(parsed, streams, shard)) {
      return FileFailure(streams, *error);
    }
    std::optional<ClientFiles> client;
    if (auto error = ReadClientOption(parsed, streams, client)) {
      return FileFailure(streams, *error);
    }
    ClientFacts facts;
    if (client) {
      // A client folder may hold one kind of file and not the other. Missing tile data becomes a
      // null pointer and missing art leaves art_items at its default, so each can be absent on its
      // own.
      facts.tiles = client->tiles ? &*client->tiles : nullptr;
      if (client->art) facts.art_items = client->art->Count();
    }
    CheckContext context;
    context.shard = shard ? &shard->names : nullptr;
    context.index = shard ? &shard->index : nullptr;
    context.client = client ? &facts : nullptr;
    // Taken from the raw bytes beside the suit that ReadSuit builds from them, so both must come
    // from the same unchanged text.
    context.stored_fields = StoredRowFields(bytes);
    const std::vector<Finding> findings = CheckSuit(ReadSuit(bytes), context);
    // Findings name INPUT as it was given, so for standard input a line starts with "-:", whereas
    // file errors say "standard input".
    const std::string shown = EscapedText(input);
    std::string text;
    for (const Finding& finding : findings) text += FindingLine(shown, finding);
    // A failed write outranks the findings: status 2 instead of 1 keeps a calling script from
    // taking a cut-off list for a complete one. With no findings the text is empty and the status
    // is that of the write.
    if (const int status = WriteText(streams, text); status != kExitOk) return status;
    return findings.empty() ? kExitOk : kExitFindings;
  } catch (const std::bad_alloc&) {
    return FileFailure(streams, FileError{InputName(input), "not enough memory to check it"});
  }
}

// Standard output through its descriptor, as it is.
class ProcessOutput : public CliOutput {
 public:
  // Shares the OutputFile code with FileOutput, so a failed write reaches Finish in the same way
  // for both.
  ProcessOutput() : file_(OutputFile::StandardOutput()) {}
  void Write(std::string_view bytes) override { file_.Write(bytes); }
  std::optional<FileError> Finish() override { return file_.Commit(); }

 private:
  OutputFile file_;
};

// Ties the commands to the real process. Since they know just the CliStreams interface, a caller
// of RunCli can hand in other streams and collect the output.
class ProcessStreamsImpl : public CliStreams {
 public:
  std::optional<FileError> ReadInput(const PieceCall& take) override {
    return ReadStandardInputPieces(take);
  }
  std::unique_ptr<CliOutput> OpenOutput() override { return std::make_unique<ProcessOutput>(); }
  void WriteError(std::string_view text) override { WriteStandardError(text); }
};

}  // namespace

std::unique_ptr<CliStreams> ProcessStreams() { return std::make_unique<ProcessStreamsImpl>(); }

// A fixed text, because building a message with std::string could fail again where memory has just
// run out.
const char* const kOutOfMemory = "setarmour-cli: not enough memory to run\n";

int RunCli(const std::vector<std::string>& args, CliStreams& streams) {
  try {
    if (args.empty()) return UsageError(streams, "no command given");
    const std::string& command = args[0];
    if (IsHelp(command)) return WriteText(streams, Usage());
    if (command == "--version") {
      return WriteText(streams, std::string(kProgram) + " " + kVersion + "\n");
    }
    // Checked before the scan for help, so an unknown command followed by --help is still a usage
    // error.
    if (command != "generate" && command != "check" && command != "prove") {
      return UsageError(streams, "unknown command " + command);
    }
    // Runs before the command parses anything, so --help wins over other mistakes on the line:
    // "generate --bogus --help" prints the help with status 0.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (IsHelp(args[i])) {
        if (command == "prove") return WriteText(streams, cli::ProveHelp());
        return WriteText(streams, command == "generate" ? GenerateHelp() : CheckHelp());
      }
      // Steps over the value of -o; without this, "generate a.scp -o --help" would print the help
      // instead of writing a file of that name.
      if (args[i] == "-o" || args[i] == "--output") ++i;  // a file named --help
    }
    if (command == "generate") return RunGenerate(args, streams);
    if (command == "prove") return cli::RunProve(args, streams);
    return RunCheck(args, streams);
  } catch (const std::bad_alloc&) {
    streams.WriteError(kOutOfMemory);
    return kExitError;
  } catch (const std::length_error&) {
    streams.WriteError(kOutOfMemory);
    return kExitError;
  }
}

}  // namespace setarmour
