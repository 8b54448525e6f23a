#pragma once

// What a proof found: the server's problem lines about the suit's script,
// each mapped back to the cell or memo line that caused it, and what the
// set did as the driver played it.

#include <string>
#include <string_view>
#include <vector>

#include "checks/SuitCheck.h"
#include "prove/ProofDriver.h"
#include "prove/ScriptLineMap.h"

namespace setarmour {

// The scripts of one proof, as the server's log names them.
struct ProofScripts {
  std::string suit_file;    // the suit's script file name, such as "knight_plate.scp"
  std::string driver_file;  // the driver's file name
  const ScriptLineMap* map = nullptr;
  const ProofDriver* driver = nullptr;
};

// What the set did.
struct SetBehaviour {
  bool reached_end = false;  // the driver logged its last line
  int pieces = 0;            // the suit's pieces
  int handed = 0;            // those the giver stone handed out
  int worn = 0;              // the worn pieces
  // How often the full-set lines (Memo3) and the not-full-set lines
  // (Memo4) ran to their end: before the last piece went on, with it, when
  // the first piece came off, when it went back on, and while every worn
  // piece came off.
  int memo3_early = 0;
  int memo3_at_last = 0;
  int memo4_early = 0;
  int memo4_at_first_off = 0;
  int memo3_put_back = 0;
  int memo4_taken_off = 0;
  int memo_other = 0;  // any other run: a memo that ran where it should not
  // The character's strength, dexterity and intelligence.
  std::string stats_before;
  std::string stats_complete;
  std::string stats_after;

  // True when the set did what it should: the stone handed out every
  // piece, each memo ran once at its moment and nowhere else, and the
  // stats came back where they started.
  [[nodiscard]] bool AsItShould() const;
};

struct ProofOutcome {
  std::vector<Finding> findings;  // the server's lines, in log order
  SetBehaviour behaviour;
};

// Reads the log of a proof's run.
[[nodiscard]] ProofOutcome ReadProof(const std::vector<std::string>& log,
                                     const ProofScripts& scripts);

// The lines that tell what the set did, for a person: one sentence a line,
// each ended by LF.
[[nodiscard]] std::string BehaviourText(const SetBehaviour& behaviour);

// The words for a place of the suit, as the checks' messages begin:
// "ID", "Memo3 line", "Category"; the script's own lines are "script line N".
[[nodiscard]] std::string PlaceWords(const ScriptPlace& place, int script_line);

}  // namespace setarmour
