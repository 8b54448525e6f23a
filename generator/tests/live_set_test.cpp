/*
 * Tests the warning LiveSetWarning gives when a saved suit replaces a script of the same set with
 * different Memo3 or Memo4 lines. A table of cases changes a copy of one base suit, and the whole
 * warning text is compared, so a change of wording must be made here too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "generator/LiveSet.h"
#include "suit/SuitState.h"
#include "suit/SuitView.h"
#include "testing/ExampleSuit.h"

namespace setarmour {
namespace {

using testing_support::SetRow;

// The cases index into these memos and quote their lines, so Memo3 needs its two lines and Memo4
// its one.
SuitState LiveSuit() {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Dark Plate";
  suit.Memo3 = {"src.sysmessage on", "src.modstr += 5"};
  suit.Memo4 = {"src.modstr -= 5"};
  SetRow(suit, 1, {"helm", "0140a", "t_armor", "Helm", "6"});
  return suit;
}

// The server reads names in any letter case, so a suit name in other
// letters is the same set; the warning names the lines that differ, a
// trailing blank or other letter case in them too.
TEST(LiveSet, WarnsOfTheSameSetAndNamesTheLinesThatDiffer) {
  struct Case {
    const char* name;
    // Applied to the saved suit; the replaced one stays as LiveSuit made it.
    std::function<void(SuitState&)> change;
    const char* lines;  // the lines named; null: no warning
  };
  const Case cases[] = {
      {"the same lines", [](SuitState&) {}, nullptr},
      {"another suit", [](SuitState& s) { s.Edit1 = "Dark Mail"; }, nullptr},
      {"other letter case, the same lines", [](SuitState& s) { s.Edit1 = "DARK plate"; }, nullptr},
      {"other letter case, other lines",
       [](SuitState& s) {
         // Blanks around the name are ignored as well as letter case.
         s.Edit1 = " dark PLATE ";
         s.Memo3[1] = "src.modstr += 9";
       },
       "Memo3 line 2 'src.modstr += 9' was 'src.modstr += 5'"},
      {"a trailing blank", [](SuitState& s) { s.Memo4[0] = "src.modstr -= 5 "; },
       "Memo4 line 1 'src.modstr -= 5 ' was 'src.modstr -= 5'"},
      {"a line added and one gone",
       [](SuitState& s) {
         s.Memo3.pop_back();
         s.Memo4.emplace_back("SRC.SYSMESSAGE off");
       },
       "Memo3 line 2 gone was 'src.modstr += 5'; Memo4 line 2 'SRC.SYSMESSAGE off' was not "
       "there"},
      {"more lines than are named",
       [](SuitState& s) {
         // Five lines differ, three in Memo3 and two in Memo4; the first three are named and the
         // rest counted.
         s.Memo3 = {"a", "b", "c"};
         s.Memo4 = {"d", "e"};
       },
       "Memo3 line 1 'a' was 'src.sysmessage on'; Memo3 line 2 'b' was 'src.modstr += 5'; "
       "Memo3 line 3 'c' was not there; and 2 more"},
  };
  const SuitState replaced = LiveSuit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SuitState saved = LiveSuit();
    c.change(saved);
    // The order matters: the text after "was" comes from the first suit, the one replaced.
    const std::string warning = LiveSetWarning(ViewOf(replaced), ViewOf(saved));
    if (c.lines == nullptr) {
      EXPECT_EQ(warning, "");
    } else {
      EXPECT_EQ(warning,
                "it replaces a script of the same set with other full-set or not-full-set "
                "lines (" +
                    std::string(c.lines) +
                    "): characters who wear the set complete now will have the new "
                    "not-full-set lines run when it breaks, not the old ones");
    }
  }
}

}  // namespace
}  // namespace setarmour
