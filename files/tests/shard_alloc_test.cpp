// Reading a shard's script folder when memory runs out at any allocation:
// the failure reaches the caller as std::bad_alloc, so that the command's
// "not enough memory" path reports it, and never ends the program.
// A program of its own, as it replaces the global allocation functions.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "files/ScriptFiles.h"
#include "files/ShardScripts.h"

namespace {

// Allocations left before one fails; negative for no limit.
std::atomic<long> g_allocations_left{-1};

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocations_left.load() >= 0 && g_allocations_left.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
// GCC takes the free of these replacements for a mismatch with new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace setarmour {
namespace {

TEST(ShardScriptsOutOfMemory, EveryFailedAllocationReachesTheCaller) {
  const std::string shard = std::string(SETARMOUR_TESTDATA) + "/shard";
  int failures = 0;
  for (long allowed = 0; allowed < 100000; ++allowed) {
    bool failed = false;
    bool complete = false;
    std::string error;
    g_allocations_left = allowed;
    try {
      const ShardScripts scripts = ReadShardScripts(shard);
      g_allocations_left = -1;
      complete = !scripts.error && scripts.files > 0;
      if (scripts.error) error = scripts.error->Message();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    g_allocations_left = -1;
    if (complete) break;
#ifdef _WIN32
    // The library's own conversions of Windows names may turn a failed
    // allocation into an error of the folder; the walk goes on either way.
    (void)error;
    (void)failed;
#else
    EXPECT_TRUE(failed) << "a failed allocation became the error " << error;
#endif
    ++failures;
  }
  EXPECT_GT(failures, 10);
}

// Finding the script folder of a file deep in the shard: each failed
// allocation reaches the caller, which the window turns into "no folder",
// rather than end the program or give a wrong folder.
TEST(ShardScriptsOutOfMemory, FindingTheScriptFolderFailsOnlyWithBadAlloc) {
  const std::string shard = std::string(SETARMOUR_TESTDATA) + "/shard";
  const std::string file = shard + "/old/dark_plate_v2.scp";
  const std::string found = FindScriptFolder(file);
  ASSERT_FALSE(found.empty());
  int failures = 0;
  for (long allowed = 0; allowed < 100000; ++allowed) {
    g_allocations_left = allowed;
    try {
      const std::string folder = FindScriptFolder(file);
      g_allocations_left = -1;
      EXPECT_EQ(folder, found) << "after " << allowed << " allocations";
      break;
    } catch (const std::bad_alloc&) {
      g_allocations_left = -1;
      ++failures;
    }
  }
  EXPECT_GT(failures, 2);
}

}  // namespace
}  // namespace setarmour
