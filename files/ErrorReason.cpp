#include "files/ErrorReason.h"

#include <array>
#include <cstring>

namespace setarmour {

namespace {

// strerror_r comes in two forms: POSIX's fills the buffer and returns 0,
// GNU's returns the text, which may or may not be in the buffer.
[[maybe_unused]] const char* ReasonOf(int result, const char* buffer) {
  return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* ReasonOf(const char* result, const char* /*buffer*/) { return result; }

}  // namespace

std::string ErrorReason(int error_number) {
  std::array<char, 256> buffer{};
#ifdef _WIN32
  const char* reason =
      ::strerror_s(buffer.data(), buffer.size(), error_number) == 0 ? buffer.data() : nullptr;
#else
  const char* reason =
      ReasonOf(::strerror_r(error_number, buffer.data(), buffer.size()), buffer.data());
#endif
  if (reason == nullptr || *reason == '\0') {
    return "Unknown error " + std::to_string(error_number);
  }
  return reason;
}

}  // namespace setarmour
