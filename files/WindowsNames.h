#pragma once

// File names that Windows takes for something other than the file they
// spell: a device, another file, a stream of another file. Pure text
// rules, so that they hold and are tested on every system.

#include <optional>
#include <string>
#include <string_view>

namespace setarmour {

// Returns why Windows would not write the file `path` names, or nothing:
// - a part of the path that is a device name (CON, PRN, AUX, NUL, COM1 to
//   COM9, LPT1 to LPT9, also with a superscript digit, CONIN$, CONOUT$), in
//   any letter case, with any extension and trailing full stops or blanks:
//   the device is written instead and no file is made;
// - a part that ends in a full stop or blank, which Windows drops, so that
//   another file is written;
// - a ":" after the drive letter, which names a stream of another file.
// `console_devices` lets the whole path be just NUL or CON (any case),
// which a command line writes in place as it is asked to. Folders are
// split at "\" and "/"; a leading "\\?\" or "\\.\" and "C:" are no part.
//   WindowsNameRefusal("aux.scp", false) -> a reason
//   WindowsNameRefusal("c:\\sphere\\set1.scp", false) -> nothing
[[nodiscard]] std::optional<std::string> WindowsNameRefusal(std::string_view path,
                                                            bool console_devices);

}  // namespace setarmour
