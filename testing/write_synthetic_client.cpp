// Writes a synthetic client folder (testing/ClientBytes.h) into a folder,
// for trying the window by hand and for its screenshot:
//   write_synthetic_client FOLDER [mul|uop]

#include <cstdio>
#include <fstream>
#include <string>

#include "testing/ClientBytes.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: write_synthetic_client FOLDER [mul|uop]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool uop = argc > 2 && std::string(argv[2]) == "uop";
  using setarmour::testing_support::ClientForm;
  for (const auto& file : setarmour::testing_support::SyntheticClient(
           uop ? ClientForm::kUop : ClientForm::kMul, true)) {
    std::ofstream out(folder + "/" + file.name, std::ios::binary);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s/%s: cannot be written\n", folder.c_str(), file.name.c_str());
      return 1;
    }
  }
  return 0;
}
