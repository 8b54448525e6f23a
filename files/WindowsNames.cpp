/*
 * Decides from the text of a path alone whether Windows would write somewhere other than the file
 * it spells. WindowsNameRefusal strips the prefix and drive letter, looks for a stray ":", then
 * walks the parts between separators and returns the reason for the first bad one. DeviceStem and
 * IsDeviceName reduce a part to the form in which device names are compared.
 */
#include "files/WindowsNames.h"

#include <array>

#include "toolkit/Fields.h"

namespace setarmour {

namespace {

constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                      "NUL", "CONIN$", "CONOUT$"};

// Windows matches a device on the part before the first full stop, with
// its trailing blanks dropped.
std::string DeviceStem(std::string_view part) {
  // Without a full stop, find gives npos and substr takes the whole part. "aux .scp" becomes "aux
  // ", then "AUX".
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  return UpperCase(stem);
}

bool IsDeviceName(std::string_view part) {
  const std::string stem = DeviceStem(part);
  for (const std::string_view device : kDevices) {
    if (stem == device) return true;
  }
  // The length test comes first so that at least one byte follows the three letters: "COM" alone
  // is no device.
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string_view number = std::string_view(stem).substr(3);
  // A single byte must be 1 to 9, so "COM0" passes as a file name, and so does "COM10", whose
  // number has two bytes.
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  // Superscript one, two and three in UTF-8.
  return number == "\xc2\xb9" || number == "\xc2\xb2" || number == "\xc2\xb3";
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> WindowsNameRefusal(std::string_view path, bool console_devices) {
  if (console_devices) {
    const std::string whole = UpperCase(path);
    // Only the bare name is let through; "nul.scp" or ".\nul" still meets the rules below.
    if (whole == "NUL" || whole == "CON") return std::nullopt;
  }
  std::string_view rest = path;
  // Removed before the drive letter, which may follow it: "\\?\C:\a" becomes "C:\a", then "\a".
  if (rest.size() >= 4 && IsSeparator(rest[0]) && IsSeparator(rest[1]) &&
      (rest[2] == '?' || rest[2] == '.') && IsSeparator(rest[3])) {
    rest.remove_prefix(4);
  }
  if (rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == ':') rest.remove_prefix(2);
  if (rest.find(':') != std::string_view::npos) {
    return std::string(
        "holds \":\" after the drive letter, which Windows reads as a stream of "
        "another file; choose a name without \":\"");
  }
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(0, end);
    // Takes the separator along with the part, except after the last part, which has none, so the
    // loop always moves on.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    // "." and ".." end in a full stop and would otherwise be refused below.
    if (part.empty() || part == "." || part == "..") continue;
    // Tested before the trailing full stop, so "aux." is reported as a device.
    if (IsDeviceName(part)) {
      return "\"" + std::string(part) + "\" is the name of the Windows device " + DeviceStem(part) +
             ", which would receive the text instead of a file; choose another name";
    }
    if (part.back() == '.' || part.back() == ' ') {
      return "\"" + std::string(part) +
             "\" ends in a full stop or blank, which Windows drops, so that "
             "another file would be written; choose a name without it";
    }
  }
  return std::nullopt;
}

}  // namespace setarmour
