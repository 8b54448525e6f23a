#pragma once

// The command-line program's view of its process: its arguments as UTF-8
// and a stream for its messages. The platform's setup of the standard
// streams happens here and nowhere else in the program.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace setarmour {

class ProgramConsole {
 public:
  // Takes the arguments after the program name and readies standard input
  // and output to carry bytes unchanged. On Windows the arguments are read
  // as UTF-16 from the system and converted, and standard input and output
  // are put in binary mode (CR LF kept, a byte 0x1A no end of input).
  ProgramConsole(int argc, char** argv);
  ProgramConsole(const ProgramConsole&) = delete;
  ProgramConsole& operator=(const ProgramConsole&) = delete;
  // Writes out the messages that are still held (on Windows).
  ~ProgramConsole();

  [[nodiscard]] const std::vector<std::string>& args() const { return args_; }

  // The stream for messages, in UTF-8. On POSIX it is standard error; on
  // Windows the messages are held and written when the program ends: as
  // characters to a console, as UTF-8 bytes to a file or pipe.
  [[nodiscard]] std::ostream& err();

 private:
  struct Held;
  std::vector<std::string> args_;
  std::unique_ptr<Held> held_;
};

}  // namespace setarmour
