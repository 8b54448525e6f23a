// The program as a shell runs it: hostile inputs and output faults, each
// with its exit status, its message and what the target holds afterwards.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/tests/ExecProgram.h"
#include "files/HiddenSaveName.h"
#include "testing/TestFiles.h"
#include "toolkit/tests/Sanitized.h"

namespace setarmour {
namespace {

using testing_support::kSanitized;
using testing_support::Slurp;
using testing_support::TempFolder;

// RunShell puts this path between single quotes in a shell script, so it must hold no single quote
// itself. ExpectShellCases also reads the file as the script expected from generating it.
const std::string kExample = std::string(SETARMOUR_WORKED_EXAMPLE);

// status is the exit status, or 128 plus the signal for a run that was killed; err is all that
// reached standard error.
struct ShellRun {
  int status;
  std::string err;
};

// Runs `command` with sh in `folder`, with $CLI the program, $EX the
// example suit and $AS_USER a prefix that runs a program as an ordinary
// user (empty unless the tests run as root).
ShellRun RunShell(const TempFolder& folder, const std::string& command, const std::string& out_file,
                  const std::string& err_file) {
  // Root passes permission bits, so the cases about read-only files and folders would save
  // successfully under it. Uid 65534 makes the refusal real. When the prefix is empty, the
  // unquoted $AS_USER expands to nothing and $CLI becomes the command word.
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  // The braces make the two redirections cover the whole command, not just its last part, while a
  // redirection inside a case still wins for its own program. An `exit` in a case ends this sh, so
  // its value becomes the status that is checked.
  const std::string script = "cd '" + folder.path() + "' && CLI='" + SETARMOUR_CLI + "' EX='" +
                             kExample + "' AS_USER='" + as_user + "' && { " + command + " ; } >'" +
                             out_file + "' 2>'" + err_file + "'";
  // The outer shell expands the variable once, inside double quotes, and does not scan the result
  // again. The script's own quotes, $CLI and $EX therefore reach the inner sh as written and need
  // no second round of escaping.
  const std::string shell = "sh -c \"$SETARMOUR_SCRIPT\"";
  ::setenv("SETARMOUR_SCRIPT", script.c_str(), 1);
  const int status = std::system(shell.c_str());
  ::unsetenv("SETARMOUR_SCRIPT");
  // The same numbers a shell gives: an exit with 2 stays 2, and death by signal 13 becomes 141, so
  // a kill can't pass for a reported error.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Slurp(err_file)};
}

// Runs the program with `args`, its standard output a pipe whose reader has
// already gone, as after `| head` stopped reading; standard error goes to
// `err_file`. Returns the exit status, or 128 and the signal.
int RunIntoClosedReader(const std::vector<std::string>& args, const std::string& err_file) {
  int ends[2];
  // -1 is no status a case expects, so a failed pipe fails the test. The read end is closed before
  // the fork: neither process then holds it, and the child's write finds no reader however the two
  // are scheduled.
  if (::pipe(ends) != 0) return -1;
  ::close(ends[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], STDOUT_FILENO);
    // Callers use one error file for several runs. O_TRUNC drops the previous run's message,
    // without which the comparison of the whole text would fail.
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    // This has to replace the child or end it. Were it to return, the child would run on below as
    // a second copy of the test.
    testing_support::ExecProgram(SETARMOUR_CLI, args);
  }
  ::close(ends[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by SIGPIPE gives 128 + 13 = 141 here, which the caller can tell from the status
  // 2 of a write error that was reported.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A folder lists its names in no fixed order, so both sides of the comparison are sorted. The copy
// taken by value leaves the case's own list as it was, and duplicates stay in.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// One run of the program by the shell, in a fresh folder, and what it must
// leave.
struct ShellCase {
  // Shown with the command in the trace of a failure; it has no part in the run.
  const char* name;
  // Shell text run inside the case's folder, where $CLI, $EX and $AS_USER are set.
  std::string command;
  int status;
  // Compared for equality, so an empty string demands silence on standard error and a stray extra
  // warning fails the case.
  std::string err;                        // standard error, whole
  // The contents are compared when both this and holds are given. A file with an empty holds, as
  // in "check --help", is not read.
  std::string file = {};                  // a file in the folder afterwards, and its bytes;
  std::string holds = {};                 // "SCRIPT" stands for the generated script
  // Checked in each case that runs. Leaving it out demands an empty folder, which is how a case
  // shows that a refused run left no half-written or hidden file behind.
  std::vector<std::string> entries = {};  // the folder afterwards
  // Set where a case caps the address space with ulimit -v or prlimit --as. Sanitizers such as
  // AddressSanitizer reserve far more than that for themselves, so the program could not start
  // under the cap.
  bool plain_build_only = false;
  // Set where the case must give a file to another user, which chown allows root to do.
  bool root_only = false;
};

// Runs each case and checks its status, message, file and folder.
template <typename Cases>
void ExpectShellCases(const Cases& cases, const std::string& tag) {
  // The example is a script that generates itself again byte for byte, so its contents serve as
  // the output expected wherever a case says SCRIPT.
  const std::string script = Slurp(kExample);
  // An example that could not be read would come back empty, and every comparison with it would
  // then mean nothing, so the run stops here.
  ASSERT_FALSE(script.empty());
  // These files lie outside the case's folder, or they would turn up among its entries. The tag
  // and the process number keep tests that run side by side from sharing them.
  const std::string out_file =
      testing::TempDir() + "setarmour-cli-" + tag + "-" + std::to_string(::getpid());
  const std::string err_file = out_file + ".err";
  for (const ShellCase& c : cases) {
    if (kSanitized && c.plain_build_only) continue;
    if (c.root_only && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.name + (": " + c.command));
    // Made anew on each pass, so the files of one case can't satisfy or spoil the next.
    TempFolder folder;
    const ShellRun run = RunShell(folder, c.command, out_file, err_file);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (!c.file.empty() && !c.holds.empty()) {
      // "old\nSCRIPT" is the result of appending to a log that already held a line. Output that
      // replaced the log would lose "old", and output written from the start would overwrite it.
      const std::string expected = c.holds == "SCRIPT"        ? script
                                   : c.holds == "old\nSCRIPT" ? "old\n" + script
                                                              : c.holds;
      EXPECT_EQ(Slurp(folder.File(c.file)), expected) << c.file;
    }
    EXPECT_EQ(Sorted(folder.Entries()), Sorted(c.entries));
  }
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
}

// Status 2 stands for a fault in reading or writing, 1 for an input that yields no script, 0 for
// success. Rows may stop after err: the fields left out take their defaults, and the folder must
// then be empty.
TEST(CliProgram, HostileInputsAndOutputFaults) {
  using Case = ShellCase;
  // The huge files are 1073741825 bytes, one more than 1 GiB (1073741824), so they test the limit
  // at its edge. truncate makes them without writing data, which keeps the cases quick.
  const std::string too_large = ": larger than 1 GiB, the most an input may hold\n";
  // Ends the message for devices such as /dev/zero, which would never reach an end of file.
  // /dev/null is a device too, yet it is read as an empty input and gives status 1.
  const std::string device = ": not a regular file, pipe or terminal\n";
  const Case cases[] = {
      // Reading.
      {"folder as standard input", "$CLI generate - < .", 2,
       "setarmour-cli: standard input: Is a directory\n"},
      {"closed standard input, check", "$CLI check - <&-", 2,
       "setarmour-cli: standard input: Bad file descriptor\n"},
      {"closed standard input, generate", "$CLI generate - <&-", 2,
       "setarmour-cli: standard input: Bad file descriptor\n"},
      {"endless device", "$CLI generate /dev/zero", 2, "setarmour-cli: /dev/zero" + device},
      {"random device", "$CLI check /dev/urandom", 2, "setarmour-cli: /dev/urandom" + device},
      {"endless device as standard input", "$CLI generate - < /dev/zero", 2,
       "setarmour-cli: standard input" + device},
      {"over the limit",
       "truncate -s 1073741825 huge.scp && $CLI generate huge.scp",
       2,
       "setarmour-cli: huge.scp" + too_large,
       "",
       "",
       {"huge.scp"}},
      {"over the limit on standard input",
       "truncate -s 1073741825 huge.scp && $CLI check - < huge.scp",
       2,
       "setarmour-cli: standard input" + too_large,
       "",
       "",
       {"huge.scp"}},
      {"empty device", "$CLI generate /dev/null", 1,
       "setarmour-cli: /dev/null: No Items Specified\n"},
      {"pipe", "cat \"$EX\" | $CLI generate - -o out.scp", 0, "", "out.scp", "SCRIPT", {"out.scp"}},
      {"out of memory",
       "truncate -s 200000000 huge.scp && ulimit -v 100000 && $CLI check huge.scp",
       2,
       "setarmour-cli: huge.scp: not enough memory to check it\n",
       "",
       "",
       {"huge.scp"},
       /*plain_build_only=*/true},
      {"name with a line break", "$CLI check \"$(printf 'two\\nlines')\"", 2,
       "setarmour-cli: two\\nlines: No such file or directory\n"},
      // Writing to standard output and descriptors as they are.
      {"-o /dev/stdout appended to a log",
       "printf 'old\\n' > log && $CLI generate \"$EX\" -o /dev/stdout >> log",
       0,
       "",
       "log",
       "old\nSCRIPT",
       {"log"}},
      {"-o - is standard output",
       "$CLI generate \"$EX\" -o - > out.scp",
       0,
       "",
       "out.scp",
       "SCRIPT",
       {"out.scp"}},
      {"-o /dev/fd/3",
       "printf 'old\\n' > log && $CLI generate \"$EX\" -o /dev/fd/3 3>>log",
       0,
       "",
       "log",
       "old\nSCRIPT",
       {"log"}},
      {"-o /proc/self/fd/3",
       "printf 'old\\n' > log && $CLI generate \"$EX\" -o /proc/self/fd/3 3>>log",
       0,
       "",
       "log",
       "old\nSCRIPT",
       {"log"}},
      {"-o a closed descriptor", "$CLI generate \"$EX\" -o /dev/fd/7", 2,
       "setarmour-cli: /dev/fd/7: Bad file descriptor\n"},
      {"closed standard output", "$CLI check \"$EX\" >&-", 2,
       "setarmour-cli: standard output: Bad file descriptor\n"},
      {"full standard output", "$CLI generate \"$EX\" > /dev/full", 2,
       "setarmour-cli: standard output: No space left on device\n"},
      {"full standard output, check", "$CLI check \"$EX\" > /dev/full", 2,
       "setarmour-cli: standard output: No space left on device\n"},
      {"help into a full disk", "$CLI --help > /dev/full", 2,
       "setarmour-cli: standard output: No space left on device\n"},
      {"version into a full disk", "$CLI --version > /dev/full", 2,
       "setarmour-cli: standard output: No space left on device\n"},
      {"check --help",
       "$CLI check --help > help && grep -qF 'check [--scripts DIR] INPUT' help",
       0,
       "",
       "help",
       "",
       {"help"}},
      {"-o a full device", "$CLI generate \"$EX\" -o /dev/full", 2,
       "setarmour-cli: /dev/full: No space left on device\n"},
      // Writing files.
      {"read-only file",
       "printf 'old' > out.scp && chmod 0444 out.scp && chmod 0777 . && "
       "chown 65534 out.scp 2>/dev/null; $AS_USER $CLI generate \"$EX\" -o out.scp",
       2,
       "setarmour-cli: out.scp: Permission denied\n",
       "out.scp",
       "old",
       {"out.scp"}},
      {"dangling link",
       "ln -s real.scp link.scp && $CLI generate \"$EX\" -o link.scp",
       0,
       "",
       "real.scp",
       "SCRIPT",
       {"link.scp", "real.scp"}},
      {"loop of links",
       "ln -s b.scp a.scp && ln -s a.scp b.scp && $CLI generate \"$EX\" -o a.scp",
       2,
       "setarmour-cli: a.scp: Too many levels of symbolic links\n",
       "",
       "",
       {"a.scp", "b.scp"}},
      {"replaced file",
       "printf 'old' > out.scp && $CLI generate \"$EX\" -o out.scp",
       0,
       "",
       "out.scp",
       "SCRIPT",
       {"out.scp"}},
      {"the input replaced by its own script",
       "cp \"$EX\" s.scp && $CLI generate s.scp -o s.scp",
       0,
       "",
       "s.scp",
       "SCRIPT",
       {"s.scp"}},
      {"no items, output untouched",
       "printf 'old' > out.scp && $CLI generate /dev/null -o out.scp",
       1,
       "setarmour-cli: /dev/null: No Items Specified\n",
       "out.scp",
       "old",
       {"out.scp"}},
      {"empty standard input", "$CLI generate - < /dev/null", 1,
       "setarmour-cli: standard input: No Items Specified\n"},
      // Signals: a file over the size limit is a failed write, not a kill.
      {"-o past ulimit -f",
       "printf 'old' > out.scp && (ulimit -f 1 && $CLI generate \"$EX\" -o out.scp)",
       2,
       "setarmour-cli: out.scp: File too large\n",
       "out.scp",
       "old",
       {"out.scp"}},
      {"standard output past ulimit -f",
       "(ulimit -f 1 && $CLI generate \"$EX\" > big.scp)",
       2,
       "setarmour-cli: standard output: File too large\n",
       "",
       "",
       {"big.scp"}},
      {"arguments copied with little memory",
       "a=$(head -c 100000 /dev/zero | tr '\\0' x) && prlimit --as=9000000 -- $CLI "
       "generate \"$EX\" -o out.scp $a $a $a $a $a $a $a $a $a $a $a $a $a $a $a $a $a $a $a",
       2,
       "setarmour-cli: not enough memory to run\n",
       "",
       "",
       {},
       /*plain_build_only=*/true},
      // Special files.
      {"pseudo-terminal master", "$CLI generate /dev/ptmx", 2, "setarmour-cli: /dev/ptmx" + device},
      {"pseudo-terminal master, check", "$CLI check /dev/ptmx", 2,
       "setarmour-cli: /dev/ptmx" + device},
      {"pseudo-terminal master as standard input", "$CLI generate - < /dev/ptmx", 2,
       "setarmour-cli: standard input" + device},
      // What is shown.
      {"name with escapes",
       "$CLI check \"$(printf 'a\\033]0;x\\007\\302\\233\\342\\200\\256b\\233')\"", 2,
       "setarmour-cli: a\\x1b]0;x\\x07\\u009b\\u202eb\\x9b: No such file or directory\n"},
      // Contents the saved file cannot hold.
      {"NUL byte, generate",
       "printf '[#Items]\\r\\n helm,\\0 140a,\\r\\n' > nul.scp && "
       "$CLI generate nul.scp -o out.scp",
       2,
       "setarmour-cli: nul.scp: line 2, column 7: a NUL byte, which a saved script cannot hold\n",
       "",
       "",
       {"nul.scp"}},
      {"NUL byte, check", "printf '[#Items]\\r\\n helm,\\0 140a,\\r\\n' | $CLI check -", 2,
       "setarmour-cli: standard input: line 2, column 7: a NUL byte, which a saved script "
       "cannot hold\n"},
      {"block marker, generate",
       "sed 's/^src.sysmessage Equipped/say [#memo4]/' \"$EX\" > in.scp && printf 'old' > "
       "out.scp && $CLI generate in.scp -o out.scp",
       1,
       "setarmour-cli: in.scp:1:5: @Equip line holds the block marker [#MEMO4] of the saved "
       "form: opening the saved script would take it for that marker and misread the suit; "
       "write it another way, such as \"[ #\"\nsetarmour-cli: no script written\n",
       "out.scp",
       "old",
       {"in.scp", "out.scp"}},
  };
  // Where a save to out.scp fails past `ulimit -f 1`, the file must still hold "old". Standard
  // output can't be taken back, so big.scp is merely expected to exist. Crossing that limit raises
  // SIGXFSZ, which kills by default; status 2 shows that the program outlives it. In the NUL cases
  // " helm," fills columns 1 to 6, so the NUL stands in column 7.
  ExpectShellCases(cases, "out");
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

// Where -o leads: descriptors in any spelling, the kernel's files, folders
// that may not be written, shared sticky folders, and hidden files left by
// killed saves.
TEST(CliProgram, WhereTheOutputNameLeads) {
  using Case = ShellCase;
  // A hidden file that a killed save of this machine would leave.
  HiddenSaveMaker ended = ThisSaveMaker();
  // 0x7ffffff1 is far above the highest process number Linux gives out (4194304), so no running
  // process can own the hidden file and it counts as left behind.
  ended.process = 0x7ffffff1;
  // One of the cases below creates a file of this name and leaves it out of its entries: the next
  // save in that folder must have removed it.
  const std::string left = HiddenSaveName(ended, 1);
  const std::string kernel =
      ": a file of the kernel's /proc or /sys, which a save cannot "
      "replace\n";
  std::vector<Case> cases;
  // Each spelling leads to descriptor 1 by a path that a plain comparison with "/dev/stdout" would
  // miss: doubled slashes, a "." step, or the thread's own folder in /proc.
  for (const std::string spelling :
       {"/dev//stdout", "//dev/stdout", "/dev/./stdout", "/dev/fd//1", "/proc/thread-self/fd/1"}) {
    // The shell opened the log for appending. "old" surviving in front of the script shows that
    // the output went through that descriptor and did not replace the file.
    cases.push_back({"appended to a log",
                     "printf 'old\\n' > log && $CLI generate \"$EX\" -o " + spelling + " >> log",
                     0,
                     "",
                     "log",
                     "old\nSCRIPT",
                     {"log"}});
    // From the second run on, the log already stores the same suit, and standard error must stay
    // empty: no warning about a replaced set. `|| exit` stops at the first failure and passes on
    // its status. With file left empty, the log's contents are not compared.
    cases.push_back(
        {"appended to a log three times, which then holds it so",
         "for i in 1 2 3; do $CLI generate \"$EX\" -o " + spelling + " >> log || exit; done",
         0,
         "",
         "",
         "",
         {"log"}});
    // The status of a pipeline is that of its last command, here cat. A failure of the program
    // itself shows in the message or in out.scp.
    cases.push_back({"into a pipe",
                     "$CLI generate \"$EX\" -o " + spelling + " | cat > out.scp",
                     0,
                     "",
                     "out.scp",
                     "SCRIPT",
                     {"out.scp"}});
  }
  // In the case of the folder that may not be written, the file itself has mode 0666, so the
  // refusal comes from the folder. The command keeps the program's status in s, makes sub writable
  // again so that it can be cleared away, and exits with s. The link in the sticky folder points
  // to ../secret, which must still hold its text: following the link would have replaced it.
  const Case more[] = {
      {"a link to /dev/stdout",
       "ln -s /dev/stdout link && printf 'old\\n' > log && $CLI generate \"$EX\" -o link >> log",
       0,
       "",
       "log",
       "old\nSCRIPT",
       {"link", "log"}},
      {"another spelling of a closed descriptor",
       "$CLI generate \"$EX\" -o /dev/fd//7",
       2,
       "setarmour-cli: /dev/fd//7: Bad file descriptor\n",
       "",
       "",
       {}},
      {"/proc/self/status",
       "$CLI generate \"$EX\" -o /proc/self/status",
       2,
       "setarmour-cli: /proc/self/status" + kernel,
       "",
       "",
       {}},
      {"/proc/version",
       "$CLI generate \"$EX\" -o /proc/version",
       2,
       "setarmour-cli: /proc/version" + kernel,
       "",
       "",
       {}},
      {"a writable file in a folder that may not be written",
       "mkdir sub && printf 'old' > sub/out.scp && chmod 0666 sub/out.scp && chmod 0555 sub && "
       "chmod 0777 . && $AS_USER $CLI generate \"$EX\" -o sub/out.scp; s=$?; chmod 0755 sub; "
       "exit $s",
       2,
       "setarmour-cli: sub: Permission denied: the folder may not be written, and a save "
       "writes its new file there\n",
       "sub/out.scp",
       "old",
       {"sub"}},
      {"hidden files of killed saves are removed, a user's of like names kept",
       "printf 'old' > out.scp && printf 'x' > " + left +
           " && printf 'x' > .setarmour-Left01 && "
           "printf 'x' > .setarmour-backup && $CLI generate \"$EX\" -o out.scp",
       0,
       "",
       "out.scp",
       "SCRIPT",
       {"out.scp", ".setarmour-Left01", ".setarmour-backup"}},
      {"an input of a like name beside the output is kept",
       "cp \"$EX\" .setarmour-MyWork && $CLI generate .setarmour-MyWork -o out.scp",
       0,
       "",
       ".setarmour-MyWork",
       "SCRIPT",
       {"out.scp", ".setarmour-MyWork"}},
      {"another user's link in a shared sticky folder",
       "mkdir -m 1777 shared && printf 'secret' > secret && ln -s ../secret shared/suit.scp && "
       "chown -h 65534 shared/suit.scp && $CLI generate \"$EX\" -o shared/suit.scp",
       2,
       "setarmour-cli: shared/suit.scp: a link in a shared folder (sticky and writable by "
       "all) that belongs to another user; it is not followed\n",
       "secret",
       "secret",
       {"secret", "shared"},
       false,
       /*root_only=*/true},
  };
  // These rows don't depend on the spelling, so they are added once, after the loop.
  cases.insert(cases.end(), std::begin(more), std::end(more));
  ExpectShellCases(cases, "where");
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

// A reader that stops early (generate BIG | head) makes every command's
// write fail, reported with status 2, never a silent kill by SIGPIPE.
TEST(CliProgram, AReaderThatClosesEarlyIsAFailedWrite) {
  // Has its own name, as the shell cases keep theirs under other tags in the same temporary
  // folder.
  const std::string err_file =
      testing::TempDir() + "setarmour-cli-pipe-" + std::to_string(::getpid()) + ".err";
  // Help and version are here as well as the two commands, since their text goes to the same
  // closed pipe and must be checked for a failed write too.
  const std::vector<std::string> commands[] = {{"generate", kExample},
                                               {"check", kExample},
                                               {"--help"},
                                               {"--version"},
                                               {"generate", "--help"}};
  for (const std::vector<std::string>& args : commands) {
    // For a command of one word, front and back are the same argument and the trace shows it
    // twice.
    SCOPED_TRACE(args.front() + " " + args.back());
    // A program killed by SIGPIPE would give 141 here.
    EXPECT_EQ(RunIntoClosedReader(args, err_file), 2);
    // Equality on the whole file also shows that the failure is reported once.
    EXPECT_EQ(Slurp(err_file), "setarmour-cli: standard output: Broken pipe\n");
  }
  std::remove(err_file.c_str());
}

}  // namespace
}  // namespace setarmour
