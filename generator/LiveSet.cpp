/*
 * Compares the suit a file stores with the one about to replace it, and gives warning text only
 * when both have items and share a key but differ in lines.
 */
#include "generator/LiveSet.h"

#include "suit/SuitView.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

std::string SuitKeyOf(const SuitView& suit) { return ReplaceChar(Trim(suit.Edit1), ' ', '_'); }

}  // namespace

std::string LiveSetWarning(const SuitView& replaced, const SuitView& saved) {
  if (CountItems(*replaced.SG1) == 0 || CountItems(*saved.SG1) == 0) return {};
  if (SuitKeyOf(replaced) != SuitKeyOf(saved)) return {};
  // memos counts from 0, so 2 and 3 are Memo3 and Memo4.
  if (replaced.memos[2].Lines() == saved.memos[2].Lines() &&
      replaced.memos[3].Lines() == saved.memos[3].Lines()) {
    return {};
  }
  return "it replaces a script of the same set with other full-set or not-full-set "
         "lines: characters who wear the set complete now will have the new "
         "not-full-set lines run when it breaks, not the old ones";
}

}  // namespace setarmour
