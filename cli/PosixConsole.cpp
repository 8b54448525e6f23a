// The program's arguments and messages on POSIX systems: bytes as they are.

#include <iostream>

#include "cli/Console.h"

namespace setarmour {

struct ProgramConsole::Held {};

ProgramConsole::ProgramConsole(int argc, char** argv)
    : args_(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)) {}

ProgramConsole::~ProgramConsole() = default;

std::ostream& ProgramConsole::err() { return std::cerr; }

}  // namespace setarmour
