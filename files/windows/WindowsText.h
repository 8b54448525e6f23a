#pragma once

// Text at the Windows system calls: the engine's UTF-8 file names and
// messages as the UTF-16 that the wide calls take and give, and the
// system's reason for an error code.

#include <string>
#include <string_view>

namespace setarmour {

// Sets `wide` to `utf8` in UTF-16 and returns true; returns false with
// `wide` empty when `utf8` is no valid UTF-8 (a Windows-1252 byte, a cut
// sequence, an encoded surrogate). Empty text gives empty text and true.
[[nodiscard]] bool WideFromUtf8(std::string_view utf8, std::wstring& wide);

// As WideFromUtf8, for a file name handed to the system: a name as long
// as the system's old limit of 260 characters, or nearly (a save's new file
// beside it is longer), is made a full path in the "\\?\" form, which has
// no such limit: "\\?\C:\..." or, for a share, "\\?\UNC\server\share\...".
// Shorter names, and names already in a "\\?\" or "\\.\" form, stay as
// they are.
[[nodiscard]] bool SystemPathFromUtf8(std::string_view utf8, std::wstring& wide);

// Returns `wide` as UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf8FromWide(std::wstring_view wide);

// Returns the system's reason for the Win32 error `code` in UTF-8, as
// FormatMessageW words it, without its final full stop and line break:
// "The system cannot find the file specified". A code the system has no
// text for gives "error 1234".
[[nodiscard]] std::string WindowsErrorText(unsigned long code);

}  // namespace setarmour
