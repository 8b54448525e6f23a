// Allocation failures injected into the whole program, one allocation
// after another (SETARMOUR_FAIL_ALLOCATION, tests/failing_new.cpp): each run
// must end in the one "not enough memory to ..." message with status 2, or
// as it ends without the failure. A few thousand runs: kept out of the
// default test run (label "faults", run by CI).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/tests/ExecProgram.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::TempFolder;

const std::string kExample = std::string(SETARMOUR_EXAMPLES) + "/dark_plate.scp";

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

struct InjectedRun {
  int status;
  bool injected;  // the failure was reached
  std::string out;
  std::string err;
};

// Runs the program built with failing allocations in `folder`, its N-th
// allocation failing (and every later one with `keep_failing`).
InjectedRun RunWithFailingAllocation(const TempFolder& folder, const std::vector<std::string>& args,
                                     long n, bool keep_failing) {
  const std::string out_file = folder.File(".out");
  const std::string err_file = folder.File(".err");
  const std::string mark = folder.File(".mark");
  std::remove(mark.c_str());
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::setenv("SETARMOUR_FAIL_ALLOCATION", std::to_string(n).c_str(), 1);
    ::setenv("SETARMOUR_FAIL_MARK", mark.c_str(), 1);
    if (keep_failing) ::setenv("SETARMOUR_FAIL_ALLOCATION_AFTER", "1", 1);
    testing_support::ExecProgram(SETARMOUR_CLI_FAILING_NEW, args);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  InjectedRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                  ::access(mark.c_str(), F_OK) == 0, Slurp(out_file), Slurp(err_file)};
  for (const std::string& name : {out_file, err_file, mark}) std::remove(name.c_str());
  return run;
}

// Every allocation of a run, in turn, fails: the run ends in the one
// "not enough memory to ..." message and status 2, or as it would without
// the failure; never by a signal, and a replaced file holds its old bytes
// or the whole script, with nothing beside it.
void ExpectEveryAllocationFailureReported(const std::vector<std::string>& args,
                                          const std::string& target, bool keep_failing) {
  const std::string script = Slurp(kExample);
  InjectedRun normal;
  {
    TempFolder folder;
    normal = RunWithFailingAllocation(folder, args, 0, false);
    ASSERT_FALSE(normal.injected);
  }
  for (long n = 1;; ++n) {
    TempFolder folder;
    if (!target.empty()) testing_support::Spit(folder.File(target), "old");
    const InjectedRun run = RunWithFailingAllocation(folder, args, n, keep_failing);
    if (!run.injected) {
      EXPECT_EQ(run.status, normal.status) << run.err;
      EXPECT_EQ(run.out, normal.out);
      EXPECT_GT(n, 1);
      break;
    }
    SCOPED_TRACE("allocation " + std::to_string(n));
    if (run.status == 2) {
      EXPECT_NE(run.err.find("not enough memory to "), std::string::npos) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
      // Recovered: the run as it is without the failure.
      EXPECT_EQ(run.status, normal.status) << run.err;
      EXPECT_EQ(run.out, normal.out);
    }
    if (!target.empty()) {
      const std::string held = Slurp(folder.File(target));
      EXPECT_TRUE(held == "old" || (run.status == 0 && held == script)) << held.size();
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{target});
    }
    if (::testing::Test::HasFailure()) break;  // one failing allocation tells it
  }
}

TEST(CliProgram, EveryAllocationFailureIsReported) {
  const std::vector<std::string> runs[] = {
      {"generate", kExample},
      {"generate", kExample, "-o", "out.scp"},
      {"check", kExample},
      {"--help"},
      {"generate", kExample, "-o", "a", "b"},
  };
  for (const bool keep_failing : {false, true}) {
    for (const std::vector<std::string>& args : runs) {
      SCOPED_TRACE(args.back() + (keep_failing ? ", every later one failing" : ""));
      const bool writes_file = args.size() == 4;
      const bool usage_error = args.size() == 5;
      if (usage_error) {
        // The usage text: status 2 either way, with the usage or the memory message.
        for (long n = 1; n < 200; ++n) {
          TempFolder folder;
          const InjectedRun run = RunWithFailingAllocation(folder, args, n, keep_failing);
          EXPECT_EQ(run.status, 2) << run.err;
          if (!run.injected) break;
        }
        continue;
      }
      ExpectEveryAllocationFailureReported(args, writes_file ? "out.scp" : "", keep_failing);
    }
  }
}

// The walk of the script folder and the reading of its files: a script
// file read without memory is the command's failure too, not a skipped one.
TEST(CliProgram, EveryAllocationFailureInTheScriptFolderWalkIsReported) {
  ExpectEveryAllocationFailureReported({"check", "--scripts", SETARMOUR_SHARD, kExample}, "",
                                       false);
}

}  // namespace
}  // namespace setarmour
