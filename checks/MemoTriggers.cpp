/*
 * Turns an ON= line into findings: its trigger name is cut out, looked up among the item's
 * triggers, then compared with the names already taken. The names accepted so far are kept in the
 * reader, so the result depends on the order in which lines are read. A separate test then looks
 * at the set function's call, so one line can yield two findings.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "checks/MemoReader.h"
#include "checks/ServerNames.h"

namespace setarmour::memo {

// An ON= line: the trigger it names, a trigger named twice, and in Memo1
// and Memo2 the call of the set function that moves into it.
void MemoReader::ReadTrigger(int memo, int row, const Code& code, const Setting& setting,
                             bool call_moved) {
  // Skips the two letters of "ON"; the text must hold at least two characters, or substr throws.
  // In "ON = @Click now" the loops leave "@Click".
  std::string_view event = code.text.substr(2);
  while (!event.empty() && (IsBlank(event.front()) || event.front() == '=')) {
    event.remove_prefix(1);
  }
  std::size_t end = 0;
  while (end < event.size() && !IsBlank(event[end])) ++end;
  event = event.substr(0, end);
  const auto column = code.offset;
  const std::string_view known = ItemEvent(event);
  if (known.empty()) {
    const std::string_view nearest = NearestItemEvent(event);
    Add(memo, row, column,
        Quoted(code.text) + " names " + Quoted(event) +
            ", a trigger no item has: the server takes the line without a "
            "word and never runs the lines after it; " +
            (nearest.empty() ? std::string("name one of the item's triggers, such as @DClick")
                             : "write on=" + std::string(nearest)),
        Finding::Severity::kWarning);
    // Marks the finding added last, so it must stay ahead of the call's finding below. The event
    // is still a view into the line's text, so the pointer difference is its offset: 3 in
    // "ON=@Foo".
    Undefined(event, code.offset + static_cast<std::size_t>(event.data() - code.text.data()),
              NameSort::kTrigger);
  } else if (Named(known, memo)) {
    const bool generated =
        EqualsIgnoringCase(known, "@EQUIP") || EqualsIgnoringCase(known, "@UNEQUIP");
    Add(memo, row, column,
        Quoted(code.text) +
            " names a trigger the item already has: the server "
            "logs \"Duplicate trigger '" +
            std::string(known) + "' in '" + context_.first_item +
            "'\" and keeps the first, so the lines after "
            "this one never run" +
            (generated && memo == 5 ? std::string(", and the item's own ") + std::string(known) +
                                          " with the call of the set function after it never runs, "
                                          "so the set never completes"
                                    : std::string()) +
            "; remove the line, or write these lines in the memo of that trigger");
  } else {
    // Only a known name's first use is stored; unknown and repeated names leave the list as it
    // was.
    triggers_.emplace_back(known);
  }
  // Runs after every branch above, since even an unknown trigger name takes the call away from its
  // place.
  if (!setting.call.empty() && !call_moved) {
    Add(memo, row, column,
        Quoted(code.text) + " starts another trigger inside " + std::string(setting.runs_in) +
            ": the call of " + setting.call + " after the memo now runs " +
            (known.empty() ? std::string("never") : "on " + std::string(known)) + ", not in " +
            std::string(setting.runs_in) + ", " + std::string(setting.without_call) +
            "; write extra triggers in Memo5");
  }
}

// Whether the item names the trigger `event` already, or will after the
// memo: Generate writes ON=@Equip after Memo5 and ON=@UnEquip after Memo1.
bool MemoReader::Named(std::string_view event, int memo) const {
  if (std::any_of(triggers_.begin(), triggers_.end(),
                  [&](const std::string& t) { return EqualsIgnoringCase(t, event); })) {
    return true;
  }
  // These triggers are written after the memo, so the list may not hold them yet and the memo's
  // number decides.
  return (memo == 5 && EqualsIgnoringCase(event, "@EQUIP")) ||
         ((memo == 5 || memo == 1) && EqualsIgnoringCase(event, "@UNEQUIP"));
}

}  // namespace setarmour::memo
