/*
 * Computes what a whole suit gives its wearer: armour by region and in total, weight, value, hit
 * points and stat changes. OverviewOf takes the filled rows from SetPieces, reads their other
 * cells from the suit's grid, decides whether a piece's armour counts and folds it into a table by
 * region, which is weighted at the end. The flags from ReadCombatSettings steer both the decision
 * and the folding. The name and weight tables and the region table are indexed by the enumerator's
 * value, so they must keep BodyRegion's order and size.
 */
#include "checks/SetOverview.h"

#include <algorithm>
#include <array>

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "checks/SetPieces.h"
#include "suit/SuitState.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

using R = BodyRegion;

// The regions a piece on `layer` covers, as the server's armour sum takes
// them; a shield on layer 2 is the hands' unless shields scale.
std::vector<BodyRegion> RegionsOf(std::int64_t layer, bool shield, bool shield_scaling) {
  switch (layer) {
    case 6:
      return {R::kHead};
    case 10:
      return {R::kNeck};
    case 5:
    case 13:
    case 17:
      return {R::kChest, R::kBack};
    case 19:
      return {R::kArms};
    case 4:
    case 12:
    case 23:
      return {R::kLegs};
    case 3:
      return {R::kFeet};
    case 7:
      return {R::kHands};
    case 20:
      return {R::kBack, R::kArms};
    case 22:
      return {R::kChest, R::kBack, R::kArms, R::kLegs};
    case 24:
      return {R::kLegs, R::kFeet};
    case 2:
      // A piece held here that is no shield covers nothing, even with an armour type; OverviewOf
      // then reports its armour as lost.
      if (shield) return {shield_scaling ? R::kShield : R::kHands};
      return {};
    default:
      return {};
  }
}

// The server's armour types, whose pieces have armour at all.
bool IsArmourType(std::string_view type) {
  static constexpr std::array<std::string_view, 7> kTypes = {
      "T_CLOTHING",      "T_ARMOR",      "T_ARMOR_BONE", "T_ARMOR_CHAIN",
      "T_ARMOR_LEATHER", "T_ARMOR_RING", "T_SHIELD"};
  const std::string upper = UpperCase(type);
  return std::find(kTypes.begin(), kTypes.end(), upper) != kTypes.end();
}

// Ignores what follows the number, so "140a" gives 140; an empty text or a name gives 0.
std::int64_t NumberOf(std::string_view text) {
  const ServerNumber number = ReadServerNumber(text);
  const bool numbered =
      number.kind == ServerNumber::Kind::kDecimal || number.kind == ServerNumber::Kind::kHex;
  return numbered ? number.value : 0;
}

// A weight in tenths of a stone: whole stones and the first digit after
// the point.
std::int64_t WeightTenths(std::string_view text) {
  std::int64_t tenths = 0;
  std::size_t i = 0;
  // The cap stops the loop at seven significant digits, so a long cell cannot overflow the sum.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && tenths < 1000000) {
    tenths = tenths * 10 + (text[i++] - '0');
  }
  tenths *= 10;
  // Further digits are dropped, not rounded: "12.57" gives 120 + 5 = 125, and ".5" gives 5.
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
    tenths += text[i + 1] - '0';
  }
  return tenths;
}

// The stat a full-set line changes, in the server's words without MOD.
constexpr std::array<std::string_view, 12> kStats = {
    "STR",    "DEX",    "INT",    "MAXHITS",    "MAXSTAM",    "MAXMANA",
    "MODSTR", "MODDEX", "MODINT", "MODMAXHITS", "MODMAXSTAM", "MODMAXMANA"};

// Adds the change of a plain line "src.STAT += N" or "-= N" to `changes`.
void ReadStatChange(std::string_view code,
                    std::vector<std::pair<std::string, std::int64_t>>& changes) {
  // The prefix is optional: "src.str += 5" and "STR += 5" count alike.
  if (code.size() > 4 && EqualsUpper(code.substr(0, 4), "SRC.")) code.remove_prefix(4);
  std::size_t end = 0;
  while (end < code.size() && IsDefinitionNameChar(code[end])) ++end;
  const std::string stat = UpperCase(code.substr(0, end));
  if (std::find(kStats.begin(), kStats.end(), stat) == kStats.end()) return;
  std::string_view rest = TrimScriptText(code.substr(end));
  if (rest.size() < 2 || (rest[0] != '+' && rest[0] != '-') || rest[1] != '=') return;
  const int sign = rest[0] == '+' ? 1 : -1;
  rest = TrimScriptText(rest.substr(2));
  // Only a bare number of at most nine digits is counted; an expression or a name leaves the line
  // out. A leading 0 still means hex to NumberOf, so "+= 010" adds 16.
  if (rest.empty() ||
      !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      rest.size() > 9) {
    return;
  }
  // STR and MODSTR share one total: "MODSTR += 5" and "STR -= 2" end as "STR +3".
  const std::string shown = stat.rfind("MOD", 0) == 0 ? stat.substr(3) : stat;
  const std::int64_t amount = sign * NumberOf(rest);
  for (auto& [name, total] : changes) {
    if (name == shown) {
      total += amount;
      return;
    }
  }
  changes.emplace_back(shown, amount);
}

// The plain lines of the full-set memo: those outside any block.
std::vector<std::string> StatChanges(const LineList& lines) {
  // A vector rather than a map, so the stats come out in the order the memo first names them.
  std::vector<std::pair<std::string, std::int64_t>> changes;
  int depth = 0;
  for (const std::string& line : lines) {
    std::string_view code = line;
    const std::size_t comment = code.find("//");
    if (comment != std::string_view::npos) code = code.substr(0, comment);
    code = TrimScriptText(code);
    // Eight characters are enough for the longest word tested below, DOSWITCH.
    const std::string word = UpperCase(FirstScriptWord(code).substr(0, 8));
    if (word == "IF" || word == "WHILE" || word == "BEGIN" || word == "DORAND" ||
        word == "DOSWITCH" || word.rfind("FOR", 0) == 0) {
      ++depth;
    } else if (word.rfind("END", 0) == 0) {
      // Held at 0, because a stray END would otherwise make the depth negative and the plain lines
      // after it would be passed over.
      depth = std::max(0, depth - 1);
    } else if (depth == 0) {
      ReadStatChange(code, changes);
    }
  }
  std::vector<std::string> shown;
  for (const auto& [name, total] : changes) {
    // Changes that cancel out are not shown. A negative total brings its own minus sign, so only
    // the plus is added.
    if (total != 0) shown.push_back(name + (total > 0 ? " +" : " ") + std::to_string(total));
  }
  return shown;
}

}  // namespace

std::string_view RegionName(BodyRegion region) {
  static constexpr std::array<std::string_view, 9> kNames = {
      "head", "neck", "back", "chest", "arms", "hands", "legs", "feet", "shield"};
  return kNames[static_cast<std::size_t>(region)];
}

// The eight body weights add up to 100, so armour 40 in all of them totals 40. The shield's 100
// comes on top and adds its armour in full.
int RegionWeight(BodyRegion region) {
  static constexpr std::array<int, 9> kWeights = {15, 7, 0, 35, 14, 7, 22, 0, 100};
  return kWeights[static_cast<std::size_t>(region)];
}

SetOverview OverviewOf(const SuitState& suit, const std::vector<Finding>& findings,
                       const CombatSettings& combat) {
  SetOverview overview;
  overview.combat = combat;
  for (const Finding& finding : findings) {
    if (finding.severity == Finding::Severity::kBreaksSet) overview.stops.push_back(finding);
  }
  std::array<std::int64_t, 9> region_armour{};
  bool any_armour = false;
  for (const SetPiece& piece : SetPieces(suit)) {
    OverviewPiece shown;
    shown.row = piece.row;
    shown.base_id = piece.base_id;
    shown.name = Trim(suit.SG1.Cell(ItemTable::kName, piece.row));
    shown.layer = piece.worn ? piece.layer : "";
    shown.worn = piece.worn;
    shown.layer_name =
        piece.worn ? std::string(LayerName(piece.layer_number)) : std::string("carried");
    const auto cell = [&](int column) { return StripChar(suit.SG1.Cell(column, piece.row), ' '); };
    // Keeps the low 16 bits, so the result is never negative: 65537 counts as 1 and -1 as 65535.
    shown.armour = NumberOf(cell(ItemTable::kArmour)) & 0xFFFF;
    const bool shield = EqualsUpper(piece.type, "T_SHIELD");
    if (piece.worn) {
      shown.regions = RegionsOf(piece.layer_number, shield, combat.shield_scaling);
    }
    // The first reason that applies is the one shown. The carried test has to come before the
    // region test, since a carried piece has no regions either and would be blamed on its layer.
    if (shown.armour > 0) {
      if (!piece.worn) {
        shown.armour_lost = "carried, not worn";
      } else if (!IsArmourType(piece.type)) {
        shown.armour_lost = "its type is not one of the server's armour types";
      } else if (shown.regions.empty()) {
        shown.armour_lost = "layer " + piece.layer + " covers no body region";
      } else if (combat.elemental_engine) {
        shown.armour_lost = "the elemental engine uses resistances, not armour";
      } else {
        any_armour = true;
        if (shield && combat.shield_scaling) overview.shield_scales = true;
        // A scaling shield gives the least it can: at Parrying 0, one
        // point, at most half its armour.
        const std::int64_t armour = shield && combat.shield_scaling
                                        ? std::min<std::int64_t>(shown.armour / 2, 1)
                                        : shown.armour;
        // Each region gets the piece's full armour, not a share: 10 on layer 13 puts 10 on both
        // chest and back. If another piece gives the chest 15, the chest has 25 when armour stacks
        // and 15 when it does not.
        for (const BodyRegion region : shown.regions) {
          std::int64_t& total = region_armour[static_cast<std::size_t>(region)];
          total = combat.stack_armour ? total + armour : std::max(total, armour);
        }
      }
    }
    // These sums take in carried pieces too, unlike the armour.
    overview.weight_tenths += WeightTenths(cell(ItemTable::kWeight));
    overview.value += NumberOf(cell(ItemTable::kValue));
    overview.hitpoints += NumberOf(cell(ItemTable::kHitpoints)) & 0xFFFF;
    overview.pieces.push_back(std::move(shown));
  }
  std::int64_t weighted = 0;
  for (std::size_t r = 0; r < region_armour.size(); ++r) {
    const auto region = static_cast<BodyRegion>(r);
    // Without scaling RegionsOf puts shields under the hands, so this entry would be a meaningless
    // 0.
    if (region == BodyRegion::kShield && !combat.shield_scaling) continue;
    overview.regions.emplace_back(region, region_armour[r]);
    weighted += RegionWeight(region) * region_armour[r];
  }
  // Divided once, after the sum, to lose less to rounding: chest, arms and legs at 10 give 350 +
  // 140 + 220 = 710, so 7, where dividing by region would give 3 + 1 + 2 = 6.
  if (any_armour) overview.armour_total = weighted / 100;
  overview.stat_changes = StatChanges(suit.Memo3);
  return overview;
}

CombatSettings ReadCombatSettings(std::string_view bytes) {
  CombatSettings settings;
  // Set for whatever bytes are passed, even when neither key is found and the defaults stand.
  settings.known = true;
  std::int64_t flags = 0;
  // Bit 0x80 is not among these, so shields do not scale unless the file says so.
  std::int64_t parrying = 0x1 | 0x10;  // the server's default
  bool in_sphere = false;
  ScriptLines lines(bytes);
  std::string_view line;
  std::size_t number = 0;
  while (lines.Next(line, number)) {
    // front() needs a non-empty line, so this relies on Next to pass over blank ones.
    if (line.front() == '[') {
      in_sphere = EqualsUpper(ReadScriptHeader(line).keyword, "SPHERE");
      continue;
    }
    if (!in_sphere) continue;
    const ScriptKeyLine key = SplitScriptKeyLine(line);
    const bool is_flags = EqualsUpper(key.key, "COMBATFLAGS");
    if (!is_flags && !EqualsUpper(key.key, "COMBATPARRYINGERA")) continue;
    // Starts afresh for each key line, so a repeated key replaces the earlier value, and a key
    // with no value clears even the parrying default.
    std::int64_t value = 0;
    std::string_view rest = key.value;
    while (!rest.empty()) {
      // Without a further "|" the minimum is the whole rest, which is then removed and ends the
      // loop. "01000|08" joins to 0x1008: armour stacks and the elemental engine is on.
      const std::size_t bar = std::min(rest.find('|'), rest.size());
      value |= NumberOf(TrimScriptText(rest.substr(0, bar)));
      rest.remove_prefix(std::min(bar + 1, rest.size()));
    }
    (is_flags ? flags : parrying) = value;
  }
  settings.stack_armour = (flags & 0x1000) != 0;
  settings.elemental_engine = (flags & 0x8) != 0;
  settings.shield_scaling = (parrying & 0x80) != 0;
  return settings;
}

}  // namespace setarmour
