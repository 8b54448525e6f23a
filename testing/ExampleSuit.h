#pragma once

// The example suit and the golden files that hold its script, shared by the
// generator's and the reader's tests.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "suit/SuitState.h"

namespace setarmour::testing_support {

inline std::string ReadTestData(const std::string& name) {
  std::ifstream file(std::string(SETARMOUR_TESTDATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void SetRow(SuitState& suit, int row, std::initializer_list<const char*> cells) {
  int column = 0;
  for (const char* cell : cells) suit.SG1.Cell(column++, row) = cell;
}

// The bundled example: a helm worn on layer 6 and a carried token, both
// options on. Its script is dark_plate.scp, its trailing block alone
// dark_plate_block.scp.
inline SuitState DarkPlate() {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Dark Plate";
  suit.CheckBox1 = true;
  suit.CheckBox2 = true;
  suit.Edit4 = "Armour";
  suit.Memo1 = {"src.sysmessage Equipped"};
  suit.Memo3 = {"src.sysmessage Full set"};
  suit.Memo5 = {"on=@Click"};
  SetRow(suit, 1, {"helm", "140a", "t_armor", "Helm", "6", "5", "200", "30", "", "40", "481"});
  SetRow(suit, 2, {"token", "eed", "t_normal", "Set Token", "0", "1"});
  return suit;
}

}  // namespace setarmour::testing_support
