#pragma once

// The names of the hidden files a save writes beside its target. The form
// is one that no user types: ".setarmour-", forty lowercase hexadecimal
// digits and ".saving". The digits tell which machine, which start of its
// system and which process made the file, then a random part, then a check
// of all of these. A save's cleanup removes only files whose name has this
// form with a check that holds and whose maker has ended, so that a user's
// own ".setarmour-backup", or a file of a save that still runs on another
// machine of a network share, is never taken for a left-over.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setarmour {

inline constexpr std::string_view kHiddenSavePrefix = ".setarmour-";
inline constexpr std::string_view kHiddenSaveEnding = ".saving";
inline constexpr std::size_t kHiddenSaveDigits = 40;
inline constexpr std::size_t kHiddenSaveNameSize =
    kHiddenSavePrefix.size() + kHiddenSaveDigits + kHiddenSaveEnding.size();

// Who made a hidden file.
struct HiddenSaveMaker {
  std::uint32_t machine = 0;  // IdentityDigest of the machine's identity
  std::uint32_t boot = 0;     // IdentityDigest of this start of its system; 0 unknown
  std::uint32_t process = 0;  // the making process's id
  friend bool operator==(const HiddenSaveMaker&, const HiddenSaveMaker&) = default;
};

// Returns this process as the maker of hidden files: this machine, this
// start of its system where the system tells it (Linux), this process.
// Defined by the platform's file code.
[[nodiscard]] HiddenSaveMaker ThisSaveMaker();

// Returns the hidden name of a file made by `maker`, with `salt` as its
// random part; different salts give different names.
[[nodiscard]] std::string HiddenSaveName(const HiddenSaveMaker& maker, std::uint32_t salt);

// Returns the maker that the hidden name `name` holds, or nothing for any
// other name: another length, prefix or ending, capital or other digits, or
// a check that does not hold (".setarmour-backup" and a name typed to look
// like one alike).
[[nodiscard]] std::optional<HiddenSaveMaker> HiddenSaveNameMaker(std::string_view name);

// Returns true for a name HiddenSaveNameMaker accepts.
[[nodiscard]] inline bool IsHiddenSaveName(std::string_view name) {
  return HiddenSaveNameMaker(name).has_value();
}

// Returns a 32-bit digest of `bytes` (FNV-1a), never 0, for the machine's
// and the start's identities.
[[nodiscard]] std::uint32_t IdentityDigest(std::string_view bytes);

// Returns true when the save that made a file of `maker` has certainly
// ended, as seen by the process `self`: only for a file of this machine,
// made in another start of its system (both starts known), or by a process
// that `running` says has ended. A file of another machine, of a running
// process, or of a process id no system gives (0 or past 2^31 - 1) is
// never taken for ended.
[[nodiscard]] bool HiddenSaveMakerEnded(const HiddenSaveMaker& maker, const HiddenSaveMaker& self,
                                        bool (*running)(std::uint32_t process));

}  // namespace setarmour
