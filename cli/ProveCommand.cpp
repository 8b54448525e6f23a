/*
 * Parses the command line of "prove", hands the suit and the limits to ProveInServer and prints
 * what comes back. RunProve drives the steps in order, each able to end the run with status 2:
 * arguments, whole input, a suit with items, then the server. The findings and the closing report
 * are gathered in one text and written once at the end, so a failure in an earlier step leaves
 * standard output untouched. The exit status is chosen last, from the findings and the behaviour
 * together.
 */
#include "cli/ProveCommand.h"

#include <cstdio>
#include <optional>

#include "cli/CliParts.h"
#include "files/ServerProof.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "toolkit/ShownText.h"

namespace setarmour::cli {

namespace {

// 86400 has five digits, which the length check in Seconds counts on; a limit of six digits needs
// both changed.
constexpr int kMostSeconds = 24 * 60 * 60;

// ParseProve sets input and server only once the whole command line has passed; seconds and keep
// may already have changed when it reports a problem.
struct ProveArgs {
  std::string input;
  std::string server;
  int seconds = 120;
  bool keep = false;
};

// Reads a whole number of seconds from 1 to a day.
std::optional<int> Seconds(const std::string& text) {
  // Five digits hold at most 99999, so the sum below fits an int. Leading zeros count towards the
  // length: 00120 gives 120, 000120 is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 1 || seconds > kMostSeconds) return std::nullopt;
  return seconds;
}

// Parses the arguments after "prove"; returns the problem on failure.
std::optional<std::string> ParseProve(const std::vector<std::string>& args, ProveArgs& parsed) {
  // Optionals tell an option not given from one given empty: --server= counts as given and passes
  // the check after the loop.
  std::optional<std::string> input;
  std::optional<std::string> server;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string> value;
    std::string name = arg;
    // Cuts at the first =, so --server=a=b gives the value a=b. An argument without the leading
    // dashes stays whole, and a file named a=b.scp remains an input.
    if (const std::size_t equals = arg.find('=');
        arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name == "--server" || name == "--time-limit") {
      if (!value) {
        if (i + 1 >= args.size()) return "option " + name + " needs a value";
        value = args[++i];
      }
      if (name == "--server") {
        if (server) return std::string("more than one server folder given");
        server = *value;
      } else {
        const std::optional<int> seconds = Seconds(*value);
        if (!seconds)
          return "--time-limit takes whole seconds from 1 to " + std::to_string(kMostSeconds);
        // Unlike the folder, a repeated limit is accepted and the last one counts.
        parsed.seconds = *seconds;
      }
    } else if (arg == "--keep") {
      // The test is on arg, not name, so --keep=1 ends as an unknown option.
      parsed.keep = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone - is one character long and falls through to the input, where it means standard
      // input.
      return "unknown option " + arg;
    } else if (input) {
      return std::string("prove takes one input file");
    } else {
      input = arg;
    }
  }
  if (!server) return std::string("prove needs the server's folder: --server DIR");
  if (!input) return std::string("no input file given");
  parsed.input = *input;
  parsed.server = *server;
  return std::nullopt;
}

// The file name the suit's script has on the shard: INPUT's own.
std::string ScriptFileName(const std::string& input) {
  if (input == "-") return "setarmour_suit.scp";
  // Both separators count on every system: suits/a\b.scp gives b.scp. An input without either is
  // its own name.
  const std::size_t slash = input.find_last_of("/\\");
  return slash == std::string::npos ? input : input.substr(slash + 1);
}

std::string SecondsText(std::chrono::milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(time.count()) / 1000.0);
  return text;
}

// What the set did and what the proof cost, a line each, after INPUT's name.
std::string ReportText(std::string_view shown, const ProofResult& result) {
  std::string text;
  const std::string behaviour = BehaviourText(result.outcome.behaviour);
  std::size_t at = 0;
  while (at < behaviour.size()) {
    // For "a\nb\n" the newlines are found at 1 and 3 and at goes 0, 2, 4, which ends the loop; the
    // walk counts on a newline after the last line too.
    const std::size_t end = behaviour.find('\n', at);
    text += std::string(shown) + ": " + behaviour.substr(at, end - at) + "\n";
    at = end + 1;
  }
  for (const std::string& file : result.left_out) {
    text += std::string(shown) +
            ": left out of the scratch copy, as this script replaces it: " + EscapedText(file) +
            "\n";
  }
  text += std::string(shown) + ": the server loaded and played it in " +
          SecondsText(result.server_time) + " s; the proof's own work took " +
          SecondsText(result.tool_time) + " s\n";
  if (!result.scratch_folder.empty()) {
    text += std::string(shown) +
            ": the scratch folder is kept: " + EscapedText(result.scratch_folder) + "\n";
  }
  return text;
}

}  // namespace

// The default of 120 is repeated from ProveArgs and the exit statuses from RunProve: change them
// together.
std::string ProveHelp() {
  return "Usage: setarmour-cli prove --server DIR [--time-limit SECONDS] [--keep] INPUT\n"
         "\n"
         "Plays the suit saved in INPUT (- for standard input) in a scratch copy of\n"
         "the shard's own Sphere server: DIR is the folder that holds the server's\n"
         "program (SphereSvr...) and its sphere.ini. The copy listens on a free\n"
         "loopback port, keeps its world, accounts and logs in a scratch folder of\n"
         "its own and reads the shard's scripts where sphere.ini says, as they\n"
         "are: no file of the shard is written. The suit's script loads last,\n"
         "under INPUT's file name, in place of a shard file of that name; a\n"
         "driver script then has a game master take the set from its giver\n"
         "stone, put on every worn piece in row order, take the first one off and\n"
         "put it back, and take them all off.\n"
         "\n"
         "Prints every ERROR, WARNING and CRITICAL line the server logged about\n"
         "the suit's script, as check prints its findings: INPUT:ROW:COLUMN:\n"
         "message, at the cell or memo line that the script line came from; then\n"
         "what the set did (whether Memo3 ran once at the last piece and Memo4\n"
         "once at the first piece off, the character's stats before, complete and\n"
         "after) and how long the server took.\n"
         "\n"
         "  --time-limit SECONDS  end the server after this long (default 120)\n"
         "  --keep                keep the scratch folder, and say where it is\n"
         "\n" +
         InputLimitText() +
         "\n"
         "Exit status: 0 when the server said nothing and the set did what it\n"
         "should, 1 when it said something or the set did not, 2 when the proof\n"
         "could not run (and why: no server in DIR, a time limit reached) or the\n"
         "command line is wrong.\n" +
         ClosedReaderText();
}

int RunProve(const std::vector<std::string>& args, CliStreams& streams) {
  ProveArgs parsed;
  if (auto problem = ParseProve(args, parsed)) return UsageError(streams, *problem);
  std::string bytes;
  if (auto error = ReadWholeInput(parsed.input, streams, bytes))
    return FileFailure(streams, *error);
  const SuitState suit = ReadSuit(bytes);
  // Status 2, not kExitFindings: without items there is nothing to put on, so ProveInServer is not
  // called.
  if (CountItems(suit.SG1) == 0) {
    return FileFailure(streams, FileError{InputName(parsed.input),
                                          "the suit has no items: there is nothing to prove"});
  }
  ProofRequest request;
  request.server_folder = parsed.server;
  request.file_name = ScriptFileName(parsed.input);
  request.limit = std::chrono::seconds(parsed.seconds);
  request.keep = parsed.keep;
  const ProofResult result = ProveInServer(suit, request);
  if (result.error) return FileFailure(streams, *result.error);
  const std::string shown = EscapedText(parsed.input);
  std::string text;
  for (const Finding& finding : result.outcome.findings) text += FindingLine(shown, finding);
  text += ReportText(shown, result);
  // A failed write outranks the findings: its status is returned even when the suit has some.
  if (const int status = WriteText(streams, text); status != kExitOk) return status;
  // Both are needed: a silent server with a set that misbehaved still gives kExitFindings.
  const bool clean = result.outcome.findings.empty() && result.outcome.behaviour.AsItShould();
  return clean ? kExitOk : kExitFindings;
}

}  // namespace setarmour::cli
