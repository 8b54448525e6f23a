// The system's reasons, as strerror gives them but safe from any thread.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/ErrorReason.h"

namespace setarmour {
namespace {

// The same words as strerror, known numbers and unknown ones alike.
TEST(ErrorReason, IsWhatStrerrorSays) {
  for (const int error_number : {ENOENT, EISDIR, EACCES, ENOSPC, 0, 99999}) {
    SCOPED_TRACE(error_number);
    EXPECT_EQ(ErrorReason(error_number), std::string(std::strerror(error_number)));
  }
  EXPECT_EQ(ErrorReason(ENOENT), "No such file or directory");
}

}  // namespace
}  // namespace setarmour
