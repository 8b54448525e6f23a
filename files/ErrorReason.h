#pragma once

// The system's reason for a C library error number, safe to ask from any
// thread: the window reads a shard's scripts in the background while the
// interface may report a failed save.

#include <string>

namespace setarmour {

// The reason strerror gives for `error_number`, read without strerror's
// shared buffer: ErrorReason(ENOENT) == "No such file or directory". An
// unknown number gives the system's text for it ("Unknown error 99999").
[[nodiscard]] std::string ErrorReason(int error_number);

}  // namespace setarmour
