#pragma once

// The server's settings file (sphere.ini) as a proof reads and rewrites
// it: the shard's own file, with the keys that say where the server
// listens and where it writes set to the scratch folder's.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace setarmour {

// A key of the [SPHERE] section and the value it gets.
using SettingValue = std::pair<std::string, std::string>;

// The value of `key` in the [SPHERE] section of the settings `ini`: the
// last uncommented line "KEY=VALUE" (keys compared without case, blanks
// around the key and the value dropped, a trailing "//" comment cut);
// nothing when no line sets it. Lines may end with LF, CR LF or CR.
[[nodiscard]] std::optional<std::string> SettingOf(std::string_view ini, std::string_view key);

// The settings `ini` with every uncommented line of [SPHERE] that sets one
// of `values`' keys set to its value instead, and the keys no line sets
// added right after the section's head (a [SPHERE] section is added first
// when there is none). The [SERVERS] sections, which name other addresses
// the server would listen on, and the [WEBPAGE ...] sections, which name
// files it would write, are left out. Lines end with LF.
[[nodiscard]] std::string RewrittenSettings(std::string_view ini,
                                            const std::vector<SettingValue>& values);

// The keys a proof sets: the server on `address`:`port` only, no web
// server, no saving while it runs, its scripts read from `scripts`, the
// client files from `client_files` (left as the shard has it when empty),
// and the world, accounts and logs in the scratch folder's own folders.
[[nodiscard]] std::vector<SettingValue> ProofSettings(std::string_view address, int port,
                                                      std::string_view scripts,
                                                      std::string_view client_files);

}  // namespace setarmour
