#pragma once

// The command-line program's ties to its platform: its arguments and its
// standard error. Nothing else in the program differs between systems.

#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

// Readies the process's standard streams to carry bytes unchanged and
// returns its arguments after the program name, in UTF-8. On Windows the
// arguments come from the UTF-16 command line, so that names beyond the
// code page arrive whole, and standard input, output and error are put in
// binary mode: no CR is added before LF and a byte 0x1A does not end the
// input. Elsewhere the arguments are the bytes of `argv`.
[[nodiscard]] std::vector<std::string> StartProgram(int argc, char** argv);

// Writes a message (UTF-8) to standard error and flushes it. On Windows a
// console receives it as characters, so that it reads right whatever the
// console's code page; a file or pipe receives the UTF-8 bytes. Elsewhere
// the bytes go as they are.
void WriteStandardError(std::string_view text);

}  // namespace setarmour
