// Reading a proof's log: each problem line mapped to the suit, and what
// the set did, counted from the driver's trace.

#include <gtest/gtest.h>

#include "prove/ProofReport.h"
#include "suit/SuitView.h"
#include "testing/ExampleSuit.h"

namespace setarmour {
namespace {

using Place = Finding::Place;

// Three worn pieces on rows 1 to 3 and a carried one on row 4.
SuitState Knight() {
  // Gives both ways to wear out a count: four pieces in all, three of them worn. Memo1, Memo3 and
  // Memo4 each get one line, so the script made from this suit has a Memo1 line for the mapping
  // test to find.
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Knight";
  suit.Memo1 = {"src.sysmessage on"};
  suit.Memo3 = {"src.str += 5"};
  suit.Memo4 = {"src.str -= 5"};
  // Cells count from 1: the first is the BaseID and the second the ID, which is why a finding on
  // chest's BaseID is expected at row 2, column 1, and one on helm's ID at row 1, column 2.
  testing_support::SetRow(suit, 1, {"helm", "01412", "t_armor", "Helm", "6"});
  testing_support::SetRow(suit, 2, {"chest", "01415", "t_armor", "Chest", "13"});
  testing_support::SetRow(suit, 3, {"legs", "01411", "t_armor", "Legs", "4"});
  // With no fifth cell this row still counts among the pieces and the handed out, 4 of each, but
  // not among the 3 worn, so "the last piece" in the cases is row 3.
  testing_support::SetRow(suit, 4, {"token", "0eed", "t_normal", "Token"});
  return suit;
}

// Trace lines start with a place in brackets, then "T:". The place is the same in all of them, so
// a case differs only by the text and the order of its lines.
std::string T(const std::string& text) { return "(k.scp,1)T:SetArmour proof: " + text; }

// A log of a run as the driver writes it, with the memos' runs where the
// case puts them.
std::vector<std::string> PlayLog(const std::vector<std::string>& middle) {
  // The order is the point: the traces mark the phases of a run, and what stands between two of
  // them is counted for that phase.
  std::vector<std::string> log{"Loading scripts/setarmour/k.scp", "Done loading scripts",
                               T("stats before 100 20 10"), T("stone")};
  for (const char* row : {"1", "2", "3", "4"})
    log.push_back(T(std::string("handed ") + row + "=1"));
  // From here the middle tells the story of the wearing and taking off; it may be empty, which
  // leaves a run where no piece went on.
  log.push_back(T("put on"));
  log.insert(log.end(), middle.begin(), middle.end());
  // The same figures as before the run, so the stats count as come back unless a case overwrites
  // this line, which is the last but one.
  log.push_back(T("stats after 100 20 10"));
  log.push_back(T("end"));
  return log;
}

const std::string kMemo3 = T("Memo3 ran");
const std::string kMemo4 = T("Memo4 ran");

// Each case is the good run with one memo line moved, added or taken away, so the verdict and the
// text can only change through that line.
TEST(ProofReport, CountsWhenTheMemosRan) {
  struct Case {
    const char* title;
    std::vector<std::string> middle;
    bool as_it_should;
    const char* said;  // held by the behaviour's text
  };
  // A memo's trace stands in front of the trace of the piece that set it off: Memo3 at index 2
  // belongs to "on 3", and Memo4 at index 5 to "off 1". The edits below go by these indexes, so a
  // line added here shifts them.
  const std::vector<std::string> good{T("on 1"),
                                      T("on 2"),
                                      kMemo3,
                                      T("on 3"),
                                      T("stats complete 105 20 10"),
                                      kMemo4,
                                      T("off 1"),
                                      kMemo3,
                                      T("back 1"),
                                      kMemo4,
                                      T("taken off 1"),
                                      T("taken off 2"),
                                      T("taken off 3")};
  std::vector<std::string> early = good;
  // Erase first, then insert: the order becomes on 1, Memo3, on 2, on 3. Memo3 now belongs to the
  // second piece, hence 0 times at the last and once before.
  early.erase(early.begin() + 2);
  early.insert(early.begin() + 1, kMemo3);
  std::vector<std::string> twice = good;
  // Two Memo3 lines in a row between "on 2" and "on 3", so both count for the last piece.
  twice.insert(twice.begin() + 2, kMemo3);
  std::vector<std::string> never = good;
  // Index 5 is the Memo4 in front of "off 1". The one at index 9 stays, so only the count for the
  // first piece off drops to 0.
  never.erase(never.begin() + 5);
  std::vector<std::string> other = good;
  // Lands between "taken off 1" and "taken off 2". With the Memo4 at index 9 that makes 2 runs
  // while the whole set comes off, where the good run has 1.
  other.insert(other.begin() + 11, kMemo4);
  const Case cases[] = {
      {"as it should", good, true, "Memo3 (the full set) ran once when the last piece went on."},
      {"before the last piece", early, false,
       "ran 0 times when the last piece went on, and once before"},
      {"twice at the last piece", twice, false, "ran 2 times when the last piece went on"},
      {"Memo4 not at the first piece off", never, false,
       "Memo4 (the set broken) ran 0 times when the first piece came off"},
      {"Memo4 again at a later piece off", other, false, "with every piece off, Memo4 ran 2 times"},
  };
  const SuitState suit = Knight();
  const ScriptLineMap map = MapScriptLines(ViewOf(suit));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // No driver is passed, as these logs hold no problem lines to map back to a row; the findings
    // must therefore be empty even where the behaviour is wrong.
    const ProofOutcome outcome = ReadProof(PlayLog(c.middle), {"k.scp", "d.scp", &map, nullptr});
    EXPECT_TRUE(outcome.findings.empty());
    EXPECT_EQ(outcome.behaviour.AsItShould(), c.as_it_should);
    EXPECT_EQ(outcome.behaviour.pieces, 4);
    EXPECT_EQ(outcome.behaviour.handed, 4);
    EXPECT_EQ(outcome.behaviour.worn, 3);
    EXPECT_EQ(outcome.behaviour.stats_before, "100 20 10");
    EXPECT_EQ(outcome.behaviour.stats_complete, "105 20 10");
    const std::string text = BehaviourText(outcome.behaviour);
    // Only a part of the text is looked for, so the rest of the wording may change without
    // touching the cases; the whole text is printed on failure.
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
  }
}

TEST(ProofReport, StatsThatDoNotComeBackAndAnUnfinishedRun) {
  const SuitState suit = Knight();
  const ScriptLineMap map = MapScriptLines(ViewOf(suit));
  std::vector<std::string> log = PlayLog({});
  // Replace before the pop: the log has 11 lines, index 9 is "stats after" and index 10 is "end".
  // After the pop the same expression would hit "put on".
  log[log.size() - 2] = T("stats after 105 20 10");
  log.pop_back();
  const ProofOutcome outcome = ReadProof(log, {"k.scp", "d.scp", &map, nullptr});
  EXPECT_FALSE(outcome.behaviour.AsItShould());
  const std::string text = BehaviourText(outcome.behaviour);
  EXPECT_NE(text.find("The stats did not come back"), std::string::npos) << text;
  EXPECT_NE(text.find("The driver did not reach its end"), std::string::npos) << text;
}

TEST(ProofReport, MapsEachServerLineToTheCellOrMemoLine) {
  const SuitState suit = Knight();
  const ScriptLineMap map = MapScriptLines(ViewOf(suit));
  const ProofDriver driver = WriteProofDriver(ViewOf(suit));
  // The lines of the first item: banner 1-3, head 4, Name 5, ID 6.
  int memo1 = 0;
  for (std::size_t i = 0; i < map.lines.size() && memo1 == 0; ++i) {
    if (map.lines[i].place == Place::kMemo1) memo1 = static_cast<int>(i) + 1;
  }
  // RowAt counts driver lines from 1. The first line that belongs to row 2, the chest, is kept.
  int stone_line = 0;
  for (int line = 1; line <= static_cast<int>(driver.rows.size()); ++line) {
    if (driver.RowAt(line) == 2 && stone_line == 0) stone_line = line;
  }
  ASSERT_GT(memo1, 0);
  ASSERT_GT(stone_line, 0);
  // Nine problem lines, of which six are expected. The phase in a message comes from the traces
  // before it: loading, then "stone", then "put on". The load line spells K.scp while k.scp is
  // passed in, and the unnamed warning after it must still count as the suit's.
  const std::vector<std::string> log{
      "Loading scripts/pack/other.scp",
      "ERROR:(other.scp,5)the shard's own, not reported",
      "Loading /tmp/x/scripts/setarmour/K.scp",
      "ERROR:(k.scp,6)Undefined symbol 'x'",
      "WARNING:logged while it loads",
      "Done loading scripts",
      T("stats before 1 2 3"),
      T("stone"),
      "ERROR:(d.scp," + std::to_string(stone_line) + ")Undefined symbol 'i_Knight_chest'",
      T("put on"),
      "ERROR:(k.scp," + std::to_string(memo1) + ")Unknown command 'sysmesage'",
      "ERROR:(k.scp,9999)past the map",
      "CRITICAL:grave, anywhere",
      "ERROR:(d.scp,2)the driver's own line, not the suit's",
      "FATAL:(d.scp," + std::to_string(driver.rows.size()) + ")Immediate Shutdown initialized!",
  };
  const ProofOutcome outcome = ReadProof(log, {"k.scp", "d.scp", &map, &driver});
  struct Expected {
    Place place;
    int row;
    int column;
    std::string message;
    Finding::Severity severity;
  };
  // In log order. A line past the map, 9999, and lines that name no place fall back to the suit's
  // name with row and column 0. Only the WARNING is a warning; the ERROR and CRITICAL lines break
  // the set.
  const Expected expected[] = {
      {Place::kGrid, 1, 2,
       "ID (script line 6): the server logged while loading the script: ERROR:(k.scp,6)"
       "Undefined symbol 'x'",
       Finding::Severity::kBreaksSet},
      {Place::kSuitName, 0, 0,
       "the script: the server logged while loading the script: WARNING:logged while it loads",
       Finding::Severity::kWarning},
      {Place::kGrid, 2, 1,
       "BaseID: the server logged while the giver stone handed out the pieces: ERROR:(d.scp," +
           std::to_string(stone_line) + ")Undefined symbol 'i_Knight_chest'",
       Finding::Severity::kBreaksSet},
      {Place::kMemo1, 1, 1,
       "Memo1 line (script line " + std::to_string(memo1) +
           "): the server logged while the pieces were put on and taken off: ERROR:(k.scp," +
           std::to_string(memo1) + ")Unknown command 'sysmesage'",
       Finding::Severity::kBreaksSet},
      {Place::kSuitName, 0, 0,
       "script line 9999: the server logged while the pieces were put on and taken off: "
       "ERROR:(k.scp,9999)past the map",
       Finding::Severity::kBreaksSet},
      {Place::kSuitName, 0, 0,
       "the script: the server logged while the pieces were put on and taken off: CRITICAL:grave, "
       "anywhere",
       Finding::Severity::kBreaksSet},
  };
  // Stops the test on a wrong count, since the loop indexes the findings by the expected ones.
  ASSERT_EQ(outcome.findings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Finding& f = outcome.findings[i];
    EXPECT_EQ(f.place, expected[i].place);
    EXPECT_EQ(f.row, expected[i].row);
    EXPECT_EQ(f.column, expected[i].column);
    EXPECT_EQ(f.message, expected[i].message);
    EXPECT_EQ(f.severity, expected[i].severity);
  }
}

}  // namespace
}  // namespace setarmour
