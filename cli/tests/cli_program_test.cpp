// The program as a shell runs it: hostile inputs and output faults, each
// with its exit status, its message and what the target holds afterwards.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "suitfile/tests/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::TempFolder;

const std::string kExample = std::string(SETARMOUR_WORKED_EXAMPLE);

// Under AddressSanitizer a program cannot run with little address space,
// so the out-of-memory case is left to the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct ShellRun {
  int status;
  std::string err;
};

// Runs `command` with sh in `folder`, with $CLI the program, $EX the
// example suit and $AS_USER a prefix that runs a program as an ordinary
// user (empty unless the tests run as root).
ShellRun RunShell(const TempFolder& folder, const std::string& command,
                  const std::string& out_file, const std::string& err_file) {
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const std::string script = "cd '" + folder.path() + "' && CLI='" + SETARMOUR_CLI +
                             "' EX='" + kExample + "' AS_USER='" + as_user +
                             "' && { " + command + " ; } >'" + out_file + "' 2>'" +
                             err_file + "'";
  const std::string shell = "sh -c \"$SETARMOUR_SCRIPT\"";
  ::setenv("SETARMOUR_SCRIPT", script.c_str(), 1);
  const int status = std::system(shell.c_str());
  ::unsetenv("SETARMOUR_SCRIPT");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
          Slurp(err_file)};
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliProgram, HostileInputsAndOutputFaults) {
  const std::string script = Slurp(kExample);
  ASSERT_FALSE(script.empty());
  struct Case {
    const char* name;
    std::string command;
    int status;
    std::string err;  // standard error, whole
    std::string file = {};  // a file in the folder afterwards, and its bytes;
    std::string holds = {};  // "SCRIPT" stands for the generated script
    std::vector<std::string> entries = {};  // the folder afterwards
    bool plain_build_only = false;
  };
  const std::string too_large = ": larger than 1 GiB, the most an input may hold\n";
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
      {"random device", "$CLI check /dev/urandom", 2,
       "setarmour-cli: /dev/urandom" + device},
      {"endless device as standard input", "$CLI generate - < /dev/zero", 2,
       "setarmour-cli: standard input" + device},
      {"over the limit", "truncate -s 1073741825 huge.scp && $CLI generate huge.scp", 2,
       "setarmour-cli: huge.scp" + too_large, "", "", {"huge.scp"}},
      {"over the limit on standard input",
       "truncate -s 1073741825 huge.scp && $CLI check - < huge.scp", 2,
       "setarmour-cli: standard input" + too_large, "", "", {"huge.scp"}},
      {"empty device", "$CLI generate /dev/null", 1,
       "setarmour-cli: /dev/null: No Items Specified\n"},
      {"pipe", "cat \"$EX\" | $CLI generate - -o out.scp", 0, "", "out.scp", "SCRIPT",
       {"out.scp"}},
      {"out of memory", "truncate -s 200000000 huge.scp && ulimit -v 100000 && $CLI check huge.scp",
       2, "setarmour-cli: huge.scp: not enough memory to check it\n", "", "", {"huge.scp"},
       /*plain_build_only=*/true},
      {"name with a line break", "$CLI check \"$(printf 'two\\nlines')\"", 2,
       "setarmour-cli: two\\nlines: No such file or directory\n"},
      // Writing to standard output and descriptors as they are.
      {"-o /dev/stdout appended to a log",
       "printf 'old\\n' > log && $CLI generate \"$EX\" -o /dev/stdout >> log", 0, "",
       "log", "old\nSCRIPT", {"log"}},
      {"-o - is standard output", "$CLI generate \"$EX\" -o - > out.scp", 0, "",
       "out.scp", "SCRIPT", {"out.scp"}},
      {"-o /dev/fd/3", "printf 'old\\n' > log && $CLI generate \"$EX\" -o /dev/fd/3 3>>log",
       0, "", "log", "old\nSCRIPT", {"log"}},
      {"-o /proc/self/fd/3",
       "printf 'old\\n' > log && $CLI generate \"$EX\" -o /proc/self/fd/3 3>>log", 0, "",
       "log", "old\nSCRIPT", {"log"}},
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
      {"check --help", "$CLI check --help > help && grep -qF 'check [--scripts DIR] INPUT' help", 0, "",
       "help", "", {"help"}},
      {"-o a full device", "$CLI generate \"$EX\" -o /dev/full", 2,
       "setarmour-cli: /dev/full: No space left on device\n"},
      // Writing files.
      {"read-only file",
       "printf 'old' > out.scp && chmod 0444 out.scp && chmod 0777 . && "
       "chown 65534 out.scp 2>/dev/null; $AS_USER $CLI generate \"$EX\" -o out.scp",
       2, "setarmour-cli: out.scp: Permission denied\n", "out.scp", "old", {"out.scp"}},
      {"dangling link", "ln -s real.scp link.scp && $CLI generate \"$EX\" -o link.scp", 0,
       "", "real.scp", "SCRIPT", {"link.scp", "real.scp"}},
      {"loop of links",
       "ln -s b.scp a.scp && ln -s a.scp b.scp && $CLI generate \"$EX\" -o a.scp", 2,
       "setarmour-cli: a.scp: Too many levels of symbolic links\n", "", "",
       {"a.scp", "b.scp"}},
      {"replaced file", "printf 'old' > out.scp && $CLI generate \"$EX\" -o out.scp", 0, "",
       "out.scp", "SCRIPT", {"out.scp"}},
      {"the input replaced by its own script", "cp \"$EX\" s.scp && $CLI generate s.scp -o s.scp",
       0, "", "s.scp", "SCRIPT", {"s.scp"}},
      {"no items, output untouched",
       "printf 'old' > out.scp && $CLI generate /dev/null -o out.scp", 1,
       "setarmour-cli: /dev/null: No Items Specified\n", "out.scp", "old", {"out.scp"}},
  };
  const std::string out_file = testing::TempDir() + "setarmour-cli-out-" +
                               std::to_string(::getpid());
  const std::string err_file = out_file + ".err";
  for (const Case& c : cases) {
    if (kSanitized && c.plain_build_only) continue;
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const ShellRun run = RunShell(folder, c.command, out_file, err_file);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (!c.file.empty() && !c.holds.empty()) {
      const std::string expected = c.holds == "SCRIPT"    ? script
                                   : c.holds == "old\nSCRIPT" ? "old\n" + script
                                                              : c.holds;
      EXPECT_TRUE(Slurp(folder.File(c.file)) == expected) << c.file;
    }
    EXPECT_EQ(Sorted(folder.Entries()), Sorted(c.entries));
  }
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
}

}  // namespace
}  // namespace setarmour
