#pragma once

// What the server cases share: a world named after the running case, suits
// made by Generate, and the driver's building blocks.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "generator/Generator.h"
#include "servertest/ServerLog.h"
#include "servertest/SphereWorld.h"
#include "suit/SuitState.h"

namespace setarmour::servertest {

// `text` with every character but ASCII letters, digits and those of
// `also` as "_": "a trigger, twice" gives "a_trigger__twice", a name
// GoogleTest takes for a case and a file system for a folder.
inline std::string PlainName(std::string text, std::string_view also = {}) {
  for (char& c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       also.find(c) != std::string_view::npos;
    if (!plain) c = '_';
  }
  return text;
}

// A fresh world for the running case, named after it.
inline SphereWorld CaseWorld() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return SphereWorld(SETARMOUR_SPHERE_HOME, SETARMOUR_SPHERE_CASES,
                     PlainName(std::string(info->test_suite_name()) + "." + info->name(), "._"));
}

// The suit's script as Generate writes it, as file `name`.
inline ScriptFile SuitFile(const SuitState& suit, std::string name) {
  return {std::move(name), GenerateScript(suit)};
}

// The names of the item definitions before "[EOF]", in order.
inline std::vector<std::string> ItemDefNames(std::string_view script) {
  std::vector<std::string> names;
  constexpr std::string_view kHead = "[ITEMDEF ";
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t end = script.find('\n', at);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "[EOF]") break;
    if (line.substr(0, kHead.size()) == kHead && line.back() == ']') {
      names.emplace_back(line.substr(kHead.size(), line.size() - kHead.size() - 1));
    }
    at = end + 1;
  }
  return names;
}

// Driver lines: a character in the world as ref1, on an account of
// `plevel` (1 is a player, 7 an administrator), with strength 100: the
// plate pieces' definitions in the pack ask for up to 95.
inline std::string NewCharacter(int plevel) {
  return "serv.account add setarmour pw\n"
         "serv.account setarmour plevel " +
         std::to_string(plevel) +
         "\n"
         "serv.newnpc c_man\n"
         "ref1=<new.uid>\n"
         "ref1.account=setarmour\n"
         "ref1.p=1000,1000,0,0\n"
         "ref1.str=100\n"
         "serv.var.setarmour_char=<ref1.uid>\n";
}

// Driver lines that let the server finish what the lines before set off:
// a set is checked at the server's next tick, from timers of 1 ms that its
// pieces' triggers set; the driver goes on from a timer of 2 ms set after
// them, in a function of its own, with ref1 the character again, ref2 the
// object it was and ref3 the second character, if any.
inline std::string NextTick() {
  static int ticks = 0;
  const std::string next = "f_setarmour_tick_" + std::to_string(++ticks);
  return "serv.var.setarmour_ref2=<ref2>\n"
         "ref1.timerfms 2, " +
         next + "\n[FUNCTION " + next +
         "]\n"
         "ref1=<serv.var.setarmour_char>\n"
         "ref2=<serv.var.setarmour_ref2>\n"
         "ref3=<serv.var.setarmour_char2>\n";
}

// Driver lines: a new item of `defname` in ref1's pack, its uid kept in
// the global variable `var` (saved with the world).
inline std::string GiveItem(std::string_view defname, std::string_view var) {
  return "serv.newitem " + std::string(defname) + "\n" + "serv.var." + std::string(var) +
         "=<new.uid>\n"
         "ref1.bounce <new.uid>\n";
}

}  // namespace setarmour::servertest
