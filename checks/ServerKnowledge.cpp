/*
 * Holds what the checks know of the server: its item types and layer names, how it reads a number,
 * and what becomes of a piece on each layer, with the wording shown to the user. The functions
 * share constant tables and keep no state between calls. LayerLeavesPieceInPack and LayerProblem
 * describe the same nine pack layers separately, so a change to one must be made in the other.
 */
#include "checks/ServerKnowledge.h"

#include <algorithm>
#include <array>

#include "toolkit/Fields.h"

namespace setarmour {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes only a digit or a letter A to F, in either case; the caller tests for that first. "c"
// gives 12.
int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  return AsciiUpper(c) - 'A' + 10;
}

// The server's built-in item types, in lower case and byte order.
constexpr std::array<std::string_view, 200> kBuiltinTypes = {
    "t_anim_active",
    "t_anvil",
    "t_archery_butte",
    "t_armor",
    "t_armor_bone",
    "t_armor_chain",
    "t_armor_leather",
    "t_armor_ring",
    "t_arock",
    "t_bandage",
    "t_bandage_blood",
    "t_bboard",
    "t_beard",
    "t_bedroll",
    "t_bee_hive",
    "t_blood",
    "t_board",
    "t_bone",
    "t_book",
    "t_booze",
    "t_campfire",
    "t_cannon",
    "t_cannon_ball",
    "t_cannon_muzzle",
    "t_carpentry",
    "t_carpentry_chop",
    "t_cartography",
    "t_clock",
    "t_cloth",
    "t_cloth_bolt",
    "t_clothing",
    "t_coin",
    "t_comm_crystal",
    "t_container",
    "t_container_locked",
    "t_cooking",
    "t_corpse",
    "t_cotton",
    "t_crops",
    "t_crystal_ball",
    "t_deed",
    "t_dirt",
    "t_door",
    "t_door_locked",
    "t_door_open",
    "t_drink",
    "t_dye",
    "t_dye_vat",
    "t_eq_bank_box",
    "t_eq_client_linger",
    "t_eq_horse",
    "t_eq_memory_obj",
    "t_eq_murder_count",
    "t_eq_npc_script",
    "t_eq_script",
    "t_eq_stuck",
    "t_eq_trade_window",
    "t_eq_vendor_box",
    "t_explosion",
    "t_feather",
    "t_figurine",
    "t_fire",
    "t_fish",
    "t_fish_pole",
    "t_fletching",
    "t_floor",
    "t_foliage",
    "t_food",
    "t_food_raw",
    "t_forest",
    "t_forge",
    "t_fruit",
    "t_fur",
    "t_furniture",
    "t_game_board",
    "t_game_piece",
    "t_gem",
    "t_gold",
    "t_grain",
    "t_grass",
    "t_hair",
    "t_hair_dye",
    "t_hide",
    "t_hoverover",
    "t_ingot",
    "t_jewelry",
    "t_jungle",
    "t_junk",
    "t_key",
    "t_keyring",
    "t_kindling",
    "t_lava",
    "t_leather",
    "t_light_lit",
    "t_light_out",
    "t_lockpick",
    "t_log",
    "t_loom",
    "t_map",
    "t_map_blank",
    "t_meat_raw",
    "t_message",
    "t_moongate",
    "t_mortar",
    "t_multi",
    "t_multi_addon",
    "t_multi_custom",
    "t_musical",
    "t_normal",
    "t_ore",
    "t_pilot",
    "t_pitcher",
    "t_pitcher_empty",
    "t_port_locked",
    "t_portculis",
    "t_potion",
    "t_potion_empty",
    "t_reagent",
    "t_reagent_raw",
    "t_rock",
    "t_roof",
    "t_rope",
    "t_rune",
    "t_sand",
    "t_scissors",
    "t_script",
    "t_scroll",
    "t_scroll_blank",
    "t_seed",
    "t_sewing_kit",
    "t_sextant",
    "t_shaft",
    "t_shield",
    "t_ship",
    "t_ship_hold",
    "t_ship_hold_lock",
    "t_ship_other",
    "t_ship_plank",
    "t_ship_side",
    "t_ship_side_locked",
    "t_ship_tiller",
    "t_shrine",
    "t_sign_gump",
    "t_snow",
    "t_soul_forge",
    "t_sound",
    "t_spawn_champion",
    "t_spawn_char",
    "t_spawn_item",
    "t_spell",
    "t_spellbook",
    "t_spellbook_arcanist",
    "t_spellbook_bushido",
    "t_spellbook_extra",
    "t_spellbook_mastery",
    "t_spellbook_mystic",
    "t_spellbook_necro",
    "t_spellbook_ninjitsu",
    "t_spellbook_pala",
    "t_spellicon",
    "t_spinwheel",
    "t_spy_glass",
    "t_stone_guild",
    "t_stone_town",
    "t_swamp",
    "t_switch",
    "t_talisman",
    "t_telepad",
    "t_thread",
    "t_tinker_tools",
    "t_tracker",
    "t_train_dummy",
    "t_train_pickpocket",
    "t_trap",
    "t_trap_active",
    "t_trap_inactive",
    "t_trash_can",
    "t_tree",
    "t_wall",
    "t_wand",
    "t_water",
    "t_water_wash",
    "t_weapon_arrow",
    "t_weapon_axe",
    "t_weapon_bolt",
    "t_weapon_bow",
    "t_weapon_fence",
    "t_weapon_mace_crook",
    "t_weapon_mace_pick",
    "t_weapon_mace_sharp",
    "t_weapon_mace_smith",
    "t_weapon_mace_staff",
    "t_weapon_sword",
    "t_weapon_throwing",
    "t_weapon_whip",
    "t_weapon_xbow",
    "t_web",
    "t_window",
    "t_wool",
    "t_yarn",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many letters from `b` as
  // `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsHexLetter(char c) {
  const char upper = AsciiUpper(c);
  return upper >= 'A' && upper <= 'F';
}

bool IsDefinitionNameChar(char c) {
  const char upper = AsciiUpper(c);
  return IsDigit(c) || (upper >= 'A' && upper <= 'Z') || c == '_';
}

// Reads an optional "-", then picks hex or decimal from the first digit, and goes on as long as
// the digits do. What follows them is left in `rest` for the caller to judge, so "12abc" gives 12
// and "abc".
ServerNumber ReadServerNumber(std::string_view text) {
  ServerNumber number;
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Empty text and a lone "-" return the number as it is by default.
  if (i == text.size()) return number;
  // Only the kind is set for a name; `value` and `rest` keep their defaults. "-abc" is a name as
  // well.
  if (!IsDigit(text[i])) {
    number.kind = ServerNumber::Kind::kName;
    return number;
  }
  // A leading 0 means hex unless a point follows it: "010" is 16 and "0" is hex zero, while "0.5"
  // is read as decimal.
  const bool hex = text[i] == '0' && (i + 1 == text.size() || text[i + 1] != '.');
  std::int64_t value = 0;
  if (hex) {
    number.kind = ServerNumber::Kind::kHex;
    // Counts digits from the first that is not 0, so leading zeros never make a number too large.
    int significant = 0;
    for (; i < text.size() && (IsDigit(text[i]) || IsHexLetter(text[i])); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (significant > 0 || digit != 0) ++significant;
      // Digits past the eighth are passed over but not added: the value cannot overflow, and
      // `rest` still starts after the whole run.
      if (significant <= 8) value = value * 16 + digit;
    }
    number.too_large = significant > 8;
    // Eight hex digits are a signed 32-bit number: 0ffffffff is -1.
    if (value > 0x7FFFFFFF) value -= std::int64_t{1} << 32;
  } else {
    number.kind = ServerNumber::Kind::kDecimal;
    // Points are counted but do not scale the value: "1.25" gives value 125, one point and 2
    // digits after it. With "1.2.3" the value is 123, with 2 points and 2 digits after the first.
    for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
      if (text[i] == '.') {
        ++number.points;
        continue;
      }
      if (number.points > 0) ++number.digits_after_point;
      // Adding stops once the value reaches kTooLarge, so a digit run of any length can be read.
      // kTooLarge must be low enough that ten times a smaller value, plus 9, fits in 64 bits.
      if (value < ServerNumber::kTooLarge) value = value * 10 + (text[i] - '0');
    }
    if (value >= ServerNumber::kTooLarge) {
      value = ServerNumber::kTooLarge;
      number.too_large = true;
    }
  }
  // The sign comes last, after the 32-bit wrap, so "-0ffffffff" is 1.
  number.value = negative ? -value : value;
  number.rest = text.substr(i);
  return number;
}

std::span<const std::string_view> BuiltinTypes() { return kBuiltinTypes; }

std::string_view LayerName(std::int64_t layer) {
  // The server's LAYER_TYPE names, 0 to its last equipment layer.
  static constexpr std::array<std::string_view, 25> kNames = {
      "carried",  "hand1",  "hand2", "shoes",      "pants", "shirt", "helm", "gloves", "ring",
      "talisman", "collar", "hair",  "half apron", "chest", "wrist", "face", "beard",  "tunic",
      "ears",     "arms",   "cape",  "pack",       "robe",  "skirt", "legs"};
  // An empty name means the layer has none. ColumnPicks counts up from 0 until it meets one, so it
  // stops at 25.
  if (layer < 0 || layer >= static_cast<std::int64_t>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(layer)];
}

bool IsBuiltinType(std::string_view name) {
  const std::string lower = [&] {
    std::string text(name);
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }();
  // Binary search needs the table in byte order: "_" comes before the small letters, so
  // "t_cloth_bolt" stands ahead of "t_clothing". A type put in the wrong place may not be found.
  // The array's size must also match its entries, as spare slots would be empty names at the end,
  // out of order.
  return std::binary_search(kBuiltinTypes.begin(), kBuiltinTypes.end(), std::string_view(lower));
}

bool TypeHasHitpoints(std::string_view name) {
  for (std::string_view type : {"t_clothing", "t_armor", "t_armor_bone", "t_armor_chain",
                                "t_armor_leather", "t_armor_ring", "t_shield", "t_wand"}) {
    if (EqualsIgnoringCase(name, type)) return true;
  }
  // The prefix alone is not enough: a shard's own type may start with "t_weapon_" too, and only
  // the server's built-in ones count. Arrows and bolts share the prefix but are left out.
  return StartsWithIgnoringCase(name, "t_weapon_") && IsBuiltinType(name) &&
         !EqualsIgnoringCase(name, "t_weapon_arrow") && !EqualsIgnoringCase(name, "t_weapon_bolt");
}

// Compares nothing itself: the sentence says the limit is passed whatever `length` is, so call it
// only for a line longer than kMaxScriptLine.
std::string TooLongLine(std::size_t length) {
  return std::to_string(length) + " characters, longer than the " + std::to_string(kMaxScriptLine) +
         " the server reads in one line: it stops reading the script there "
         "(\"CRITICAL:(spheretables.scp,...)Assert ... "
         "'uiFileCursorRemainingLegth == 0'\"), so the rest of it and every "
         "script of the shard loaded after it do not load";
}

bool LayerLeavesPieceInPack(std::int64_t layer) {
  // Measured in the server: every other layer up to 255 takes the piece.
  constexpr std::array<std::int64_t, 9> kInPack = {11, 16, 21, 25, 29, 30, 54, 81, 82};
  // A layer outside 0 to 255 gives false here, which does not mean that it takes the piece;
  // LayerProblem reports the range.
  return std::find(kInPack.begin(), kInPack.end(), layer) != kInPack.end();
}

// Returns the end of a sentence, starting with "is", for the caller to put after the layer; empty
// means there is nothing to report. The tests run from the special to the general, and the first
// that fits decides.
std::string_view LayerProblem(std::int64_t layer) {
  if (layer < 0 || layer > 255) {
    return "is outside the layers 0 to 255 that the server stores";
  }
  switch (layer) {
    case 11:
      return "is the hair layer: the server silently leaves the piece in the "
             "pack, so the set never completes";
    // Unlike hair and beard, this layer is not among those that leave the piece in the pack, so
    // the text does not say that the set never completes.
    case 15:
      return "is the face layer, which holds no armour";
    case 16:
      return "is the beard layer: the server silently leaves the piece in the "
             "pack, so the set never completes";
    case 21:
      return "is the backpack: the server silently leaves the piece in the "
             "pack, so the set never completes";
    // These must be caught before the test for layers above 24, whose text says the opposite: that
    // the server wears the piece and the set works.
    case 25:
    case 29:
    case 30:
    case 54:
    case 81:
    case 82:
      return "is one of the server's internal layers (above 24): the server "
             "silently leaves the piece in the pack, so the set never "
             "completes";
    default:
      break;
  }
  // Also above 24, so it has to come before the general test, which would hide the missing
  // @UnEquip behind the milder text.
  if (layer == 31) {
    return "is the layer of a piece being dragged: the server wears the piece "
           "there, but runs no @UnEquip when it leaves that layer, so taking it "
           "off does not check the set, and the effect stays on until another "
           "piece moves";
  }
  // Left for this test are the layers from 26 up that have no text of their own, such as 26 or 40.
  if (layer > 24) {
    return "is above the 24 layers a client shows on a character (40 is a "
           "spell layer): the server wears the piece there and the set works, "
           "but no client shows the piece";
  }
  // Reached by 0 to 24 except 11, 15, 16 and 21.
  return {};
}

}  // namespace setarmour
