// libFuzzer entry point: every input must satisfy the property, or the
// run stops with the failure and the input saved as a crash artifact.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/Properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      setarmour::fuzz::CheckToolkit(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!failure.empty()) {
    std::fprintf(stderr, "property failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
