// The block marker that Generate refuses is the first that the server
// checks give, in their words, wherever in the suit it stands.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "checks/SuitCheck.h"
#include "suit/SuitState.h"
#include "suit/SuitView.h"
#include "suitfile/CompilerInfo.h"

namespace setarmour {
namespace {

// Picks the expected finding by the words of CheckSuit's messages, in the order CheckSuit gives
// them. If those words change, this search returns nullopt for every suit and must change with
// them.
std::optional<Finding> FirstMarkerFinding(const SuitState& suit) {
  for (const Finding& finding : CheckSuit(suit)) {
    if (finding.message.find("holds the block marker") != std::string::npos) return finding;
  }
  return std::nullopt;
}

TEST(FirstBlockMarker, IsTheFirstMarkerFindingOfTheChecks) {
  struct Case {
    const char* name;
    std::function<void(SuitState&)> change;
  };
  // A case gives only its change, not its expected result, which is worked out from the changed
  // suit in the loop below.
  const Case cases[] = {
      {"none", [](SuitState&) {}},
      {"a marker-like text that is none",
       [](SuitState& s) {
         s.Memo1 = {"[# Items]", "[#Memo6]"};
       }},
      {"suit name", [](SuitState& s) { s.Edit1 = "A [#items] B"; }},
      {"category before a memo",
       [](SuitState& s) {
         // This suit holds two markers, so the case tests which comes first as well as whether one
         // is found.
         s.Edit3 = "x[#Settings End]";
         s.Memo2 = {"[#Memo2]"};
       }},
      {"subsection", [](SuitState& s) { s.Edit4 = "[#MEMO5 END]"; }},
      {"a Name cell", [](SuitState& s) { s.SG1.Cell(ItemTable::kName, 1) = "the [#Memo3] helm"; }},
      {"a cell of a row that is no item",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kType, 5) = "[#Memo1 End]"; }},
      {"a BaseID written as a definition's name",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kBaseId, 1) = " [#Items"; }},
      {"a blank dropped from a written cell",
       [](SuitState& s) { s.SG1.Cell(ItemTable::kId, 1) = "[#Items ]"; }},
      {"the second line of a later memo",
       [](SuitState& s) {
         s.Memo4 = {"say", "  x [#memo4] y"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SuitState suit = MakeNewSuit();
    suit.Edit1 = "S";
    suit.SG1.Cell(ItemTable::kBaseId, 1) = "helm";
    // The change comes last so that it can replace the name and BaseID set above, as two of the
    // cases do.
    c.change(suit);
    const std::optional<Finding> expected = FirstMarkerFinding(suit);
    EXPECT_EQ(FirstBlockMarker(ViewOf(suit)), expected);
    // Read back from a saved script, the memos as spans of its bytes.
    std::string saved;
    AppendCompilerInfo(suit, saved);
    // The scanned memos are spans of `saved`, so that string must stay alive and unchanged while
    // `scanned` is in use.
    const SavedSuit scanned = ScanSavedSuit(saved);
    // Only the presence of a marker is compared after the round trip, not its place or message.
    EXPECT_EQ(FirstBlockMarker(scanned.View()).has_value(), expected.has_value());
  }
}

}  // namespace
}  // namespace setarmour
