/*
 * Runs the command line inside the test process through RunWith, which takes arguments and a text
 * for standard input and gives back the status and both output streams. The cases cover generate,
 * check, prove and the help texts, mostly as tables whose rows hold arguments, input and expected
 * result. The bundled example is the common thread: generating it gives its own bytes again, and
 * edited copies of it serve as older or changed scripts. Files that a case writes get names with
 * the process number and are removed after use. One case, left out on Windows, starts the
 * installed program through the shell instead.
 */
#include "cli/Cli.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/tests/CliStreams.h"
#include "testing/TestFiles.h"
#include "toolkit/ShownText.h"

namespace setarmour {
namespace {

using testing_support::CliRun;
using testing_support::NoSuchFileReason;
using testing_support::NoSuchFolderReason;
using testing_support::RunWith;

const std::string kExample = std::string(SETARMOUR_WORKED_EXAMPLE);

// Opened as binary so that the CRLF line ends of a script are not translated on Windows. A file
// that can't be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Builds a name and creates nothing, so the tests also use it for files and folders that must be
// missing. The process number keeps runs side by side apart.
std::string TempPath(const std::string& name) {
#ifdef _WIN32
  const int process = ::_getpid();
#else
  const int process = ::getpid();
#endif
  return testing::TempDir() + "setarmour-cli-" + std::to_string(process) + "-" + name;
}

// Works because the example ends with its saved suit: the program reads that block and must arrive
// at the same text, generated part included.
TEST(CliGenerate, RebuildsTheExampleByteForByte) {
  const CliRun run = RunWith({"generate", kExample});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Slurp(kExample));
  EXPECT_EQ(run.err, "");
}

TEST(CliGenerate, ReadsStandardInputAndWritesOutputFile) {
  const std::string output = TempPath("out.scp");
  const CliRun run = RunWith({"generate", "-", "-o", output}, Slurp(kExample));
  EXPECT_EQ(run.status, 0);
  // With -o the script goes to the file alone; a copy on standard output would corrupt a pipeline.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Slurp(output), Slurp(kExample));
  std::remove(output.c_str());
}

// Replacing a set's script whose full-set or not-full-set lines differ
// warns on standard error, and still writes; the same lines, another suit
// or a file with no suit stored give no warning.
TEST(CliGenerate, WarnsWhenItReplacesALiveSetWithOtherEffectLines) {
  const std::string example = Slurp(kExample);
  // Changes the last place where `from` occurs, since the saved blocks stand at the end of the
  // script, after the generated part. `from` must occur in the example: otherwise rfind gives npos
  // and replace throws. The example itself stays as it was.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = example;
    text.replace(text.rfind(from), from.size(), to);
    return text;
  };
  const std::string stronger =
      with("[#Memo3]\r\nsrc.sysmessage Full set\r\n", "[#Memo3]\r\nsrc.modstr += 9\r\n");
  // The example's Memo4 has no lines, so this adds the first one, and the warning says that it
  // "was not there".
  const std::string broken = with("[#Memo4]\r\n", "[#Memo4]\r\nsrc.modstr -= 9\r\n");
  // Another name makes it another suit, so replacing it is no change to a set that characters
  // wear, and no warning is due.
  const std::string other_suit = with("Edit1=Dark Plate", "Edit1=Dark Mail");
  // The server reads names in any letter case: the same set.
  const std::string other_case = with("Edit1=Dark Plate", "Edit1=DARK plate");
  // A memo line longer than a read, which the reader takes in pieces.
  const std::string long_line = "src.sysmessage " + std::string(300'000, 'L');
  const std::string long_memo =
      with("[#Memo3]\r\nsrc.sysmessage Full set\r\n", "[#Memo3]\r\n" + long_line + "\r\n");
  // Differs from long_memo in one "!" after 300015 characters, so a comparison that stopped after
  // the first piece read would call the two lines equal.
  const std::string long_memo_changed =
      with("[#Memo3]\r\nsrc.sysmessage Full set\r\n", "[#Memo3]\r\n" + long_line + "!\r\n");
  const std::string full_set = "'src.sysmessage Full set'";
  const std::string stronger_line = "'src.modstr += 9'";
  struct Case {
    const char* name;
    std::string old_file;
    std::string input;
    // Each entry gives the memo, the line number, the new text and what it was. Several are joined
    // by "; ".
    std::string lines;  // the lines the warning names; empty: no warning
  };
  const Case cases[] = {
      {"other full-set lines", example, stronger,
       "Memo3 line 1 'src.modstr += 9' was 'src.sysmessage Full set'"},
      {"other not-full-set lines", example, broken, "Memo4 line 1 'src.modstr -= 9' was not there"},
      {"the same lines", example, example, ""},
      {"the full-set lines removed", example,
       with("[#Memo3]\r\nsrc.sysmessage Full set\r\n", "[#Memo3]\r\n"),
       "Memo3 line 1 gone was 'src.sysmessage Full set'"},
      {"the old file is another suit's", other_suit, stronger, ""},
      {"the old file is the suit in other letters", other_case, stronger,
       "Memo3 line 1 'src.modstr += 9' was 'src.sysmessage Full set'"},
      {"the old file stores no suit", "[ITEMDEF i_x]\r\n", stronger, ""},
      // A file that holds the script more than once, as a log appended to
      // does, stores each memo that many times over.
      {"the same script twice", example + example, example, ""},
      {"the same script three times", example + example + example, example, ""},
      {"the same script twice, other lines now", example + example, stronger,
       "Memo3 line 1 " + stronger_line + " was " + full_set + "; Memo3 line 2 gone was " +
           full_set},
      {"two versions of the set", example + stronger, example,
       "Memo3 line 2 gone was " + stronger_line},
      {"two versions, the new one again", example + stronger, stronger,
       "Memo3 line 1 " + stronger_line + " was " + full_set + "; Memo3 line 2 gone was " +
           stronger_line},
      {"a long memo line, the same", long_memo, long_memo, ""},
      {"a long memo line, twice", long_memo + long_memo, long_memo, ""},
      {"a long memo line, changed at its end", long_memo, long_memo_changed,
       "Memo3 line 1 '" + long_line + "!' was '" + long_line + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = TempPath("live.scp");
    // The temporary stream closes at the end of this statement, so the old file is complete on
    // disk before the program reads it.
    std::ofstream(output, std::ios::binary) << c.old_file;
    const CliRun run = RunWith({"generate", "-", "-o", output}, c.input);
    EXPECT_EQ(run.status, 0);
    // Compared whole: a case without lines must leave standard error empty, not merely lack the
    // warning.
    EXPECT_EQ(run.err, !c.lines.empty()
                           ? "setarmour-cli: " + output +
                                 ": warning: it replaces a script of the same set with other "
                                 "full-set or not-full-set lines (" +
                                 c.lines +
                                 "): characters who wear the set "
                                 "complete now will have the new not-full-set lines run when it "
                                 "breaks, not the old ones\n"
                           : "");
    // The warning must not change what is saved: the file holds the same bytes that a run without
    // -o prints.
    EXPECT_EQ(Slurp(output), RunWith({"generate", "-"}, c.input).out);
    std::remove(output.c_str());
  }
}

TEST(CliGenerate, ExitStatusAndMessages) {
  const std::string missing = TempPath("missing.scp");
  // The folder in this path is never made, so the save fails before there is a file to write.
  const std::string no_folder = TempPath("none") + "/out.scp";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err_contains;
  };
  // Status 1 is an input that was read but holds no suit; a bad command line or a failed read or
  // write is 2. The table is a vector so that the /dev/full row can be added where that device
  // exists.
  std::vector<Case> cases = {
      {"no trailing block",
       {"generate", "-"},
       "[ITEMDEF x]\r\n",
       1,
       "setarmour-cli: standard input: No Items Specified\n"},
      {"missing input", {"generate", missing}, "", 2, missing + ": " + NoSuchFileReason()},
      {"unwritable output",
       {"generate", kExample, "-o", no_folder},
       "",
       2,
       no_folder + ": " + NoSuchFolderReason()},
      {"no command", {}, "", 2, "Usage: setarmour-cli"},
      {"unknown command", {"make"}, "", 2, "unknown command make"},
      {"no input", {"generate"}, "", 2, "no input file given"},
      {"two inputs", {"generate", "a", "b"}, "", 2, "more than one input"},
      {"-o without file", {"generate", "a", "-o"}, "", 2, "needs a file name"},
      {"unknown option", {"generate", "-x", "a"}, "", 2, "unknown option -x"},
  };
#ifndef _WIN32
  // Each write to /dev/full fails with "No space left on device", which stands in for a full disk
  // without filling one.
  cases.push_back({"full disk",
                   {"generate", kExample, "-o", "/dev/full"},
                   "",
                   2,
                   "/dev/full: No space left on device"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunWith(c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    // A part is enough here, since errors in the command line may be followed by the usage text.
    EXPECT_NE(run.err.find(c.err_contains), std::string::npos) << run.err;
    // None of these runs may print a part of a script before it fails.
    EXPECT_EQ(run.out, "");
  }
}

// A NUL byte ends no one's reading early: both commands refuse it where it
// stands. A block marker in a value is a finding of check, and generate
// writes no script that the saved file could not carry back.
TEST(CliInput, NulBytesAndBlockMarkersReadTheSameInBothCommands) {
  const std::string items = "[#Items]\r\n helm, 140a, t_armor,\r\n token, eed,\r\n[#Items End]\r\n";
  // The length is given because a std::string made from the bare literal would end at the NUL. It
  // counts 13 + 18 + 17 = 48 bytes for the three lines, CRLF and NUL included, and must be changed
  // along with the text.
  const std::string nul_name =
      std::string("[#Settings]\r\nEdit1=Dark\0Plate\r\n[#Settings End]\r\n", 48) + items;
  const std::string nul_reason =
      "standard input: line 2, column 11: a NUL byte, which a saved script cannot hold\n";
  const std::string marker_memo = "[#Settings]\r\nEdit1=Dark\r\n[#Settings End]\r\n" + items +
                                  "[#Memo1]\r\nsay\r\n x [#memo4] y\r\n[#Memo1 End]\r\n";
  struct Case {
    const char* name;
    std::string command;
    std::string input;
    int status;
    std::string err;
    // Empty means that standard output must be empty, not that it goes unchecked.
    std::string out_contains;
  };
  const Case cases[] = {
      {"NUL, generate", "generate", nul_name, 2, "setarmour-cli: " + nul_reason, ""},
      {"NUL, check", "check", nul_name, 2, "setarmour-cli: " + nul_reason, ""},
      {"marker, generate", "generate", marker_memo, 1,
       "setarmour-cli: standard input:2:4: @Equip line holds the block marker [#MEMO4] of "
       "the saved form: opening the saved script would take it for that marker and "
       "misread the suit; write it another way, such as \"[ #\"\n"
       "setarmour-cli: no script written\n",
       ""},
      {"marker, check", "check", marker_memo, 1, "",
       "-:2:4: @Equip line holds the block marker [#MEMO4]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunWith({c.command, "-"}, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.out_contains.empty()) {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_NE(run.out.find(c.out_contains), std::string::npos) << run.out;
    }
  }
}

// Values from the file reach the terminal escaped, in findings too.
TEST(CliCheck, FindingsShowValuesEscaped) {
  // The item's name carries an escape sequence that would set a terminal's title, a BEL, and the
  // three bytes of U+202E, which turns the direction of the text that follows.
  const CliRun run =
      RunWith({"check", "-"},
              "[#Settings]\nEdit1=S\n[#Items]\n x\x1b]0;owned\x07\xe2\x80\xae,i_helm,t_armor,\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\xe2\x80\xae"), std::string::npos) << run.out;
  // The absence of the raw bytes could also mean that the name was dropped. This shows that it is
  // printed, with the escape as four readable characters.
  EXPECT_NE(run.out.find("\\x1b]0"), std::string::npos) << run.out;
}

#ifndef _WIN32
// The installed program itself: exit status and standard streams. Windows
// runs its own in cli_windows_test.cpp.
TEST(CliProgram, RunsAsAProcess) {
  const std::string output = TempPath("program.scp");
  // The paths go into the command without quotes, so they must hold no blanks or other characters
  // that the shell treats specially.
  const std::string command =
      std::string(SETARMOUR_CLI) + " generate - < " + kExample + " > " + output + " 2>/dev/null";
  int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning for a normal exit alone, so a run ended by a signal stops the test
  // before the value is used.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Slurp(output), Slurp(kExample));

  // An empty input is read without fault and has no items: status 1, not 2.
  status = std::system((std::string(SETARMOUR_CLI) + " generate /dev/null 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);

  // The shell opens /dev/full without trouble; the failure comes when the program writes or
  // flushes, and it must still reach the exit status.
  status = std::system(
      (std::string(SETARMOUR_CLI) + " generate " + kExample + " > /dev/full 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::remove(output.c_str());
}
#endif

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

// The findings don't keep generate from writing the same example with status 0, as the tests above
// show.
TEST(CliCheck, ListsFindingsInCompilerForm) {
  // The bundled example trips the server twice: IDs "140a" and "eed".
  const CliRun run = RunWith({"check", kExample});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kExample +
                         ":1:2: ID '140a' starts with 1 but holds a hex letter: the "
                         "server reads it as decimal 140 (0x8c), not 0x140a, dropping the "
                         "rest without a word; write 0140a for the hex number\n" +
                         kExample +
                         ":2:2: ID 'eed' is read as a name, not as hex: the "
                         "server logs \"Undefined symbol 'eed'\" and the item falls back to "
                         "a default graphic; write 0eed for the graphic 0xeed\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliCheck, ExitStatus) {
  // The leading zero marks 0140a as hex and t_armor is a type built into the server, so nothing is
  // left to report even without a shard's scripts.
  const std::string clean =
      "[#Settings]\r\nEdit1=S\r\n[#Settings End]\r\n[#Items]\r\n"
      " helm, 0140a, t_armor,\r\n[#Items End]\r\n";
  CliRun run = RunWith({"check", "-"}, clean);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // A missing input is 2, so a caller can tell a suit with findings (1) from one that was not
  // checked.
  run = RunWith({"check", TempPath("missing")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(NoSuchFileReason()), std::string::npos);
  run = RunWith({"check"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
  run = RunWith({"check", "a", "b"});
  EXPECT_EQ(run.status, 2);
}

// What prove refuses before any server runs: status 2 and why.
TEST(CliProve, WrongCommandLinesAndSuitsWithNothingToProve) {
  // A suit with one good item, so that the refusals in the rows using it come from the command
  // line or the folder and not from the suit.
  const std::string suit =
      "[#Settings]\r\nEdit1=S\r\n[#Settings End]\r\n[#Items]\r\n"
      " helm, 0140a, t_armor,\r\n[#Items End]\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string said;
  };
  // No folder "a" is made here, so the rows that name it must be refused for the reason given,
  // whether or not it exists. "0" lies just below the range of the time limit, and "1x" starts
  // with a valid number, so the whole value has to be read as one.
  const Case cases[] = {
      {{"prove", "-"}, suit, "prove needs the server's folder: --server DIR\nUsage:"},
      {{"prove", "--server"}, suit, "option --server needs a value\n"},
      {{"prove", "--server", "a", "--server=b", "-"}, suit, "more than one server folder given"},
      {{"prove", "--server", "a"}, suit, "no input file given"},
      {{"prove", "--server", "a", "x", "y"}, suit, "prove takes one input file"},
      {{"prove", "--server", "a", "--time-limit", "0", "-"},
       suit,
       "--time-limit takes whole seconds from 1 to 86400"},
      {{"prove", "--server", "a", "--time-limit=1x", "-"},
       suit,
       "--time-limit takes whole seconds from 1 to 86400"},
      {{"prove", "--server", "a", "--keep-it", "-"}, suit, "unknown option --keep-it"},
      {{"prove", "--server", "a", "-"},
       "[#Items]\r\n[#Items End]\r\n",
       "setarmour-cli: standard input: the suit has no items: there is nothing to prove\n"},
      {{"prove", "--server", TempPath("missing"), "-"}, suit, ": is no folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliRun run = RunWith(c.args, c.input);
    EXPECT_EQ(run.status, 2);
    // Anything on standard output would suggest that a proof had begun.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

TEST(CliHelp, EachCommandHasItsHelpAndAFailedWriteIsAnError) {
  struct Case {
    std::vector<std::string> args;
    std::string starts_with;
  };
  // The general help goes on with further usage lines, so its first line ends in one line break.
  // The help of a command has a single usage line and then a blank one, hence the two. -h after an
  // input file still asks for help and in.scp is not opened.
  const Case cases[] = {
      {{"--help"}, "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n"},
      {{"-h"}, "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n"},
      {{"generate", "--help"}, "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n\n"},
      {{"generate", "in.scp", "-h"}, "Usage: setarmour-cli generate INPUT [-o OUTPUT]\n\n"},
      {{"check", "--help"}, "Usage: setarmour-cli check [--scripts DIR] INPUT\n\n"},
      {{"prove", "--help"},
       "Usage: setarmour-cli prove --server DIR [--time-limit SECONDS] [--keep] INPUT\n\n"},
      {{"--version"}, "setarmour-cli 1.0.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    CliRun run = RunWith(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(c.starts_with, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
    // The version is one line without the notes on limits and closed pipes that each help text
    // carries.
    if (c.args.back() != "--version") {
      EXPECT_NE(run.out.find("at most 1 GiB"), std::string::npos);
      // What a reader that closes early gets, and the status.
      EXPECT_NE(run.out.find("\"standard output: Broken pipe\" and status 2"), std::string::npos);
    }
    // The same arguments with an output that accepts nothing: help and version must report the
    // failed write too, not end with 0.
    run = RunWith(c.args, "", /*full=*/true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "setarmour-cli: standard output: No space left on device\n");
  }
  // "-o --help" names a file, not the option.
  const CliRun run = RunWith({"generate", "-", "-o", "--help"}, "[#Items]\n");
  EXPECT_EQ(run.status, 1);
}

// The escapes themselves are the toolkit's (EscapedText); here, that every
// message and finding goes through them.
TEST(CliMessages, NamesAreEscapedSoThatEachMessageIsOneLine) {
  // A real line break in the name: printed raw, it would split the message in two, and the second
  // half could pass for a message of its own.
  const std::string missing = TempPath("two\nlines.scp");
#ifdef _WIN32
  // Windows refuses a line break in a name outright.
  const std::string reason = WindowsErrorText(ERROR_INVALID_NAME);
#else
  const std::string reason = NoSuchFileReason();
#endif
  for (const char* command : {"generate", "check"}) {
    SCOPED_TRACE(command);
    const CliRun run = RunWith({command, missing});
    EXPECT_EQ(run.status, 2);
    // Compared whole, so the one line break allowed is the one at the end.
    EXPECT_EQ(run.err, "setarmour-cli: " + EscapedText(missing) + ": " + reason + "\n");
  }
  // The findings of check name the input escaped as well.
  const CliRun run = RunWith({"check", "-"}, "[#Settings]\nEdit1=S\n[#Items]\n x,eed,t_armor,\n");
  // Here the input's name is "-", which needs no escaping and starts the finding as it is.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind("-:1:2: ID 'eed'", 0), 0u) << run.out;
}

TEST(CliGenerate, FullStandardOutputIsAnError) {
  const CliRun run = RunWith({"generate", kExample}, "", /*full=*/true);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "setarmour-cli: standard output: No space left on device\n");
  // check finds faults in the example, which alone would give 1. The findings could not be
  // delivered, so the failed write decides and the status is 2.
  const CliRun check = RunWith({"check", kExample}, "", /*full=*/true);
  EXPECT_EQ(check.status, 2);
}

}  // namespace
}  // namespace setarmour
