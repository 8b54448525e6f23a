// Suits played in the server along timelines: the giver stone hands the set
// to a game master only, the full-set lines run exactly once each time the
// set becomes complete and the not-full-set lines exactly once each time it
// breaks, and the character's strength (100, enough for every plate piece),
// which the set raises by 5 through its modifier, ends where it started,
// base and modifier apart, also when a curse lowers it while the set is
// complete.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <utility>

#include "servertest/tests/ServerCase.h"
#include "suitfile/CompilerInfo.h"
#include "testing/ExampleSuit.h"
#include "toolkit/Fields.h"

namespace setarmour::servertest {
namespace {

using testing_support::SetRow;

struct Piece {
  const char* base_id;
  const char* id;
  const char* type;
  const char* layer;  // empty: carried
};

// A suit whose full-set lines log "KEY on" and add 5 to the strength's
// modifier, and whose not-full-set lines log "KEY off" and take it back;
// `stat` is the property they write.
SuitState PlaySuit(const std::string& key, std::initializer_list<Piece> pieces,
                   bool consume = false, const std::string& stat = "modstr") {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = key;
  suit.CheckBox2 = consume;
  suit.Edit4 = "Tests";
  suit.Memo3 = {"serv.log T:" + key + " on", "src." + stat + " += 5"};
  suit.Memo4 = {"serv.log T:" + key + " off", "src." + stat + " -= 5"};
  int row = 1;
  for (const Piece& piece : pieces) {
    SetRow(suit, row++, {piece.base_id, piece.id, piece.type, piece.base_id, piece.layer, "1"});
  }
  return suit;
}

SuitState Knight(bool with_legs = true, const std::string& stat = "modstr") {
  if (!with_legs) {
    return PlaySuit("Knight",
                    {{"helm", "01412", "t_armor", "6"}, {"chest", "01415", "t_armor", "13"}}, false,
                    stat);
  }
  return PlaySuit("Knight",
                  {{"helm", "01412", "t_armor", "6"},
                   {"chest", "01415", "t_armor", "13"},
                   {"legs", "01411", "t_armor", "4"}},
                  false, stat);
}

// Shares layer 6 with the knight's helm.
SuitState Mage() {
  return PlaySuit("Mage",
                  {{"hat", "0140a", "t_armor", "6"}, {"robe", "01f03", "t_clothing", "22"}});
}

// A ring worn and a token carried.
SuitState Token(bool consume) {
  return PlaySuit("Token", {{"ring", "0108a", "t_jewelry", "8"}, {"token", "0eed", "t_normal", ""}},
                  consume);
}

// A driver and the trace it must leave, built step by step. Pieces are named
// "KEY_BASEID"; each kept in a global variable of that name.
class Timeline {
 public:
  explicit Timeline(int plevel = 7) { driver_ = NewCharacter(plevel); }

  // The character again after a restart.
  static Timeline Resumed() {
    Timeline t;
    t.driver_ = "ref1=<serv.var.setarmour_char>\n";
    return t;
  }

  // A second character in the world as ref3, with strength 100.
  Timeline& SecondCharacter() {
    return Step(
        "serv.newnpc c_man\nref3=<new.uid>\nref3.p=1001,1000,0,0\nref3.str=100\n"
        "serv.var.setarmour_char2=<ref3.uid>",
        {});
  }

  // Each move lets the server check the set before the timeline goes on.
  Timeline& Give(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move(GiveItem("i_" + piece, piece), logged);
  }
  // Another one of `piece`, kept as `var`.
  Timeline& GiveAnother(const std::string& piece, const std::string& var,
                        std::initializer_list<const char*> logged = {}) {
    return Move(GiveItem("i_" + piece, var), logged);
  }
  // Any other move, by driver lines.
  Timeline& Move(const std::string& lines, std::initializer_list<const char*> logged) {
    Step(lines, logged);
    driver_ += NextTick();
    return *this;
  }
  // Driver lines that move nothing, and what they log.
  Timeline& Log(const std::string& lines, std::initializer_list<const char*> logged) {
    return Step(lines, logged);
  }
  Timeline& Equip(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move("ref1.equip <serv.var." + piece + ">", logged);
  }
  Timeline& Unequip(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move("ref1.unequip <serv.var." + piece + ">", logged);
  }
  Timeline& Drop(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move("ref1.drop <serv.var." + piece + ">", logged);
  }
  Timeline& Delete(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move("ref2=<serv.var." + piece + ">\nref2.remove", logged);
  }
  // Back into the pack, from wherever it is.
  Timeline& Bounce(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move("ref1.bounce <serv.var." + piece + ">", logged);
  }
  // Another script uses one up.
  Timeline& UseUp(const std::string& piece, std::initializer_list<const char*> logged = {}) {
    return Move("ref1.consume 1 i_" + piece, logged);
  }
  // The strength as the server reads it: the base plus the modifier.
  Timeline& Strength(int str) {
    return Step("serv.log T:str=<ref1.str>", {("str=" + std::to_string(str)).c_str()});
  }
  Timeline& SetStrength(int str) { return Step("ref1.str=" + std::to_string(str), {}); }
  Timeline& BaseStrength(int str) {
    return Step("serv.log T:ostr=<ref1.ostr>", {("ostr=" + std::to_string(str)).c_str()});
  }
  Timeline& Has(const std::string& piece, int count) {
    return Step("serv.log T:has " + piece + "=<ref1.restest 1 i_" + piece + ">",
                {("has " + piece + "=" + std::to_string(count)).c_str()});
  }
  Timeline& Stone(const std::string& key) {
    return Move("serv.newitem i_" + key +
                    "_Give_Stone\nref2=<new.uid>\nref1.bounce <ref2>\n"
                    "ref2.trysrc <ref1> trigger @DClick",
                {});
  }
  // A change of strength from outside the set, such as a curse: to the
  // modifier, as the server's spells make it.
  Timeline& AddStrength(int delta) { return Step("ref1.modstr += " + std::to_string(delta), {}); }
  Timeline& Worn(const std::string& piece, int layer, bool worn) {
    const std::string at = "<ref1.findlayer(" + std::to_string(layer) + ")>";
    return Step("serv.log T:worn " + piece + "=<eval (" + at + "==<serv.var." + piece + ">)>",
                {("worn " + piece + "=" + (worn ? "1" : "0")).c_str()});
  }
  Timeline& Save() { return Step("serv.save 1", {}); }

  [[nodiscard]] const std::string& driver() const { return driver_; }
  // The lines the last step logs come from checks of several sets, which
  // the server runs in no set order.
  Timeline& InAnyOrder() {
    unordered_.emplace_back(last_step_, trace_.size());
    return *this;
  }

  // `lines`, with each range of lines that may come in any order sorted.
  [[nodiscard]] std::vector<std::string> Ordered(std::vector<std::string> lines) const {
    for (const auto& [from, to] : unordered_) {
      if (to > lines.size()) break;
      std::sort(lines.begin() + static_cast<std::ptrdiff_t>(from),
                lines.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return lines;
  }

  [[nodiscard]] std::vector<std::string> trace() const {
    std::vector<std::string> all = Ordered(trace_);
    all.push_back("end");
    return all;
  }

 private:
  Timeline& Step(const std::string& lines, std::initializer_list<const char*> logged) {
    driver_ += lines + "\n";
    last_step_ = trace_.size();
    for (const char* line : logged) trace_.emplace_back(line);
    return *this;
  }

  std::string driver_;
  std::vector<std::string> trace_;
  std::size_t last_step_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> unordered_;
};

void ExpectPlays(SphereWorld& world, const Timeline& timeline) {
  const RunResult run = world.Run(timeline.driver());
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(SuitProblems(run.log), std::vector<std::string>()) << LogText(run.log);
  EXPECT_EQ(timeline.Ordered(Trace(run.log)), timeline.trace()) << LogText(run.log);
}

TEST(Play, GiverStoneHandsTheSetToGameMastersOnly) {
  for (int plevel : {7, 1}) {
    SCOPED_TRACE(plevel);
    SphereWorld world = CaseWorld();
    world.SetSuits({SuitFile(Knight(), "knight.scp"), SuitFile(Token(false), "token.scp")});
    const int has = plevel > 2 ? 1 : 0;
    Timeline t(plevel);
    t.Stone("Knight").Stone("Token");
    for (const char* piece :
         {"Knight_helm", "Knight_chest", "Knight_legs", "Token_ring", "Token_token"}) {
      t.Has(piece, has);
    }
    ExpectPlays(world, t);
  }
}

// Sixteen pieces, each on a layer of its own: handed out by the stone,
// complete only with the last one on, broken once by any one coming off.
TEST(Play, SixteenPieces) {
  const std::initializer_list<Piece> pieces{
      {"sword", "013b9", "t_weapon_sword", "1"}, {"shield", "01b76", "t_shield", "2"},
      {"shoes", "0170f", "t_clothing", "3"},     {"legs", "01411", "t_armor", "4"},
      {"shirt", "01517", "t_clothing", "5"},     {"helm", "01412", "t_armor", "6"},
      {"gloves", "01414", "t_armor", "7"},       {"ring", "0108a", "t_jewelry", "8"},
      {"gorget", "01413", "t_armor", "10"},      {"apron", "0153b", "t_clothing", "12"},
      {"chest", "01415", "t_armor", "13"},       {"bracelet", "01086", "t_jewelry", "14"},
      {"earrings", "01087", "t_jewelry", "18"},  {"arms", "01410", "t_armor", "19"},
      {"cloak", "01515", "t_clothing", "20"},    {"robe", "01f03", "t_clothing", "22"}};
  ASSERT_EQ(pieces.size(), static_cast<std::size_t>(ItemTable::kItemRows));
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(PlaySuit("Grand", pieces), "grand.scp")});
  std::vector<std::string> names;
  for (const Piece& piece : pieces) names.push_back(std::string("Grand_") + piece.base_id);
  Timeline t;
  t.Stone("Grand");
  for (const std::string& name : names) t.Has(name, 1);
  for (const std::string& name : names) t.Give(name);
  for (const std::string& name : names) {
    if (name == names.back()) {
      t.Equip(name, {"Grand on"});
    } else {
      t.Equip(name);
    }
  }
  t.Strength(105).Unequip("Grand_gorget", {"Grand off"}).Strength(100);
  t.Equip("Grand_gorget", {"Grand on"}).Strength(105);
  t.Unequip(names.back(), {"Grand off"});
  for (const std::string& name : names) t.Unequip(name);
  t.Strength(100);
  ExpectPlays(world, t);
}

// Three suits on one character, put on and taken off interleaved: each
// completes and breaks on its own, and their effects add up.
TEST(Play, ThreeSuitsOnOneCharacter) {
  SphereWorld world = CaseWorld();
  const SuitState ranger = PlaySuit("Ranger", {{"cloak", "01515", "t_clothing", "20"},
                                               {"shoes", "0170f", "t_clothing", "3"},
                                               {"bracelet", "01086", "t_jewelry", "14"}});
  world.SetSuits({SuitFile(Knight(), "knight.scp"), SuitFile(Token(false), "token.scp"),
                  SuitFile(ranger, "ranger.scp")});
  Timeline t;
  for (const char* piece : {"Knight_helm", "Knight_chest", "Knight_legs", "Token_ring",
                            "Token_token", "Ranger_cloak", "Ranger_shoes", "Ranger_bracelet"}) {
    t.Give(piece);
  }
  t.Equip("Knight_helm").Equip("Ranger_cloak").Equip("Token_ring", {"Token on"});
  t.Equip("Knight_chest").Equip("Ranger_shoes").Equip("Knight_legs", {"Knight on"});
  t.Equip("Ranger_bracelet", {"Ranger on"}).Strength(115);
  t.Unequip("Knight_chest", {"Knight off"}).Strength(110);
  t.Drop("Token_token", {"Token off"}).Strength(105);
  t.Equip("Knight_chest", {"Knight on"}).Bounce("Token_token", {"Token on"}).Strength(115);
  t.Unequip("Token_ring", {"Token off"}).Equip("Token_ring", {"Token on"}).Strength(115);
  t.Unequip("Ranger_cloak", {"Ranger off"}).Unequip("Knight_helm", {"Knight off"});
  t.Unequip("Token_ring", {"Token off"}).Strength(100);
  t.Unequip("Ranger_shoes").Unequip("Knight_legs").Strength(100);
  ExpectPlays(world, t);
}

// The plate chest asks for 95 strength. Drained to 96 while the set is
// complete, the character drops to 91 when the not-full-set lines run: the
// server pushes the chest off inside those lines (its @UnEquip lines log
// before theirs end), and its @UnEquip runs the delink function again. The lines still run once,
// and once the drain is lifted the strength is where it started.
TEST(Play, AWornPiecePushedOffByTheSetsOwnStrengthLoss) {
  SuitState knight = Knight();
  knight.Memo2 = {"serv.log T:<Name> off"};
  knight.Memo4.emplace_back("serv.log T:Knight off ends");
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(knight, "knight.scp")});
  Timeline t;
  t.Give("Knight_helm").Give("Knight_chest").Give("Knight_legs");
  t.Equip("Knight_helm").Equip("Knight_chest").Equip("Knight_legs", {"Knight on"});
  t.AddStrength(-9).Strength(96).Worn("Knight_chest", 13, true);
  t.Unequip("Knight_helm", {"helm off", "Knight off", "chest off", "Knight off ends"}).Strength(91);
  t.Worn("Knight_chest", 13, false).Worn("Knight_legs", 4, true);
  t.AddStrength(9).Strength(100);
  t.Equip("Knight_chest").Equip("Knight_helm", {"Knight on"}).Strength(105);
  t.Unequip("Knight_legs", {"legs off", "Knight off", "Knight off ends"}).Strength(100);
  ExpectPlays(world, t);
}

// A curse lowers the strength by 40 while the set is complete; a piece
// comes off and goes back on. The set's modifier and the curse's add up
// and come off apart: once the curse lifts the strength is 205, and 200 once
// the set breaks, the base 200 throughout. (Strength 200 keeps every plate
// piece on under the curse.)
TEST(Play, AModifierActiveWhileComplete) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(), "knight.scp")});
  Timeline t;
  t.SetStrength(200).Give("Knight_helm").Give("Knight_chest").Give("Knight_legs");
  t.Equip("Knight_helm").Equip("Knight_chest").Equip("Knight_legs", {"Knight on"});
  t.Strength(205).AddStrength(-40).Strength(165).BaseStrength(200);
  t.Unequip("Knight_helm", {"Knight off"}).Strength(160).BaseStrength(200);
  t.Equip("Knight_helm", {"Knight on"}).Strength(165);
  t.AddStrength(40).Strength(205).BaseStrength(200);
  t.Unequip("Knight_chest", {"Knight off"}).Strength(200).BaseStrength(200);
  ExpectPlays(world, t);
}

// The same with full-set lines that write the strength itself: the server
// reads it with the curse and writes the result as the base, so the curse's
// 40 are taken from the base at the break, and neither the next completion
// nor the curse's end puts them back: the strength is 40 short for good.
TEST(Play, AModifierActiveWhileCompleteWithTheBaseStrengthWritten) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(true, "str"), "knight.scp")});
  Timeline t;
  t.SetStrength(200).Give("Knight_helm").Give("Knight_chest").Give("Knight_legs");
  t.Equip("Knight_helm").Equip("Knight_chest").Equip("Knight_legs", {"Knight on"});
  t.Strength(205).BaseStrength(205).AddStrength(-40).Strength(165);
  t.Unequip("Knight_helm", {"Knight off"}).Strength(120).BaseStrength(160);
  t.AddStrength(40).Strength(160).BaseStrength(160);
  t.Equip("Knight_helm", {"Knight on"}).Strength(165);
  t.Unequip("Knight_chest", {"Knight off"}).Strength(160).BaseStrength(160);
  ExpectPlays(world, t);
}

// Every order of putting the three pieces on, each with every order of
// taking them off.
TEST(Play, EveryOrderOfEquipAndUnequip) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(), "knight.scp")});
  Timeline t;
  std::array<std::string, 3> on{"Knight_chest", "Knight_helm", "Knight_legs"};
  for (const std::string& piece : on) t.Give(piece);
  do {
    std::array<std::string, 3> off = on;
    do {
      t.Equip(on[0]).Equip(on[1]).Equip(on[2], {"Knight on"}).Strength(105);
      t.Unequip(off[0], {"Knight off"}).Unequip(off[1]).Unequip(off[2]).Strength(100);
    } while (std::next_permutation(off.begin(), off.end()));
  } while (std::next_permutation(on.begin(), on.end()));
  ExpectPlays(world, t);
}

TEST(Play, TwentyFiveCyclesAndPiecesTakenOffOneByOne) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(), "knight.scp")});
  Timeline t;
  t.Give("Knight_helm").Give("Knight_chest").Give("Knight_legs");
  t.Equip("Knight_helm").Equip("Knight_chest").Equip("Knight_legs", {"Knight on"});
  for (int cycle = 0; cycle < 25; ++cycle) {
    t.Unequip("Knight_chest", {"Knight off"}).Unequip("Knight_legs");
    t.Equip("Knight_legs").Equip("Knight_chest", {"Knight on"});
  }
  t.Strength(105).Unequip("Knight_helm", {"Knight off"}).Unequip("Knight_legs").Strength(100);
  ExpectPlays(world, t);
}

// The mage's hat pushes the knight's helm off layer 6, and back.
TEST(Play, TwoSuitsSharingALayer) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(false), "knight.scp"), SuitFile(Mage(), "mage.scp")});
  Timeline t;
  t.Give("Knight_helm").Give("Knight_chest").Give("Mage_hat").Give("Mage_robe");
  t.Equip("Knight_helm").Equip("Knight_chest", {"Knight on"}).Equip("Mage_robe");
  t.Equip("Mage_hat", {"Knight off", "Mage on"}).InAnyOrder().Strength(105);
  t.Equip("Knight_helm", {"Knight on", "Mage off"}).InAnyOrder().Strength(105);
  t.Unequip("Knight_chest", {"Knight off"}).Unequip("Mage_robe").Strength(100);
  ExpectPlays(world, t);
}

TEST(Play, AWornPieceDeletedOrDropped) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(false), "knight.scp")});
  Timeline t;
  t.Give("Knight_helm").Give("Knight_chest");
  t.Equip("Knight_helm").Equip("Knight_chest", {"Knight on"});
  t.Drop("Knight_chest", {"Knight off"}).Strength(100);
  t.Give("Knight_chest").Equip("Knight_chest", {"Knight on"});
  t.Delete("Knight_chest", {"Knight off"}).Strength(100);
  t.Unequip("Knight_helm").Strength(100);
  ExpectPlays(world, t);
}

// A kept token that leaves breaks the set: dropped, deleted, or used up by
// another script. Back in the pack it completes the set again at the next
// equip.
TEST(Play, ACarriedPieceKeptThatLeaves) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Token(false), "token.scp")});
  Timeline t;
  t.Give("Token_ring").Give("Token_token");
  t.Equip("Token_ring", {"Token on"}).Has("Token_token", 1).Strength(105);
  t.Drop("Token_token", {"Token off"}).Strength(100);
  t.Unequip("Token_ring").Strength(100);
  t.Bounce("Token_token");
  t.Equip("Token_ring", {"Token on"}).Delete("Token_token", {"Token off"}).Strength(100);
  t.Unequip("Token_ring").Give("Token_token");
  t.Equip("Token_ring", {"Token on"}).UseUp("Token_token", {"Token off"}).Strength(100);
  t.Unequip("Token_ring").Strength(100);
  ExpectPlays(world, t);
}

// A token the set uses up is its price: using it up runs no not-full-set
// lines, and without a new one the set does not complete again.
TEST(Play, ACarriedPieceConsumedBySet) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Token(true), "token.scp")});
  Timeline t;
  t.Give("Token_ring").Give("Token_token");
  t.Equip("Token_ring", {"Token on"}).Has("Token_token", 0).Strength(105);
  t.Unequip("Token_ring", {"Token off"}).Strength(100);
  t.Equip("Token_ring").Strength(100).Unequip("Token_ring");
  t.Give("Token_token").Equip("Token_ring", {"Token on"}).Unequip("Token_ring", {"Token off"});
  t.Strength(100);
  ExpectPlays(world, t);
}

TEST(Play, WorldSavedAndRestartedWhileComplete) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(), "knight.scp"), SuitFile(Token(false), "token.scp")});
  Timeline before;
  before.Give("Knight_helm").Give("Knight_chest").Give("Knight_legs");
  before.Give("Token_ring").Give("Token_token");
  before.Equip("Knight_helm").Equip("Knight_chest").Equip("Knight_legs", {"Knight on"});
  before.Equip("Token_ring", {"Token on"}).Strength(110).Save();
  ExpectPlays(world, before);

  Timeline after = Timeline::Resumed();
  after.Strength(110).Equip("Knight_helm").Strength(110);
  after.Unequip("Knight_legs", {"Knight off"}).Drop("Token_token", {"Token off"}).Strength(100);
  after.Equip("Knight_legs", {"Knight on"}).Unequip("Knight_helm", {"Knight off"});
  after.Unequip("Token_ring").Strength(100);
  ExpectPlays(world, after);
}

// Characters who wear the set complete when it is regenerated with one more
// piece: the effect is neither applied twice nor left on for good.
TEST(Play, RegeneratedWithOneMorePieceWhileComplete) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(false), "knight.scp")});
  Timeline before;
  before.Give("Knight_helm").Give("Knight_chest");
  before.Equip("Knight_helm").Equip("Knight_chest", {"Knight on"}).Strength(105).Save();
  ExpectPlays(world, before);

  world.SetSuits({SuitFile(Knight(), "knight.scp")});
  Timeline after = Timeline::Resumed();
  after.Give("Knight_legs").Equip("Knight_legs").Strength(105);
  after.Unequip("Knight_helm", {"Knight off"}).Strength(100);
  after.Equip("Knight_helm", {"Knight on"}).Strength(105);
  after.Unequip("Knight_legs", {"Knight off"}).Unequip("Knight_chest").Strength(100);
  ExpectPlays(world, after);
}

// A kept token moved into a container: in a pouch in the pack it is still
// held (the bank box is not searched by the server's resource test), so
// the set stays; into the bank box it breaks the set, and back in the pack
// it completes it again. A client's drop into a container is its two
// steps, the piece's @DropOn_Item and then the move. A script's move
// (CONT=) and the drop of the pouch that holds the token run no trigger of
// the token: the effect stays until the next move of a piece.
TEST(Play, ACarriedPieceMovedIntoAContainer) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Token(false), "token.scp")});
  const auto drop_into = [](const std::string& container) {
    return "ref2=<serv.var.Token_token>\nref2.trysrc <ref1> trigger @DropOn_Item\nref2.cont=" +
           container;
  };
  Timeline t;
  t.Give("Token_ring").Give("Token_token").Equip("Token_ring", {"Token on"});
  t.Move("serv.newitem i_pouch\nserv.var.pouch=<new.uid>\nref1.bounce <new.uid>", {});
  t.Move(drop_into("<serv.var.pouch>"), {}).Has("Token_token", 1).Strength(105);
  // Reading the balance makes the bank box.
  t.Log("serv.log T:bank=<ref1.bankbalance> <ref1.findlayer(29).type>", {"bank=0 t_eq_bank_box"});
  t.Move(drop_into("<ref1.findlayer(29)>"), {"Token off"}).Has("Token_token", 0).Strength(100);
  t.Bounce("Token_token", {"Token on"}).Strength(105);
  t.Move("ref2=<serv.var.Token_token>\nref2.cont=<serv.var.pouch>", {}).Has("Token_token", 1);
  t.Move("ref1.drop <serv.var.pouch>", {}).Has("Token_token", 0).Strength(105);
  t.Unequip("Token_ring", {"Token off"}).Strength(100);
  ExpectPlays(world, t);
}

// The extra triggers name a trigger the carried token needs for the set:
// its lines run, then the check, and the server logs no "Duplicate
// trigger".
TEST(Play, AnExtraTriggerOfTheCarriedPiece) {
  SuitState token = Token(false);
  token.Memo5 = {"ON=@DropOn_Ground", "serv.log T:dropped"};
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(token, "token.scp")});
  Timeline t;
  t.Give("Token_ring").Give("Token_token").Equip("Token_ring", {"Token on"});
  t.Drop("Token_token", {"dropped", "Token off"}).Strength(100);
  t.Bounce("Token_token", {"Token on"}).Unequip("Token_ring", {"Token off"}).Strength(100);
  ExpectPlays(world, t);
}

// A token given while the set is complete merges with the one held: the
// server deletes one of the two stacks, and the character still holds the
// token, so the set stays complete. Using both up breaks it.
TEST(Play, AStackOfTheCarriedPieceThatMerges) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Token(false), "token.scp")});
  Timeline t;
  t.Give("Token_ring").Give("Token_token").Equip("Token_ring", {"Token on"});
  t.GiveAnother("Token_token", "Token_more").Has("Token_token", 1).Strength(105);
  t.Log("serv.log T:tokens=<ref1.rescount i_Token_token>", {"tokens=2"});
  t.Move("ref1.consume 2 i_Token_token", {"Token off"}).Strength(100);
  t.GiveAnother("Token_token", "Token_last", {"Token on"}).Strength(105);
  t.Unequip("Token_ring", {"Token off"}).Strength(100);
  ExpectPlays(world, t);
}

// Two copies of a carried piece that does not stack: dropping or deleting
// one leaves the set complete while the other is held.
TEST(Play, TwoCopiesOfTheCarriedPiece) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(
      PlaySuit("Rune", {{"ring", "0108a", "t_jewelry", "8"}, {"rune", "01f14", "t_normal", ""}}),
      "rune.scp")});
  Timeline t;
  t.Give("Rune_ring").Give("Rune_rune").GiveAnother("Rune_rune", "Rune_copy");
  t.Equip("Rune_ring", {"Rune on"});
  t.Drop("Rune_rune").Has("Rune_rune", 1).Strength(105);
  t.Delete("Rune_copy", {"Rune off"}).Strength(100);
  t.Bounce("Rune_rune", {"Rune on"}).Strength(105);
  t.Unequip("Rune_ring", {"Rune off"}).Strength(100);
  ExpectPlays(world, t);
}

// Many pieces moved within one tick, as the server's own moves do them:
// resurrection puts the worn pieces back on one by one and the carried
// token into the pack after them, and death takes them all at once. The
// check runs once the moves are done: each set goes on once and off once,
// and a piece taken off and put back on within the tick changes nothing.
TEST(Play, ManyPiecesMovedAtOnce) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(), "knight.scp"), SuitFile(Token(false), "token.scp")});
  Timeline t;
  for (const char* piece :
       {"Knight_helm", "Knight_chest", "Knight_legs", "Token_ring", "Token_token"}) {
    t.Give(piece);
  }
  t.Drop("Token_token");
  t.Move(
       "ref1.equip <serv.var.Knight_helm>\nref1.equip <serv.var.Knight_chest>\n"
       "ref1.equip <serv.var.Knight_legs>\nref1.equip <serv.var.Token_ring>\n"
       "ref1.bounce <serv.var.Token_token>",
       {"Knight on", "Token on"})
      .InAnyOrder()
      .Strength(110);
  t.Move("ref1.unequip <serv.var.Knight_chest>\nref1.equip <serv.var.Knight_chest>", {});
  t.Strength(110);
  t.Move(
       "ref1.unequip <serv.var.Knight_helm>\nref1.unequip <serv.var.Knight_chest>\n"
       "ref1.unequip <serv.var.Knight_legs>\nref1.unequip <serv.var.Token_ring>\n"
       "ref1.drop <serv.var.Token_token>",
       {"Knight off", "Token off"})
      .InAnyOrder()
      .Strength(100);
  ExpectPlays(world, t);
}

TEST(Play, WorldSavedAndRestartedWhileBroken) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(), "knight.scp"), SuitFile(Token(false), "token.scp")});
  Timeline before;
  before.Give("Knight_helm").Give("Knight_chest").Give("Knight_legs");
  before.Give("Token_ring").Give("Token_token");
  before.Equip("Knight_helm").Equip("Knight_chest").Equip("Knight_legs", {"Knight on"});
  before.Equip("Token_ring", {"Token on"});
  before.Unequip("Knight_chest", {"Knight off"}).Drop("Token_token", {"Token off"});
  before.Strength(100).Save();
  ExpectPlays(world, before);

  Timeline after = Timeline::Resumed();
  after.Strength(100).Equip("Knight_chest", {"Knight on"}).Strength(105);
  after.Bounce("Token_token", {"Token on"}).Strength(110);
  after.Unequip("Knight_legs", {"Knight off"}).Unequip("Token_ring", {"Token off"});
  after.Strength(100);
  ExpectPlays(world, after);
}

// Two characters each wear the set: each has a mark of their own. A token
// the second one takes from the first breaks the first one's set and
// leaves the second one's complete.
TEST(Play, TwoCharactersWearingTheSameSet) {
  SuitState token = Token(false);
  token.Memo3 = {"serv.log T:Token on <src.name>", "src.str += 5"};
  token.Memo4 = {"serv.log T:Token off <src.name>", "src.str -= 5"};
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(token, "token.scp")});
  Timeline t;
  t.SecondCharacter().Log("ref1.name=Ann\nref3.name=Bob", {});
  t.Give("Token_ring").Give("Token_token");
  for (const char* piece : {"ring", "token"}) {
    t.Move(std::string("serv.newitem i_Token_") + piece + "\nserv.var.Bob_" + piece +
               "=<new.uid>\nref3.bounce <new.uid>",
           {});
  }
  t.Equip("Token_ring", {"Token on Ann"});
  t.Move("ref3.equip <serv.var.Bob_ring>", {"Token on Bob"});
  t.Move("ref3.bounce <serv.var.Token_token>", {"Token off Ann"}).Strength(100);
  t.Log("serv.log T:Bob str=<ref3.str> has=<ref3.rescount i_Token_token>", {"Bob str=105 has=2"});
  t.Move("ref3.consume 1 i_Token_token", {});
  t.Move("ref3.unequip <serv.var.Bob_ring>", {"Token off Bob"});
  t.Log("serv.log T:Bob str=<ref3.str>", {"Bob str=100"});
  t.Unequip("Token_ring").Strength(100);
  ExpectPlays(world, t);
}

// The server reads names in any letter case: a suit regenerated as KNIGHT
// is the live Knight set, its mark included, so its not-full-set lines are
// the ones that run at the next break.
TEST(Play, RegeneratedInOtherLetterCaseWhileComplete) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(Knight(false), "knight.scp")});
  Timeline before;
  before.Give("Knight_helm").Give("Knight_chest");
  before.Equip("Knight_helm").Equip("Knight_chest", {"Knight on"}).Strength(105).Save();
  ExpectPlays(world, before);

  world.SetSuits({SuitFile(
      PlaySuit("KNIGHT", {{"helm", "01412", "t_armor", "6"}, {"chest", "01415", "t_armor", "13"}}),
      "knight.scp")});
  Timeline after = Timeline::Resumed();
  after.Unequip("Knight_helm", {"KNIGHT off"}).Strength(100);
  after.Equip("Knight_helm", {"KNIGHT on"}).Unequip("Knight_chest", {"KNIGHT off"});
  after.Strength(100);
  ExpectPlays(world, after);
}

// A weapon on layer 2 is held in both hands: the piece on layer 1 pushes
// it off and it pushes that off, so the set never completes.
TEST(Play, ATwoHandedWeaponAndAPieceOnLayerOne) {
  SphereWorld world = CaseWorld();
  world.SetSuits({SuitFile(PlaySuit("Duel", {{"sword", "013b9", "t_weapon_sword", "2"},
                                             {"blade", "013b9", "t_weapon_sword", "1"}}),
                           "duel.scp")});
  Timeline t;
  t.Give("Duel_sword").Give("Duel_blade");
  t.Equip("Duel_sword").Equip("Duel_blade").Worn("Duel_sword", 2, false);
  t.Equip("Duel_sword").Worn("Duel_blade", 1, false).Worn("Duel_sword", 2, true).Strength(100);
  ExpectPlays(world, t);
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> Examples() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(SETARMOUR_EXAMPLES)) {
    if (entry.path().extension() == ".scp") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class ExamplePlays : public ::testing::TestWithParam<std::filesystem::path> {};

// An example as a user plays it: the stone hands a game master the set;
// with every piece worn or held the set is complete and its effect changes
// the character's stats; a curse lowers strength, dexterity and
// intelligence by 40 while it is complete; once every worn piece is off
// again the set is not, and when the curse lifts the stats are back where
// they were, base and modifier alike. Nothing about the script is logged.
TEST_P(ExamplePlays, CompletesBreaksAndLeavesTheStatsAsTheyWere) {
  const std::string script = Slurp(GetParam());
  const SuitState suit = ReadSuit(script);
  const std::string key = ReplaceChar(Trim(suit.Edit1), ' ', '_');
  SphereWorld world = CaseWorld();
  world.SetSuits({{GetParam().filename().string(), script}});

  const std::string stats =
      "serv.log T:stats <ref1.str> <ref1.dex> <ref1.int> <ref1.ostr> <ref1.odex> <ref1.oint>\n";
  // Strength 200 keeps every plate piece on under the curse.
  const std::string character = NewCharacter(7) + "ref1.str=200\nref1.dex=100\nref1.int=100\n";
  const std::string curse = "ref1.modstr -= 40\nref1.moddex -= 40\nref1.modint -= 40\n";
  const std::string lifted = "ref1.modstr += 40\nref1.moddex += 40\nref1.modint += 40\n";
  const std::string mark = "serv.log T:set=<ref1.tag0." + key + "_set>\n";
  std::string has;
  std::string give;
  std::string equip;
  std::string unequip;
  std::vector<std::string> handed;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    const std::string base_id = StripChar(suit.SG1.Cell(ItemTable::kBaseId, row), ' ');
    if (base_id.empty() || base_id == "0") continue;
    const std::string layer = StripChar(suit.SG1.Cell(ItemTable::kLayer, row), ' ');
    const std::string defname = "i_" + key + "_" + base_id;
    const std::string var = key + "_" + base_id;
    has += "serv.log T:" + base_id + "=<ref1.restest 1 " + defname + ">\n";
    handed.push_back(base_id + "=1");
    give += GiveItem(defname, var);
    if (!layer.empty() && layer != "0") {
      equip += "ref1.equip <serv.var." + var + ">\n";
      unequip += "ref1.unequip <serv.var." + var + ">\n";
    }
  }
  const std::string stone = "serv.newitem i_" + key +
                            "_Give_Stone\nref2=<new.uid>\n"
                            "ref1.bounce <ref2>\nref2.trysrc <ref1> trigger @DClick\n";
  const RunResult run =
      world.Run(character + stone + NextTick() + has + stats + give + NextTick() + equip +
                NextTick() + mark + stats + curse + unequip + NextTick() + mark + lifted + stats);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(SuitProblems(run.log), std::vector<std::string>()) << LogText(run.log);
  const std::vector<std::string> trace = Trace(run.log);
  ASSERT_EQ(trace.size(), handed.size() + 6) << LogText(run.log);
  EXPECT_EQ(std::vector<std::string>(trace.begin(),
                                     trace.begin() + static_cast<std::ptrdiff_t>(handed.size())),
            handed);
  const std::string& before = trace[handed.size()];
  EXPECT_EQ(before.rfind("stats ", 0), 0u);
  EXPECT_EQ(trace[handed.size() + 1], "set=01");
  EXPECT_NE(trace[handed.size() + 2], before) << "the set effect changes no stat";
  EXPECT_EQ(trace[handed.size() + 3], "set=0");
  EXPECT_EQ(trace[handed.size() + 4], before);
  EXPECT_EQ(trace.back(), "end");
}

// The steps of the README's "Put it on the shard", as a shard administrator
// takes them with the shipped example: the file in a folder of the scripts
// folder is not loaded until spheretables.scp lists it and the server
// restarts (its resync does not load a newly listed file). The stone is named
// i_<suit name, blanks as _>_Give_Stone; placed and double-clicked, it puts
// every piece into the backpack of a character of plevel 3 (seer) or more,
// nothing into the pack of plevel 2, and stays.
TEST(Play, PutOnTheShardAsTheReadmeSays) {
  const std::string script = Slurp(std::filesystem::path(SETARMOUR_EXAMPLES) / "knight_plate.scp");
  const std::string stone =
      "i_" + ReplaceChar(Trim(ReadSuit(script).Edit1), ' ', '_') + "_Give_Stone";
  ASSERT_EQ(stone, "i_Knight_Plate_Give_Stone");
  std::vector<std::string> pieces = ItemDefNames(script);
  pieces.erase(std::remove(pieces.begin(), pieces.end(), stone), pieces.end());
  ASSERT_EQ(pieces.size(), 6u);

  SphereWorld world = CaseWorld();
  world.SetSuits({});
  const std::filesystem::path scripts = world.folder() / "scripts";
  std::filesystem::create_directories(scripts / "custom");
  std::ofstream(scripts / "custom" / "knight_plate.scp", std::ios::binary) << script;
  // spheretables.scp with the file listed after the pack's "//custom/" line.
  const std::string tables = Slurp(scripts / "spheretables.scp");
  const std::size_t custom = tables.find("//custom/\n");
  ASSERT_NE(custom, std::string::npos);
  std::ofstream(scripts / "spheretables.listed", std::ios::binary)
      << tables.substr(0, custom + 10) << "custom/knight_plate.scp\n"
      << tables.substr(custom + 10);

  // The server's own lines about the file, and about the stone's name.
  const auto about_file = [&stone](const RunResult& run) {
    std::vector<std::string> lines;
    for (const std::string& line : run.log) {
      const bool traced = line.find(")T:") != std::string::npos;
      if (!traced && (line.find("knight_plate.scp") != std::string::npos ||
                      line.find(stone) != std::string::npos)) {
        lines.push_back(line.substr(0, line.find(" [")));
      }
    }
    return lines;
  };
  // Driver lines: the stone placed beside ref1 and double-clicked by it.
  const auto hand_out = [&](int plevel) {
    std::string lines = "serv.newitem " + stone +
                        "\nref2=<new.uid>\nref2.p=1001,1000,0,0\n"
                        "serv.log T:<ref2.baseid> <ref2.name> <ref2.dispid> <ref2.attr>\n"
                        "ref2.trysrc <ref1> trigger @DClick\n"
                        "serv.log T:stone still <ref2.baseid>\n";
    std::vector<std::string> expected{stone + " GMs Knight_Plate Giver Stone i_guildstone 011",
                                      "stone still " + stone};
    for (const std::string& piece : pieces) {
      lines += "serv.log T:" + piece + "=<ref1.findlayer(21).rescount " + piece + ">\n";
      expected.push_back(piece + (plevel > 2 ? "=1" : "=0"));
    }
    expected.emplace_back("end");
    return std::make_pair(lines, expected);
  };

  // Unlisted, the name is unknown. Then the list is changed while the
  // server runs (by the server itself with cp, in place of the
  // administrator's editor; through env, since the server passes the
  // program's path as its first argument too) and the server resyncs,
  // between ticks, so the
  // rest runs from a timer: it sees the list changed and counts the new
  // file, but does not read it. The name stays unknown until a restart.
  const std::string make_stone = "serv.newitem " + stone + "\nserv.log T:made=<new.baseid>\n";
  RunResult run = world.Run(NewCharacter(3) + make_stone +
                            "serv.log T:copied=<syscmd /usr/bin/env cp scripts/spheretables.listed "
                            "scripts/spheretables.scp>\n"
                            "serv.resync\n"
                            "ref1.timerfms 10, f_setarmour_after_resync\n"
                            "[FUNCTION f_setarmour_after_resync]\n" +
                            make_stone);
  ASSERT_FALSE(run.timed_out);
  for (const char* line :
       {"WARNING:Resource 'scripts/spheretables.scp' changed, resync.", "Resync complete!"}) {
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), line), run.log.end()) << line;
  }
  EXPECT_EQ(about_file(run),
            (std::vector<std::string>{"ERROR:(driver.scp,10)Undefined symbol '" + stone + "'",
                                      "ERROR:(driver.scp,16)Undefined symbol '" + stone + "'"}))
      << LogText(run.log);
  EXPECT_EQ(Trace(run.log), (std::vector<std::string>{"made=00", "copied=00", "made=00", "end"}))
      << LogText(run.log);

  // Restarted, the listed file loads at start.
  for (int plevel : {3, 2}) {
    SCOPED_TRACE(plevel);
    auto [lines, at_start] = hand_out(plevel);
    run = world.Run(NewCharacter(plevel) + lines);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(about_file(run), std::vector<std::string>{"Loading scripts/custom/knight_plate.scp"})
        << LogText(run.log);
    EXPECT_EQ(Trace(run.log), at_start) << LogText(run.log);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePlays, ::testing::ValuesIn(Examples()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& param) {
                           return param.param.stem().string();
                         });

}  // namespace
}  // namespace setarmour::servertest
