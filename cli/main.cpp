#include <iostream>

#include "cli/Cli.h"
#include "cli/Console.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  setarmour::ProgramConsole console(argc, argv);
  return setarmour::RunCli(console.args(), std::cin, std::cout, console.err());
}
