/*
 * Reads the server's log in one pass and draws two things from it: problem lines become findings
 * placed in the suit, and the driver's trace lines become an account of what the set did. Memo
 * runs are gathered in the current step until the driver logs its next one, which then owns them.
 * CountRuns sorts them only after the whole log is read, since the last piece put on is not known
 * before. AsItShould then judges the figures, and BehaviourText puts them into sentences.
 */
#include "prove/ProofReport.h"

#include <array>

#include "prove/ScriptText.h"
#include "prove/ServerLog.h"
#include "suit/SuitState.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

using Place = Finding::Place;

// The names stand in ItemTable's column order, and PlaceWords looks them up by a finding's column
// less 1.
constexpr std::array<std::string_view, ItemTable::kColumns> kColumnNames{
    "BaseID", "ID",     "Type",   "Name",      "Layer", "Weight",
    "Value",  "Armour", "Damage", "Hitpoints", "Colour"};

bool StartsWith(std::string_view text, std::string_view prefix) {
  // A text shorter than the prefix is compared whole and so does not match; no length test is
  // needed.
  return text.substr(0, prefix.size()) == prefix;
}

// The moment of the proof a log line falls in, from the driver's trace.
enum class Stage { kLoading, kStarting, kStone, kPlaying };

std::string_view StageWords(Stage stage) {
  switch (stage) {
    case Stage::kLoading:
      return "while loading the script";
    case Stage::kStarting:
      return "while making the character";
    case Stage::kStone:
      return "while the giver stone handed out the pieces";
    case Stage::kPlaying:
      return "while the pieces were put on and taken off";
  }
  return "";
}

// The trace text of a log line written by the proof, without its prefix;
// empty for any other line.
std::string_view ProofTrace(std::string_view line) {
  const std::size_t at = line.find(")T:");
  if (line.empty() || line.front() != '(' || at == std::string_view::npos) return {};
  // The offset skips the three characters of ")T:". A line of the form "(...)T:SetArmour proof: on
  // 3" gives "on 3", as a view into the log line.
  const std::string_view text = line.substr(at + 3);
  if (!StartsWith(text, kProofTrace)) return {};
  return text.substr(kProofTrace.size());
}

// The place in the suit a problem line names, and its script line.
ScriptPlace PlaceOf(const NamedLine& named, const ProofScripts& scripts) {
  // Without a map, a line of the suit's script gets the default place and is still reported.
  if (EqualsNoCase(named.file, scripts.suit_file) && scripts.map != nullptr) {
    return scripts.map->At(named.line);
  }
  if (EqualsNoCase(named.file, scripts.driver_file) && scripts.driver != nullptr) {
    const int row = scripts.driver->RowAt(named.line);
    // Only rows above 0 are grid rows; the giver stone's -1 and the driver's own 0 fall through to
    // the default place.
    if (row > 0) return {Place::kGrid, row, scripts.driver->ColumnAt(named.line)};
  }
  return {};
}

// True for a line about the suit: one that names the suit's script, or a
// line of the driver that handles a piece or the giver stone. The driver's
// own lines (the character, the shutdown at the end) are not the suit's.
bool IsAboutSuit(const NamedLine& named, const ProofScripts& scripts) {
  if (EqualsNoCase(named.file, scripts.suit_file)) return true;
  return EqualsNoCase(named.file, scripts.driver_file) && scripts.driver != nullptr &&
         scripts.driver->RowAt(named.line) != 0;
}

Finding FindingOf(const std::string& line, Stage stage, const ProofScripts& scripts) {
  const std::optional<NamedLine> named = NamedScriptLine(line);
  ScriptPlace place;
  int script_line = 0;
  if (named) {
    place = PlaceOf(*named, scripts);
    // The line number is passed on only for the suit's own script, because PlaceWords would
    // present a driver line as a line of that script.
    if (EqualsNoCase(named->file, scripts.suit_file)) script_line = named->line;
  }
  Finding finding;
  finding.place = place.place;
  finding.row = place.row;
  finding.column = place.column;
  finding.message = PlaceWords(place, script_line) + ": the server logged " +
                    std::string(StageWords(stage)) + ": " + line;
  // Any problem line that does not start with "WARNING:" counts as breaking the set.
  finding.severity =
      StartsWith(line, "WARNING:") ? Finding::Severity::kWarning : Finding::Severity::kBreaksSet;
  return finding;
}

// A step the driver logged, with the runs of the memos logged since the
// step before it: the runs its own lines caused.
struct Step {
  // This is a view into a log line, so the log must outlive the steps.
  std::string_view text;
  int memo3 = 0;
  int memo4 = 0;
};

// Counts the memos' runs of the steps into `b`.
void CountRuns(const std::vector<Step>& steps, SetBehaviour& b) {
  // A first pass finds the last "on" step, because only the last worn piece completes the set.
  // With steps "on 1", "on 2" and "on 5", a Memo3 run before "on 5" is at its moment, and one
  // before "on 1" or "on 2" is early. Without worn pieces the index stays -1.
  int last_on = -1;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (StartsWith(steps[i].text, "on ")) last_on = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const std::string_view text = step.text;
    if (StartsWith(text, "on ")) {
      ++b.worn;
      if (static_cast<int>(i) == last_on) {
        b.memo3_at_last = step.memo3;
      } else {
        b.memo3_early += step.memo3;
      }
      b.memo4_early += step.memo4;
      continue;
    }
    if (StartsWith(text, "off ")) {
      b.memo4_at_first_off = step.memo4;
      b.memo_other += step.memo3;
    } else if (StartsWith(text, "back ")) {
      b.memo3_put_back = step.memo3;
      b.memo_other += step.memo4;
    } else if (StartsWith(text, "taken off ")) {
      // Summed over all the pieces taken off: the set breaks once, so the total should be 1
      // whichever step it falls in.
      b.memo4_taken_off += step.memo4;
      b.memo_other += step.memo3;
    } else {
      // Runs before any other step, such as "stone" or "stats complete", and runs after the last
      // logged step have no proper moment.
      b.memo_other += step.memo3 + step.memo4;
    }
  }
}

// Fills in what a step tells beyond the memos' runs.
void ReadStep(std::string_view text, SetBehaviour& b) {
  if (StartsWith(text, "stats before ")) {
    // The number is the length of the prefix just matched, here 13 for "stats before ", and must
    // change with it. The same goes for the two below.
    b.stats_before = std::string(text.substr(13));
  } else if (StartsWith(text, "stats complete ")) {
    b.stats_complete = std::string(text.substr(15));
  } else if (StartsWith(text, "stats after ")) {
    b.stats_after = std::string(text.substr(12));
  } else if (StartsWith(text, "handed ")) {
    // Pieces are counted from the log, not from the suit: "handed 2=0" adds a piece, "handed 2=1"
    // adds a piece and one handed out.
    ++b.pieces;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
      const std::string_view count = text.substr(equals + 1);
      if (!count.empty() && count != "0") ++b.handed;
    }
  } else if (text == "end") {
    b.reached_end = true;
  }
}

}  // namespace

bool SetBehaviour::AsItShould() const {
  // A suit with no worn piece fails here, as its set can never be completed. The stats are
  // compared as text, and those of the complete set are not judged, since a set may change them.
  return reached_end && handed == pieces && worn > 0 && memo3_early == 0 && memo3_at_last == 1 &&
         memo4_early == 0 && memo4_at_first_off == 1 && memo3_put_back == 1 &&
         memo4_taken_off == 1 && memo_other == 0 && stats_after == stats_before;
}

ProofOutcome ReadProof(const std::vector<std::string>& log, const ProofScripts& scripts) {
  ProofOutcome outcome;
  // The slash makes the match cover a whole file name, so that "dark_plate.scp" is not taken for
  // "plate.scp".
  const std::string loading_suit = "/" + scripts.suit_file;
  Stage stage = Stage::kLoading;
  bool loading = false;
  std::vector<Step> steps;
  Step current;
  for (const std::string& line : log) {
    const std::string_view view = line;
    if (StartsWith(view, "Loading ")) {
      // The length test must come first, because the subtraction below is unsigned and would wrap
      // on a shorter line. Each "Loading " line sets the flag anew, so the next script's line ends
      // the suit's own span.
      loading = view.size() >= loading_suit.size() &&
                EqualsNoCase(view.substr(view.size() - loading_suit.size()), loading_suit);
      continue;
    }
    if (StartsWith(view, "Done loading scripts")) loading = false;
    if (const std::string_view trace = ProofTrace(view); !trace.empty()) {
      if (trace == kMemo3Ran) {
        ++current.memo3;
      } else if (trace == kMemo4Ran) {
        ++current.memo4;
      } else {
        if (StartsWith(trace, "stats before ")) stage = Stage::kStarting;
        if (trace == "stone") stage = Stage::kStone;
        if (trace == "put on") stage = Stage::kPlaying;
        // The step is closed with the runs gathered so far, then a fresh one starts. Leaving out
        // the reset would count the same runs again in later steps.
        current.text = trace;
        steps.push_back(current);
        current = Step{};
        ReadStep(trace, outcome.behaviour);
      }
      continue;
    }
    if (!IsProblemLine(view)) continue;
    const std::optional<NamedLine> named = NamedScriptLine(view);
    const bool ours = named && IsAboutSuit(*named, scripts);
    const bool grave = StartsWith(view, "CRITICAL:");
    // Three kinds of problem are kept: those that name the suit's script or a driver line about
    // it, those that name no script while the suit's is loading, and critical ones from anywhere.
    // A lesser problem that names another script is dropped.
    if (ours || (loading && !named) || grave) {
      outcome.findings.push_back(FindingOf(line, stage, scripts));
    }
  }
  // If the log stops before the next step is logged, the runs gathered since the last one would be
  // lost. They are kept as a step with empty text, which CountRuns puts under other runs.
  if (current.memo3 + current.memo4 > 0) steps.push_back(current);
  CountRuns(steps, outcome.behaviour);
  return outcome;
}

std::string PlaceWords(const ScriptPlace& place, int script_line) {
  std::string words;
  switch (place.place) {
    case Place::kGrid:
      words = place.column >= 1 && place.column <= ItemTable::kColumns
                  ? std::string(kColumnNames[static_cast<std::size_t>(place.column - 1)])
                  : std::string("row");
      break;
    case Place::kMemo1:
    case Place::kMemo2:
    case Place::kMemo3:
    case Place::kMemo4:
    case Place::kMemo5:
      // The number comes from the distance to kMemo1, so the five memo places must stay
      // consecutive in the enumeration: kMemo3 gives 0 + 2 + 1 = 3.
      words = "Memo" +
              std::to_string(static_cast<int>(place.place) - static_cast<int>(Place::kMemo1) + 1) +
              " line";
      break;
    case Place::kCategory:
      words = "Category";
      break;
    case Place::kSubsection:
      words = "Subsection";
      break;
    case Place::kSuitName:
      words = script_line > 0 ? "script line " + std::to_string(script_line) : "the script";
      // Returning here keeps the script line, already part of these words, from being added a
      // second time below.
      return words;
  }
  if (script_line > 0) words += " (script line " + std::to_string(script_line) + ")";
  return words;
}

std::string BehaviourText(const SetBehaviour& b) {
  std::string text;
  const auto times = [](int n) {
    return n == 1 ? std::string("once") : std::to_string(n) + " times";
  };
  text += "The giver stone handed out " + std::to_string(b.handed) + " of " +
          std::to_string(b.pieces) + " pieces.\n";
  // The sentences about the memos make sense only if something was put on.
  if (b.worn == 0) {
    text += "No piece is worn: the set is never put on.\n";
  } else {
    text += "Memo3 (the full set) ran " + times(b.memo3_at_last) + " when the last piece went on" +
            (b.memo3_early > 0 ? ", and " + times(b.memo3_early) + " before" : std::string()) +
            ".\n";
    text += "Memo4 (the set broken) ran " + times(b.memo4_at_first_off) +
            " when the first piece came off" +
            (b.memo4_early > 0 ? ", and " + times(b.memo4_early) + " while the set went on"
                               : std::string()) +
            ".\n";
    text += "Put back, Memo3 ran " + times(b.memo3_put_back) +
            "; with every piece off, Memo4 ran " + times(b.memo4_taken_off) + ".\n";
    if (b.memo_other > 0) text += "A memo ran " + times(b.memo_other) + " at another moment.\n";
  }
  text += "Stats (Str Dex Int): before " + b.stats_before + ", set complete " + b.stats_complete +
          ", after " + b.stats_after + ".\n";
  // If the run stopped before the last stats were logged, they are empty and differ from the first
  // ones, so this sentence then appears along with the next.
  if (b.stats_after != b.stats_before) text += "The stats did not come back to where they were.\n";
  if (!b.reached_end) text += "The driver did not reach its end.\n";
  return text;
}

}  // namespace setarmour
