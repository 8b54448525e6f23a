#pragma once

// The Sphere server's own script names: the verbs, properties, functions,
// references and script keys a script line may start with, and the
// triggers an item definition may name. They come from the server's source
// (data/server-names.txt). Names are matched without regard to letter case,
// as the server matches them.

#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

// Returns true when `name` is one of the server's keywords: "SYSMESSAGE",
// "src", "FindLayer", "IF" and "RAND" are; "sysmesage" and "" are not.
[[nodiscard]] bool IsServerKeyword(std::string_view name);

// Returns true when the server reads any name after `name` and a ".",
// such as "TAG" (TAG.NAME) or "local" (LOCAL.NAME); false for "SRC", whose
// names after it are the server's own.
[[nodiscard]] bool TakesAnyName(std::string_view name);

// Returns the server's spelling of the item trigger `event` (with its "@"),
// letter case aside, or empty when an item has no such trigger:
//   "@equip" -> "@EQUIP";  "@create" -> "@Create";  "@Clik" -> ""
[[nodiscard]] std::string_view ItemEvent(std::string_view event);

// Returns the item trigger closest to `event` in spelling, when it differs
// by at most two letters, or empty: "@Clik" -> "@Click".
[[nodiscard]] std::string_view NearestItemEvent(std::string_view event);

// Returns the server's keyword closest to `name` in spelling, when it
// differs by at most two letters and `name` is not one: "sysmesage" ->
// "SYSMESSAGE".
[[nodiscard]] std::string_view NearestServerKeyword(std::string_view name);

// Returns the server's keywords, upper-cased, in the data file's order.
[[nodiscard]] const std::vector<std::string>& ServerKeywords();

// Returns the item triggers in the server's spelling, with their "@".
[[nodiscard]] const std::vector<std::string>& ItemEvents();

}  // namespace setarmour
