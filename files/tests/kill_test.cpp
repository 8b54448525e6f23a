// Saves killed at random moments, 200 times on each way of writing the new
// file: the target always holds one whole version, and once a save
// completes, nothing else is left in the folder. Slow: CTest label "kill".

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "files/OutputFile.h"
#include "files/posix/PosixCalls.h"
#include "files/tests/PosixSavePaths.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;

constexpr int kRounds = 200;

using testing_support::CallsFor;
using testing_support::SavePath;

void SleepMicroseconds(long microseconds) {
  struct timespec wait {};
  wait.tv_sec = microseconds / 1000000;
  wait.tv_nsec = (microseconds % 1000000) * 1000;
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

TEST(KilledSaves, LeaveNothingOnceASaveCompletes) {
  const std::string version(3 * OutputFile::kPieceBytes, 'n');
  std::mt19937 random(17);
  std::uniform_int_distribution<long> delay(0, 12000);
  for (const SavePath path :
       {SavePath::kNormal, SavePath::kWithoutProc, SavePath::kWithoutUnnamedFiles}) {
    SCOPED_TRACE(static_cast<int>(path));
    TempFolder folder;
    const std::string target = folder.File("set1.scp");
    Spit(target, "old");
    std::size_t most_left = 0;
    for (int round = 0; round < kRounds; ++round) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Saves one after another until killed: each one cleans up after
        // the kills before it.
        for (;;) {
          OutputFile output(target, CallsFor(path));
          output.Write(version);
          if (output.Commit()) _exit(3);
        }
      }
      SleepMicroseconds(delay(random));
      ::kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "a save failed in round " << round;
      const std::string holds = Slurp(target);
      ASSERT_TRUE(holds == "old" || holds == version) << "torn in round " << round;
      most_left = std::max(most_left, folder.Entries().size() - 1);
    }
    // Each save removes what the kills before it left: no more than the
    // last kill's file and one of a save killed before it removed anything.
    EXPECT_LE(most_left, 2u);
    OutputFile output(target, CallsFor(path));
    output.Write("last");
    EXPECT_FALSE(output.Commit());
    EXPECT_EQ(Slurp(target), "last");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"set1.scp"});
  }
}

}  // namespace
}  // namespace setarmour
