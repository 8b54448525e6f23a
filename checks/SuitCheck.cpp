/*
 * Checks a suit for what would make its generated script or its saved form fail, and returns the
 * problems as findings with a place, row, column, message and severity. Checker does the full
 * check: the settings first, then the item rows and the layers they share, then the memos. Its
 * checks append to one shared list, and some steps amend the finding appended last, so they must
 * directly follow the call that added it. The names of the suit's own items are gathered before
 * the row and memo checks, which need them. FirstBlockMarker is a narrower check on a view of the
 * suit that stops at the first block marker.
 */
#include "checks/SuitCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "checks/ClientCheck.h"
#include "checks/MemoCheck.h"
#include "checks/NearNames.h"
#include "checks/ServerKnowledge.h"
#include "checks/ShardClash.h"
#include "checks/ShardNames.h"
#include "checks/ValueCheck.h"
#include "suit/SuitState.h"
#include "suit/SuitView.h"
#include "suitfile/CompilerInfo.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// Returns the block marker that `text` holds, or empty.
std::string_view MarkerIn(std::string_view text) { return BlockMarkerIn(text); }

std::string MarkerMessage(std::string_view what, std::string_view marker) {
  return std::string(what) + " holds the block marker " + std::string(marker) +
         " of the saved form: opening the saved script would take it for "
         "that marker and misread the suit; write it another way, such as "
         "\"[ #\"";
}

// Returns the first character of `name` that a definition name cannot
// hold, or npos.
std::size_t BadNameChar(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsDefinitionNameChar(name[i])) return i;
  }
  return std::string_view::npos;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The finding on item row `row` of a saved file that stores it with more
// fields than the grid has columns, if it does.
std::optional<Finding> StoredRowFinding(const std::vector<std::size_t>& stored_fields, int row) {
  // Rows count from 1 and entry 0 is not looked at. An empty list, or a row past its end, gives no
  // finding.
  if (row < 1 || row >= static_cast<int>(stored_fields.size())) return std::nullopt;
  const std::size_t fields = stored_fields[static_cast<std::size_t>(row)];
  if (fields <= static_cast<std::size_t>(ItemTable::kColumns)) return std::nullopt;
  return Finding{Finding::Place::kGrid, row, ItemTable::kBaseId + 1,
                 "the saved file stores this row with " + std::to_string(fields) +
                     " fields for the " + std::to_string(ItemTable::kColumns) +
                     " columns: a comma in a cell moved the later cells one place "
                     "on, and opening dropped the fields after the last column; "
                     "check every cell of the row against its column"};
}

// Serves a single Run, which moves the findings out. It keeps references to the suit and the
// context, so both must outlive it.
class Checker {
 public:
  // The key is the trimmed suit name with its blanks turned to underscores: "Dragon Plate" gives
  // Dragon_Plate, and a BaseID of helm then defines i_Dragon_Plate_helm.
  Checker(const SuitState& suit, const CheckContext& context)
      : suit_(suit), context_(context), suit_key_(ReplaceChar(Trim(suit.Edit1), ' ', '_')) {}

  std::vector<Finding> Run() {
    CheckSuitName();
    CheckSetting(suit_.Edit3, "Category", "the category", Finding::Place::kCategory);
    CheckSetting(suit_.Edit4, "Subsection", "the subsection", Finding::Place::kSubsection);
    // Done for all rows before the first CheckRow, because a row may refer to an item that a later
    // row defines. A BaseID that is empty or "0" marks a row that is no item.
    for (int row = 1; row <= ItemTable::kItemRows; ++row) {
      const std::string base_id = Value(row, ItemTable::kBaseId);
      if (!base_id.empty() && base_id != "0") own_items_.push_back(ItemDefName(base_id));
    }
    // Kept as an offset, not an iterator: findings_ grows while the rows are checked, and growing
    // can invalidate iterators. It also keeps the settings' findings out of the sort below.
    const auto grid_start = static_cast<std::ptrdiff_t>(findings_.size());
    for (int row = 1; row <= ItemTable::kItemRows; ++row) CheckRow(row);
    CheckSharedLayers();
    // Cells in reading order, whichever check found them.
    std::stable_sort(findings_.begin() + grid_start, findings_.end(),
                     [](const Finding& a, const Finding& b) {
                       return std::tie(a.row, a.column) < std::tie(b.row, b.column);
                     });
    // The order matters: the index plus one is the memo's number, which selects its place and its
    // caption.
    const std::array<const LineList*, 5> memos = {&suit_.Memo1, &suit_.Memo2, &suit_.Memo3,
                                                  &suit_.Memo4, &suit_.Memo5};
    const auto memo_start = static_cast<std::ptrdiff_t>(findings_.size());
    for (std::size_t m = 0; m < memos.size(); ++m) CheckMemo(*memos[m], m + 1);
    // These checks get all five memos in one call, after CheckMemo has gone through them one at a
    // time; the sort below merges the two sets of findings.
    for (MemoFinding& finding : CheckMemoLines(memos, MemoContextOf())) {
      Add(MemoPlace(static_cast<std::size_t>(finding.memo)), finding.line, finding.column,
          std::move(finding.message), finding.severity);
      if (!finding.word.empty()) {
        // Must come right after Add, as Suggest changes the last finding in the list.
        Suggest(std::move(finding.word), finding.word_column, finding.sort);
      }
    }
    // Memo by memo, line by line.
    std::stable_sort(findings_.begin() + memo_start, findings_.end(),
                     [](const Finding& a, const Finding& b) {
                       return std::tie(a.place, a.row) < std::tie(b.place, b.row);
                     });
    // A member is not moved on return by itself; without std::move the whole list would be copied.
    return std::move(findings_);
  }

 private:
  // Findings on the settings pass 0 for row and column; those on grid cells and memo lines count
  // both from 1.
  void Add(Finding::Place place, int row, int column, std::string message,
           Finding::Severity severity = Finding::Severity::kWarning) {
    findings_.push_back({place, row, column, std::move(message), severity});
  }

  // Gives the last finding the undefined name `word` at `column` of its
  // cell or line, and the names nearest to it.
  void Suggest(std::string word, int column, NameSort sort) {
    Finding& finding = findings_.back();
    // Looked up before the word is moved into the finding, since the move leaves it without a
    // dependable value.
    finding.suggestions = suggester_.Suggest(word, sort);
    finding.word = std::move(word);
    finding.word_column = column;
  }

  // Where the written `word` stands in cell (column, row), as typed with its
  // blanks: from 1; the cell's first character when blanks part it.
  [[nodiscard]] int CellColumn(int row, int column, std::string_view word) const {
    const std::string& cell = suit_.SG1.Cell(column, row);
    const std::size_t at = cell.find(word);
    if (at != std::string::npos) return static_cast<int>(at + 1);
    // Reached when the word was joined from parts: the cell " a b" is written as "ab", which is
    // not found in it, so the result is 2, the place of the "a". In a cell of blanks alone, npos +
    // 1 wraps round to 0.
    return static_cast<int>(cell.find_first_not_of(' ') + 1);
  }

  void AddCell(int row, int column, std::string message,
               Finding::Severity severity = Finding::Severity::kWarning) {
    // Takes the grid's column, counted from 0, and stores it counted from 1. Callers that use Add
    // or AddQuoting directly have to add the 1 themselves.
    Add(Finding::Place::kGrid, row, column + 1, std::move(message), severity);
  }

  void AddQuoting(Finding::Place place, int row, int column, Quoting quoting) {
    Add(place, row, column, std::move(quoting.message));
    findings_.back().file_names = std::move(quoting.file_names);
  }

  [[nodiscard]] std::string Value(int row, int column) const {
    // Blanks inside the cell go too, not just those at its ends, as the item definition is written
    // without them.
    return StripChar(suit_.SG1.Cell(column, row), ' ');
  }

  [[nodiscard]] std::string ItemDefName(std::string_view base_id) const {
    return "i_" + suit_key_ + "_" + std::string(base_id);
  }

  // A text holding a block marker is written into the script and the
  // trailing block, where opening the file would take it for the marker.
  void CheckMarker(std::initializer_list<std::string_view> written, std::string_view what,
                   Finding::Place place, int row, int column) {
    std::string_view marker;
    // Stops looking once one text holds a marker, so a cell that has it both as typed and as
    // written gets one finding, not two.
    for (std::string_view text : written) {
      if (marker.empty()) marker = MarkerIn(text);
    }
    if (marker.empty()) return;
    Add(place, row, column, MarkerMessage(what, marker));
  }

  // The checks here don't exclude each other, so one name can get several findings. The
  // definitions and functions of the suit are built from this name, which is why a bad one breaks
  // the whole set.
  void CheckSuitName() {
    constexpr Finding::Place kPlace = Finding::Place::kSuitName;
    if (suit_key_.empty()) {
      Add(kPlace, 0, 0,
          "the suit name is empty: the definitions are named like i__helm and "
          "the functions _linkSet, _DelinkSet and the others, which works for one such "
          "suit only, as two of them redefine each other; give the suit a name");
    }
    CheckMarker({suit_.Edit1}, "the suit name", kPlace, 0, 0);
    // Stored as "Edit1=" in the saved block, which the server reads too.
    if (const std::size_t stored = 6 + suit_.Edit1.size(); stored > kMaxScriptLine) {
      Add(kPlace, 0, 0,
          "the saved block after [EOF] stores the suit name as one line of " + TooLongLine(stored) +
              "; shorten the suit name",
          Finding::Severity::kBreaksSet);
    }
    // Tested on the key, not on the name as typed: blanks inside the name are underscores by now
    // and are not reported.
    const std::size_t bad = BadNameChar(suit_key_);
    if (bad != std::string::npos) {
      Add(kPlace, 0, 0,
          "the suit name " + Quoted(Trim(suit_.Edit1)) + " holds " +
              Quoted(suit_key_.substr(bad, 1)) +
              ", which no definition name can hold: the server does not read "
              "i_" +
              suit_key_ + "_..., " + suit_key_ +
              "_linkSet and the giver stone as names (\"Undefined symbol\"), "
              "so the stone hands out nothing and the set never completes; "
              "write letters, digits, blanks and _ only",
          Finding::Severity::kBreaksSet);
    }
    // The stone has the longest of the names that don't depend on a BaseID: it adds 13 characters
    // to the key, while _PieceMoved adds 11. A key of 20 characters makes 33. If the stone's name
    // fits, the four function names fit as well.
    const std::string stone = "i_" + suit_key_ + "_Give_Stone";
    if (stone.size() > kMaxDefinitionName) {
      Add(kPlace, 0, 0,
          "the giver stone's name " + stone + " has " + std::to_string(stone.size()) +
              " characters, more than the " + std::to_string(kMaxDefinitionName) +
              " of a definition name: it loads without a word and fails with "
              "\"Undefined symbol\" when used; shorten the suit name",
          Finding::Severity::kBreaksSet);
    }
    // Without the shard's scripts there is nothing to compare with, so clashes with existing
    // definitions are not looked for.
    if (context_.shard == nullptr) return;
    for (const std::string& name : {suit_key_ + "_PieceMoved", suit_key_ + "_CheckSet",
                                    suit_key_ + "_linkSet", suit_key_ + "_DelinkSet", stone}) {
      // Any hit is a clash, whatever kind the name was defined as. The flag name != stone tells
      // Redefinition the four functions from the stone, which is an item.
      if (const auto* definition = context_.shard->Find(name)) {
        AddQuoting(kPlace, 0, 0,
                   Redefinition(name, *context_.shard, *definition, name != stone, "set",
                                "; give the suit another name, or remove the old definition"));
      }
    }
  }

  // The category and subsection: written as "Category=" and "Subsection="
  // lines, and stored in the settings block.
  void CheckSetting(const std::string& text, std::string_view key, const std::string& what,
                    Finding::Place place) {
    CheckMarker({text}, what, place, 0, 0);
    // Reads the value back as opening the saved script would and compares the outcome, instead of
    // looking for the two characters. The comparison is with the trimmed text, so blanks at the
    // ends raise no finding.
    const std::string stored = LookupKey({"Edit=" + text}, "Edit", '=', ';');
    if (stored != Trim(text)) {
      Add(place, 0, 0,
          what + R"( holds ";" or "=": opening the saved script reads it back as )" +
              Quoted(stored) + R"(; write it without ";" and "=")");
    }
    const std::size_t comment = text.find("//");
    if (comment != std::string::npos) {
      Add(place, 0, 0,
          what + " holds \"//\": the server reads the rest of the " + std::string(key) +
              "= line as a comment, so it reads " + Quoted(text.substr(0, comment)) +
              "; write it without \"//\"");
    }
    // The key, its "=" and the text: a category of 20 characters makes a line of 8 + 1 + 20 = 29.
    const std::size_t line = key.size() + 1 + text.size();
    if (line > kMaxScriptLine) {
      Add(place, 0, 0, what + " makes a line of " + TooLongLine(line) + "; shorten it",
          Finding::Severity::kBreaksSet);
    }
  }

  // Works in two parts. The cells as stored are checked for any row, since the saved block holds
  // them all; the checks after the is_item test concern the item definition, which other rows do
  // not produce.
  void CheckRow(int row) {
    const std::string base_id = Value(row, ItemTable::kBaseId);
    const bool is_item = !base_id.empty() && base_id != "0";
    // The saved file stores every row, item or not.
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      const std::string& cell = suit_.SG1.Cell(column, row);
      const std::string title =
          GetField(ItemTable::kHeaderText, static_cast<FieldNumber>(column + 1), ',');
      // The saved block stores the cell as typed; an item definition writes
      // it without blanks, the BaseID followed by the "]" of its header.
      std::string written;
      // The name is left out because it keeps its inner blanks. In the other columns removing
      // blanks can form a marker that was not typed: "[ #" becomes "[#".
      if (is_item && column != ItemTable::kName) written = Value(row, column);
      if (is_item && column == ItemTable::kBaseId) written += "]";
      CheckMarker({cell, written}, title, Finding::Place::kGrid, row, column + 1);
      if (cell.find(',') != std::string::npos) {
        AddCell(row, column,
                Described(column, cell) +
                    " holds a comma: the row is written and saved as "
                    "comma-separated columns, so the comma splits the cell, "
                    "moves every later column one place on and is lost when "
                    "the saved file is opened; write it without a comma");
      }
    }
    if (std::optional<Finding> stored = StoredRowFinding(context_.stored_fields, row)) {
      findings_.push_back(std::move(*stored));
    }
    CheckStoredRowLength(row);
    if (!is_item) return;
    CheckBaseId(row, base_id);

    // Rebuilds the values as the item definition will hold them, so that the checks below judge
    // what the server reads and not what was typed.
    WrittenRow written;
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      written.values[static_cast<std::size_t>(column)] = Value(row, column);
    }
    std::string name = Trim(suit_.SG1.Cell(ItemTable::kName, row));
    // The prefix comes from the key with its underscores turned to blanks: the suit "Dragon Plate"
    // and the name "Helm" give "Dragon Plate Helm". An underscore typed in the suit name becomes a
    // blank here as well.
    if (suit_.CheckBox1) name = ReplaceChar(suit_key_, '_', ' ') + " " + name;
    written.values[ItemTable::kName] = std::move(name);
    for (int column :
         {ItemTable::kLayer, ItemTable::kArmour, ItemTable::kDamage, ItemTable::kHitpoints}) {
      // Generate writes no line for these when they are "0".
      auto& value = written.values[static_cast<std::size_t>(column)];
      // Cleared so that the checks see the value as absent and not as a zero.
      if (value == "0") value.clear();
    }
    for (ColumnFinding& finding : CheckWrittenRow(written, context_.shard, own_items_)) {
      AddCell(row, finding.column, std::move(finding.message), finding.severity);
      if (!finding.word.empty()) {
        // Worked out in a statement of its own: the order in which arguments are evaluated is not
        // fixed, and the call below moves the word away.
        const int at = CellColumn(row, finding.column, finding.word);
        Suggest(std::move(finding.word), at, finding.sort);
      }
    }
    // The client's data is optional; without it the row is judged by the server's rules alone.
    if (context_.client != nullptr) {
      for (ColumnFinding& finding :
           CheckRowAgainstClient(written, *context_.client, context_.index)) {
        AddCell(row, finding.column, std::move(finding.message), finding.severity);
      }
    }
  }

  void CheckBaseId(int row, const std::string& base_id) {
    constexpr int kColumn = ItemTable::kBaseId;
    const std::string name = ItemDefName(base_id);
    const std::string logged = "\"WARNING: Redefinition of resource with DEFNAME='" + name +
                               "'\"; give each item its own "
                               "BaseID";
    // Looks at earlier rows alone and stops at the first match. With one BaseID on rows 1, 2 and
    // 3, row 2 names row 1, row 1 is told once and names row 2, and row 3 names row 1.
    for (int earlier = 1; earlier < row; ++earlier) {
      // Compared in upper case because definition names ignore letter case: Helm and helm would
      // define the same item.
      if (UpperCase(Value(earlier, kColumn)) == UpperCase(base_id)) {
        AddCell(row, kColumn,
                "BaseID " + Quoted(base_id) + " is also on row " + std::to_string(earlier) +
                    ": both rows define " + name + ", the server keeps the later and logs " +
                    logged);
        // Both rows of the clash are marked, the earlier once.
        if (std::find(told_base_ids_.begin(), told_base_ids_.end(), earlier) ==
            told_base_ids_.end()) {
          told_base_ids_.push_back(earlier);
          AddCell(earlier, kColumn,
                  "BaseID " + Quoted(Value(earlier, kColumn)) + " is also on row " +
                      std::to_string(row) + ": both rows define " + name +
                      ", the server keeps row " + std::to_string(row) + "'s and logs " + logged);
        }
        break;
      }
    }
    const std::size_t bad = BadNameChar(base_id);
    if (bad != std::string::npos) {
      AddCell(row, kColumn,
              "BaseID " + Quoted(base_id) + " holds " + Quoted(base_id.substr(bad, 1)) +
                  ", which no definition name can hold: the server does not "
                  "read " +
                  name +
                  " as one name (\"Undefined symbol\"), so "
                  "the stone never hands the piece out and the set never "
                  "finds it; write letters, digits and _ only",
              Finding::Severity::kBreaksSet);
    }
    // Counts the whole name, not the BaseID alone: a key of 12 characters and a BaseID of 5 make 2
    // + 12 + 1 + 5 = 20. A long suit name can therefore push several rows over the limit.
    if (name.size() > kMaxDefinitionName) {
      AddCell(row, kColumn,
              "the definition name " + name + " has " + std::to_string(name.size()) +
                  " characters, more than the " + std::to_string(kMaxDefinitionName) +
                  " of a definition name: it loads without a word and fails "
                  "with \"Undefined symbol\" when used; shorten the BaseID or "
                  "the suit name",
              Finding::Severity::kBreaksSet);
    }
    if (context_.shard == nullptr) return;
    if (const auto* definition = context_.shard->Find(name)) {
      // Goes through Add and not AddCell, hence the + 1 on the column.
      AddQuoting(Finding::Place::kGrid, row, kColumn + 1,
                 Redefinition(name, *context_.shard, *definition, false, "item",
                              "; give the item another BaseID, or remove the old definition"));
    }
  }

  static Finding::Place MemoPlace(std::size_t number) {
    // Relies on kMemo1 to kMemo5 being consecutive in the enum. The number counts from 1, so memo
    // 3 gives kMemo1 + 2.
    return static_cast<Finding::Place>(static_cast<int>(Finding::Place::kMemo1) +
                                       static_cast<int>(number) - 1);
  }

  // Collects the names this suit will define itself, so that a memo using them can be told from
  // one using an undefined name. It must run after own_items_ is filled.
  [[nodiscard]] MemoContext MemoContextOf() const {
    MemoContext memo;
    memo.suit_key = suit_key_;
    // Left at its default when the grid has no items, as front() on an empty vector is undefined.
    if (!own_items_.empty()) memo.first_item = own_items_.front();
    memo.own_names = own_items_;
    for (const char* own : {"_PieceMoved", "_CheckSet", "_linkSet", "_DelinkSet"}) {
      memo.own_names.push_back(suit_key_ + own);
    }
    memo.own_names.push_back("i_" + suit_key_ + "_Give_Stone");
    memo.shard = context_.shard;
    return memo;
  }

  // The saved block stores every row as one line of its cells, each with a
  // blank before and a comma after. The server reads a script's lines
  // before it knows where "[EOF]" is, so a line too long there stops the
  // reading too.
  void CheckStoredRowLength(int row) {
    std::size_t length = 0;
    int longest = 0;
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      const std::size_t size = suit_.SG1.Cell(column, row).size();
      // The 2 stands for the blank before the cell and the comma after it. Cells of 4, 6 and 0
      // characters add 6 + 8 + 2 = 16, so empty cells count too.
      length += size + 2;
      // Remembers the longest cell, the first among equals, because the finding is put on the cell
      // where shortening helps most.
      if (size > suit_.SG1.Cell(longest, row).size()) longest = column;
    }
    if (length <= kMaxScriptLine) return;
    const std::string title =
        GetField(ItemTable::kHeaderText, static_cast<FieldNumber>(longest + 1), ',');
    AddCell(row, longest,
            "the saved block after [EOF] stores row " + std::to_string(row) + " as one line of " +
                TooLongLine(length) + "; shorten the " + title,
            Finding::Severity::kBreaksSet);
  }

  // Two worn pieces on one layer: wearing one pushes the other off.
  void CheckSharedLayers() {
    std::vector<std::pair<int, std::int64_t>> worn;  // row, layer
    std::vector<int> told;                           // rows told of a clash
    for (int row = 1; row <= ItemTable::kItemRows; ++row) {
      const std::string base_id = Value(row, ItemTable::kBaseId);
      if (base_id.empty() || base_id == "0") continue;
      const std::string layer = Value(row, ItemTable::kLayer);
      if (layer.empty() || layer == "0") continue;
      const ServerNumber number = ReadServerNumber(layer);
      // Layers that are not plain positive numbers are passed over here. The rest are compared by
      // value, so two spellings of one number, decimal and hexadecimal, still clash.
      if ((number.kind != ServerNumber::Kind::kDecimal &&
           number.kind != ServerNumber::Kind::kHex) ||
          number.value <= 0 || number.too_large) {
        continue;
      }
      // Both rows of a clash are marked, each naming the other; a row
      // clashing with several is told for the first.
      const auto clash = [this](int at, const std::string& its_layer, int other) {
        AddCell(at, ItemTable::kLayer,
                "Layer " + its_layer + " is also the layer of row " + std::to_string(other) + " (" +
                    Value(other, ItemTable::kBaseId) +
                    "): wearing one of the two pushes the other off, so the "
                    "set can never be complete; give each worn piece its own "
                    "layer, or leave the Layer of a piece that is only carried "
                    "empty",
                Finding::Severity::kBreaksSet);
      };
      for (const auto& [earlier, earlier_layer] : worn) {
        if (earlier_layer != number.value) continue;
        clash(row, layer, earlier);
        // With three pieces on one layer the first row is matched twice, but it is told once, for
        // the second row.
        if (std::find(told.begin(), told.end(), earlier) == told.end()) {
          clash(earlier, Value(earlier, ItemTable::kLayer), row);
          told.push_back(earlier);
        }
        break;
      }
      // Added even after a clash, so that the list given to CheckTwoHanded holds all the worn
      // pieces.
      worn.emplace_back(row, number.value);
    }
    CheckTwoHanded(worn);
  }

  // A weapon on layer 2 is held in both hands: wearing it pushes off the
  // piece on layer 1, and wearing that pushes the weapon off.
  void CheckTwoHanded(const std::vector<std::pair<int, std::int64_t>>& worn) {
    // Returns the first row on the layer, or 0 when there is none; rows start at 1, so 0 cannot be
    // mistaken for one.
    const auto on_layer = [&](std::int64_t layer) {
      for (const auto& [row, at] : worn) {
        if (at == layer) return row;
      }
      return 0;
    };
    const int two_handed = on_layer(2);
    const int one_handed = on_layer(1);
    if (two_handed == 0 || one_handed == 0) return;
    // Upper-cased to match the list below, whose entries must therefore be in upper case as well.
    const std::string type = UpperCase(Value(two_handed, ItemTable::kType));
    constexpr std::array<std::string_view, 14> kWeapons = {
        "T_WEAPON_AXE",        "T_WEAPON_BOW",
        "T_WEAPON_FENCE",      "T_WEAPON_MACE_CROOK",
        "T_WEAPON_MACE_PICK",  "T_WEAPON_MACE_SHARP",
        "T_WEAPON_MACE_SMITH", "T_WEAPON_MACE_STAFF",
        "T_WEAPON_SWORD",      "T_WEAPON_THROWING",
        "T_WEAPON_WHIP",       "T_WEAPON_XBOW",
        "T_FISH_POLE",         "T_MUSICAL"};
    // Any other type on layer 2, such as a shield, can be worn beside the piece on layer 1 and
    // raises no finding.
    if (std::find(kWeapons.begin(), kWeapons.end(), type) == kWeapons.end()) return;
    AddCell(two_handed, ItemTable::kLayer,
            "Layer 2 holds the weapon " + Value(two_handed, ItemTable::kBaseId) +
                " in both hands: wearing it pushes off the piece on layer 1 (row " +
                std::to_string(one_handed) + ", " + Value(one_handed, ItemTable::kBaseId) +
                "), and wearing that pushes the weapon off, so the set can never be "
                "complete; put the weapon on layer 1, or a shield on layer 2",
            Finding::Severity::kBreaksSet);
  }

  // Looks at each line by itself, for three separate problems. A marker at the start of a line
  // also begins with "[", so such a line gets both findings.
  void CheckMemo(const LineList& lines, std::size_t number) {
    const Finding::Place place = MemoPlace(number);
    const std::string memo = MemoCaption(static_cast<int>(number));
    // Memos 3 and 4 become the bodies of functions, the others part of an item's definition. This
    // changes the wording of the message, not the test.
    const bool in_function = number == 3 || number == 4;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const int row = static_cast<int>(i + 1);
      const std::string_view marker = MarkerIn(line);
      if (!marker.empty()) {
        // Searched in the upper-cased line because markers are found whatever their letter case;
        // the position is then used for the line as typed.
        Add(place, row, static_cast<int>(UpperCase(line).find(marker) + 1),
            MarkerMessage(memo + " line", marker));
      }
      std::size_t start = 0;
      // Control characters such as tabs are skipped like blanks. The cast keeps bytes above 127
      // from becoming negative where char is signed, which would make them pass for blanks.
      while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') {
        ++start;
      }
      if (start < line.size() && line[start] == '[') {
        // Takes up to five characters, the length of "[EOF]"; on a shorter line substr returns
        // what is left and the comparison fails. Text after the "]" makes no difference.
        const bool eof = UpperCase(std::string_view(line).substr(start, 5)) == "[EOF]";
        Add(place, row, static_cast<int>(start + 1),
            eof ? memo +
                      " line is \"[EOF]\": the server stops reading the "
                      "script there, so every later definition and "
                      "function is never loaded; remove the line"
                : memo + " line starts with \"[\": the server ends the " +
                      (in_function ? "function" : "item's definition") +
                      " there and reads what follows as a new section; write "
                      "the line without the leading \"[\"",
            Finding::Severity::kBreaksSet);
      }
      if (line.size() > kMaxScriptLine) {
        // The column is that of the first character over the limit, which shows where the line has
        // to be split.
        Add(place, row, static_cast<int>(kMaxScriptLine + 1),
            memo + " line has " + TooLongLine(line.size()) + "; split it",
            Finding::Severity::kBreaksSet);
      }
    }
  }

  const SuitState& suit_;
  const CheckContext& context_;
  // Built from context_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  NameSuggester suggester_{context_.index};
  const std::string suit_key_;
  std::vector<std::string> own_items_;
  std::vector<Finding> findings_;
  // Rows whose BaseID another row repeats, told already.
  std::vector<int> told_base_ids_;
};

}  // namespace

std::vector<Finding> CheckSuit(const SuitState& suit, const CheckContext& context) {
  return Checker(suit, context).Run();
}

// Searches the three settings, then the grid row by row, then the memos, and returns at the first
// hit. It repeats the marker tests of Checker without the other checks, so a change to how a cell
// or line is tested belongs in both.
std::optional<Finding> FirstBlockMarker(const SuitView& suit) {
  const std::pair<std::string_view, const char*> settings[] = {
      {suit.Edit1, "the suit name"}, {suit.Edit3, "the category"}, {suit.Edit4, "the subsection"}};
  // Runs parallel to settings: entry i here is the place of entry i there, so the two must keep
  // the same order and length.
  constexpr Finding::Place kSettingPlaces[] = {Finding::Place::kSuitName, Finding::Place::kCategory,
                                               Finding::Place::kSubsection};
  for (std::size_t i = 0; i < std::size(settings); ++i) {
    const std::string_view marker = MarkerIn(settings[i].first);
    if (!marker.empty()) {
      return Finding{kSettingPlaces[i], 0, 0, MarkerMessage(settings[i].second, marker)};
    }
  }
  // The view may come without a grid, in which case the rows are passed over.
  if (suit.SG1 != nullptr) {
    for (int row = 1; row <= ItemTable::kItemRows; ++row) {
      const std::string base_id = StripChar(suit.SG1->Cell(ItemTable::kBaseId, row), ' ');
      const bool is_item = !base_id.empty() && base_id != "0";
      for (int column = 0; column < ItemTable::kColumns; ++column) {
        const std::string& cell = suit.SG1->Cell(column, row);
        // As CheckSuit: the cell as stored, and as an item definition
        // writes it, the BaseID followed by the "]" of its header. Every
        // marker starts with "[": a cell without one is not copied, however
        // long.
        std::string written;
        const bool may_mark = cell.find('[') != std::string::npos;
        if (may_mark && is_item && column != ItemTable::kName) written = StripChar(cell, ' ');
        if (is_item && column == ItemTable::kBaseId) written += "]";
        std::string_view marker = MarkerIn(cell);
        // The cell as typed comes first; the written form matters when dropping blanks or adding
        // the "]" completes a marker.
        if (marker.empty()) marker = MarkerIn(written);
        if (!marker.empty()) {
          return Finding{Finding::Place::kGrid, row, column + 1,
                         MarkerMessage(GetField(ItemTable::kHeaderText,
                                                static_cast<FieldNumber>(column + 1), ','),
                                       marker)};
        }
      }
    }
  }
  for (std::size_t m = 0; m < suit.memos.size(); ++m) {
    // Every marker starts "[#": a memo without it is not cut into lines.
    if (!suit.memos[m].Holds("[#")) continue;
    std::optional<Finding> found;
    int row = 0;
    // The callback returns true to go on to the next line and false to stop. Lines are counted
    // before the tests, so row is the line's number from 1 when a marker is found.
    suit.memos[m].ForEachLine([&](std::string_view line) {
      ++row;
      if (found) return false;
      const std::string_view marker = MarkerIn(line);
      if (marker.empty()) return true;
      // Here m counts from 0, so it is added to kMemo1 as it stands, while the caption takes m +
      // 1.
      found = Finding{static_cast<Finding::Place>(static_cast<int>(Finding::Place::kMemo1) +
                                                  static_cast<int>(m)),
                      row, static_cast<int>(UpperCase(line).find(marker) + 1),
                      MarkerMessage(MemoCaption(static_cast<int>(m) + 1) + " line", marker)};
      return false;
    });
    if (found) return found;
  }
  return std::nullopt;
}

std::string MemoCaption(int number) {
  constexpr std::array<std::string_view, 5> kCaptions = {
      "@Equip", "@Unequip", "Wearing Full Set", "Not Wearing Full Set", "Other Item Triggers"};
  // A number outside 1 to 5 gives a plain label, such as "Memo7" for 7, instead of reading past
  // the array.
  if (number < 1 || number > static_cast<int>(kCaptions.size())) {
    return "Memo" + std::to_string(number);
  }
  return std::string(kCaptions[static_cast<std::size_t>(number - 1)]);
}

std::vector<Finding> StoredRowFindings(const std::vector<std::size_t>& stored_fields) {
  std::vector<Finding> findings;
  // Goes by the length of the list and needs no suit, so it can report on the stored rows without
  // a full check. Entry 0 is skipped, as in StoredRowFinding.
  for (int row = 1; row < static_cast<int>(stored_fields.size()); ++row) {
    if (std::optional<Finding> stored = StoredRowFinding(stored_fields, row)) {
      findings.push_back(std::move(*stored));
    }
  }
  return findings;
}

bool IsOnMemo(const Finding& finding) {
  // Lists all places and has no default, so that a compiler can warn when a place is added to the
  // enum and not sorted here.
  switch (finding.place) {
    case Finding::Place::kMemo1:
    case Finding::Place::kMemo2:
    case Finding::Place::kMemo3:
    case Finding::Place::kMemo4:
    case Finding::Place::kMemo5:
      return true;
    case Finding::Place::kSuitName:
    case Finding::Place::kCategory:
    case Finding::Place::kSubsection:
    case Finding::Place::kGrid:
      return false;
  }
  // Reached by a value that is none of the listed places, which counts as not on a memo.
  return false;
}

}  // namespace setarmour
