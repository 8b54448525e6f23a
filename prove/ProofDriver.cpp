/*
 * Turns a suit into the text of the driver script and notes beside each line the grid cell it
 * tries, so that a problem the server reports by line number can be led back to the suit.
 * WriteProofDriver takes the pieces from ProofPieces and sends every line through DriverWriter.
 * The words it logs are the ones ReadProof matches, so the two must change together. TracedScript
 * works on the suit's own script instead, and makes the memos' runs show in the same log.
 */
#include "prove/ProofDriver.h"

#include "prove/ScriptLineMap.h"
#include "suit/SuitView.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// Trimming comes first so that outer blanks leave no underscores: " Dark Plate " gives
// "Dark_Plate". The key must match the one in the generated script, or the driver asks for items
// that do not exist.
std::string SuitKey(const SuitView& suit) { return ReplaceChar(Trim(suit.Edit1), ' ', '_'); }

class DriverWriter {
 public:
  // Each call must add exactly one line, so `line` may hold no line feed; otherwise the rows and
  // columns fall out of step with the text. Rows of 0 and kStone get column 0, as they stand for
  // no cell.
  void Line(std::string_view line, int row = 0, int column = ItemTable::kBaseId + 1) {
    driver_.text.append(line);
    driver_.text += '\n';
    driver_.rows.push_back(row);
    driver_.columns.push_back(row > 0 ? column : 0);
  }
  void Log(std::string_view what, int row = 0) {
    Line("serv.log T:" + std::string(kProofTrace) + std::string(what), row);
  }
  // Lets the server finish what the lines before set off: the set is
  // checked at its next tick, from timers of 1 ms that the pieces' triggers
  // set; the driver goes on from a timer of 2 ms, in a function of its own,
  // with ref1 the character again.
  void NextTick() {
    const std::string next = "f_setarmour_proof_tick_" + std::to_string(++ticks_);
    // The timer line must come before the new header, because the header ends the function being
    // written. All lines written afterwards belong to the new function, and the counter keeps its
    // name unique.
    Line("ref1.timerfms 2, " + next);
    Line("[FUNCTION " + next + "]");
    Line("ref1=<serv.var.setarmour_proof_char>");
  }
  ProofDriver Take() { return std::move(driver_); }

 private:
  ProofDriver driver_;
  int ticks_ = 0;
};

// The piece is kept in a server variable because each tick starts a new function. Row 3 gives
// "<serv.var.setarmour_proof_3>", the name set when the pieces are made.
std::string PieceVar(const ProofPiece& piece) {
  return "<serv.var.setarmour_proof_" + std::to_string(piece.row) + ">";
}

constexpr int kLayerColumn = ItemTable::kLayer + 1;

constexpr std::string_view kStats = "<ref1.str> <ref1.dex> <ref1.int>";

}  // namespace

std::vector<ProofPiece> ProofPieces(const SuitView& suit) {
  const std::string key = SuitKey(suit);
  std::vector<ProofPiece> pieces;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    // Values are read as the generated script splits them, not straight from the cells: a Name of
    // "a,b" puts "b" in the Layer's position and moves the later values along.
    const std::vector<std::string_view> values = GeneratedRowValues(*suit.SG1, row);
    const std::string base_id = StripChar(values[ItemTable::kBaseId], ' ');
    if (base_id.empty() || base_id == "0") continue;
    const std::string layer = StripChar(values[ItemTable::kLayer], ' ');
    pieces.push_back({row, "i_" + key + "_" + base_id, !layer.empty() && layer != "0"});
  }
  return pieces;
}

int ProofDriver::RowAt(int line) const {
  // A line outside the script gives 0, the same as the driver's own lines, so it is not blamed on
  // a piece.
  if (line < 1 || line > static_cast<int>(rows.size())) return 0;
  return rows[static_cast<std::size_t>(line - 1)];
}

int ProofDriver::ColumnAt(int line) const {
  if (line < 1 || line > static_cast<int>(columns.size())) return 0;
  return columns[static_cast<std::size_t>(line - 1)];
}

ProofDriver WriteProofDriver(const SuitView& suit) {
  const std::vector<ProofPiece> pieces = ProofPieces(suit);
  DriverWriter out;
  out.Line("[FUNCTION f_onserver_start]");
  // A game master of strength 100: armour asks for up to 95.
  for (std::string_view line :
       {"serv.account add setarmour_proof proof", "serv.account setarmour_proof plevel 7",
        "serv.newnpc c_man", "ref1=<new.uid>", "ref1.account=setarmour_proof",
        "ref1.p=1000,1000,0,0", "ref1.str=100", "serv.var.setarmour_proof_char=<ref1.uid>"}) {
    out.Line(line);
  }
  out.Log("stats before " + std::string(kStats));
  out.Log("stone");
  out.Line("serv.newitem i_" + SuitKey(suit) + "_Give_Stone", ProofDriver::kStone);
  for (std::string_view line :
       {"ref2=<new.uid>", "ref1.bounce <ref2>", "ref2.trysrc <ref1> trigger @DClick"}) {
    out.Line(line, ProofDriver::kStone);
  }
  out.NextTick();
  for (const ProofPiece& piece : pieces) {
    // ReadStep counts the piece as handed out when the value after "=" is neither empty nor "0".
    out.Log("handed " + std::to_string(piece.row) + "=<ref1.restest 1 " + piece.defname + ">",
            piece.row);
  }
  // Pieces of the driver's own, so that the stone's are not needed to go on.
  out.Log("put on");
  for (const ProofPiece& piece : pieces) {
    out.Line("serv.newitem " + piece.defname, piece.row);
    out.Line("serv.var.setarmour_proof_" + std::to_string(piece.row) + "=<new.uid>", piece.row);
    out.Line("ref1.bounce <new.uid>", piece.row);
  }
  out.NextTick();
  const ProofPiece* first = nullptr;
  for (const ProofPiece& piece : pieces) {
    if (!piece.worn) continue;
    // The pointer stays good because `pieces` is not changed after this.
    if (first == nullptr) first = &piece;
    out.Line("ref1.equip " + PieceVar(piece), piece.row, kLayerColumn);
    out.NextTick();
    // The step is logged after the tick, so that a memo run set off by the move comes before it in
    // the log. CountRuns gives each step the runs that precede it.
    out.Log("on " + std::to_string(piece.row), piece.row);
  }
  out.Log("stats complete " + std::string(kStats));
  if (first != nullptr) {
    out.Line("ref1.unequip " + PieceVar(*first), first->row, kLayerColumn);
    out.NextTick();
    out.Log("off " + std::to_string(first->row), first->row);
    out.Line("ref1.equip " + PieceVar(*first), first->row, kLayerColumn);
    out.NextTick();
    out.Log("back " + std::to_string(first->row), first->row);
    // The first piece is on again by now, so this loop takes off the whole set, and Memo4 is
    // expected once over all its steps.
    for (const ProofPiece& piece : pieces) {
      if (!piece.worn) continue;
      out.Line("ref1.unequip " + PieceVar(piece), piece.row, kLayerColumn);
      out.NextTick();
      out.Log("taken off " + std::to_string(piece.row), piece.row);
    }
  }
  out.Log("stats after " + std::string(kStats));
  out.Log("end");
  out.Line("serv.console x");
  return out.Take();
}

std::string TracedScript(std::string_view script, const ScriptLineMap& map) {
  std::string traced;
  traced.reserve(script.size() + 64);
  int line = 1;
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t end = script.find('\n', at);
    // `end` moves past the line feed so that a copied line keeps its ending. A last line without
    // one runs to the end of the script.
    end = end == std::string_view::npos ? script.size() : end + 1;
    if (line == map.after_memo3 || line == map.after_memo4) {
      // One line replaces one line, so the line map still fits the traced script.
      const std::string_view memo = line == map.after_memo3 ? kMemo3Ran : kMemo4Ran;
      traced += " serv.log T:" + std::string(kProofTrace) + std::string(memo) + "\r\n";
    } else {
      traced.append(script.substr(at, end - at));
    }
    at = end;
    ++line;
  }
  return traced;
}

}  // namespace setarmour
