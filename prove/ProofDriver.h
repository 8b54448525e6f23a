#pragma once

// The script that drives a proof in the server: once the world has loaded
// it makes a game master, has the suit's giver stone hand out the set,
// puts on each worn piece in row order with the carried ones in the pack,
// takes the first worn piece off and puts it back, takes every worn piece
// off, and logs each step and the character's stats, letting the server run
// a tick after each move (the set is checked at the next tick); then it
// stops the server.

#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

struct SuitView;
struct ScriptLineMap;

// What the driver writes in front of each line it logs, and the lines it
// puts in the suit's scratch script to log that the full-set and the
// not-full-set lines ran to their end.
inline constexpr std::string_view kProofTrace = "SetArmour proof: ";
inline constexpr std::string_view kMemo3Ran = "Memo3 ran";
inline constexpr std::string_view kMemo4Ran = "Memo4 ran";

// A piece of the suit as the driver handles it.
struct ProofPiece {
  int row = 0;          // item row
  std::string defname;  // i_<suit key>_<BaseID>
  bool worn = false;    // on a layer; otherwise carried
};

// The suit's pieces, in row order, as Generate writes them.
[[nodiscard]] std::vector<ProofPiece> ProofPieces(const SuitView& suit);

struct ProofDriver {
  std::string text;  // the driver script, lines ended by LF
  // The item row each line of `text` is about (index 0 is line 1), kStone
  // for the lines that make and use the giver stone, 0 for the driver's own;
  // and the grid column (from 1) of the cell the line tries: the BaseID
  // for making a piece, the Layer for putting it on and taking it off.
  std::vector<int> rows;
  std::vector<int> columns;
  static constexpr int kStone = -1;
  [[nodiscard]] int RowAt(int line) const;
  [[nodiscard]] int ColumnAt(int line) const;
};

// The driver for `suit`. It defines f_onserver_start, the function the
// server calls once its world has loaded, and so takes the place of the
// shard's own for the proof.
[[nodiscard]] ProofDriver WriteProofDriver(const SuitView& suit);

// The script as the proof loads it: `script` (as Generate wrote it for the
// suit `map` is of) with the comment lines right after Memo3 and Memo4 each
// replaced by a line that logs that the memo ran to its end, so that every
// other line keeps its number.
[[nodiscard]] std::string TracedScript(std::string_view script, const ScriptLineMap& map);

}  // namespace setarmour
