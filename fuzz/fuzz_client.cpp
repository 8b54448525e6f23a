// libFuzzer entry point of one client reader's property, named at build
// time by SETARMOUR_FUZZ_PROPERTY: every input must satisfy it, or the run
// stops with the failure and the input saved as a crash artifact.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/Properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = setarmour::fuzz::SETARMOUR_FUZZ_PROPERTY(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!failure.empty()) {
    std::fprintf(stderr, "property failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
