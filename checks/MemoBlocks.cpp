/*
 * Follows the blocks of a memo's script lines and reports those that cut off, or run on past, the
 * trigger or function they stand in. Read sorts the first word of a line with WordOf, keeps a
 * stack of open blocks and remembers a closing word found outside them; lines after such a word
 * are only noted as lost. At a new item trigger and at the end of the memo, ReportStray and
 * ReportOpen turn that state into findings. Their wording and severity depend on whether the call
 * of the set function still follows.
 */
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/MemoReader.h"
#include "toolkit/Fields.h"

namespace setarmour::memo {

// The key is upper-cased once and compared whole, so "forcont" is a loop, while "FORGE" matches
// nothing and is read as an ordinary key.
Word WordOf(std::string_view key) {
  const std::string upper = UpperCase(key);
  if (upper == "IF") return Word::kIf;
  if (upper == "ELSE" || upper == "ELSEIF" || upper == "ELIF") return Word::kMiddle;
  if (upper == "WHILE") return Word::kLoop;
  for (std::string_view loop : {"FOR", "FORCHARLAYER", "FORCHARMEMORYTYPE", "FORCHARS",
                                "FORCLIENTS", "FORCONT", "FORCONTID", "FORCONTTYPE", "FORINSTANCES",
                                "FORITEMS", "FOROBJS", "FORPLAYERS", "FORTIMERF"}) {
    if (upper == loop) return Word::kLoop;
  }
  if (upper == "BEGIN") return Word::kBegin;
  if (upper == "DORAND" || upper == "DOSWITCH") return Word::kChoice;
  for (std::string_view end :
       {"END", "ENDIF", "ENDDO", "ENDFOR", "ENDRAND", "ENDSWITCH", "ENDWHILE"}) {
    if (upper == end) return Word::kEnd;
  }
  if (upper == "BREAK" || upper == "CONTINUE") return Word::kJump;
  if (upper == "RETURN") return Word::kReturn;
  return Word::kOther;
}

void MemoReader::Read(int memo) {
  // Memos are numbered from 1 and the array from 0. The number must be 1 to 5 and the entry must
  // not be null, as neither is tested here.
  const LineList& lines = *memos_[static_cast<std::size_t>(memo - 1)];
  const Setting setting = SettingOf(memo);
  // These memos stand inside an item's triggers, where an ON line starts another trigger. Memo3
  // and Memo4 stand in functions, where it ends the function.
  const bool item_trigger = memo == 1 || memo == 2 || memo == 5;
  std::vector<Open> open;
  // A closing word outside any block, and whether lines follow it: the
  // server runs none of them.
  std::optional<Open> stray;
  bool after_stray = false;
  // Once set, it stays set for the rest of the memo: the call written after the memo then belongs
  // to the last trigger the memo opened, not to the one it began in.
  bool call_moved = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i + 1);
    const Code code = CodeOf(lines[i]);
    // Skipped before the stray test, so blank lines and comments after a closing word do not count
    // as lost lines.
    if (code.text.empty() || code.text.front() == '[') continue;
    const std::string_view key = KeyOf(code.text);
    if (!item_trigger && EqualsIgnoringCase(key, "ON")) {
      // In a function a trigger line marks its end.
      stray = Open{Word::kReturn, std::string(code.text), row, static_cast<int>(code.offset)};
      continue;
    }
    if (item_trigger && EqualsIgnoringCase(key, "ON")) {
      // A new trigger: the blocks of the one before end here.
      if (stray) ReportStray(memo, *stray, setting, after_stray, false);
      stray.reset();
      after_stray = false;
      ReportOpen(memo, open, setting, false);
      open.clear();
      // Gets the flag as it was before this line, which tells the memo's first ON line from later
      // ones.
      ReadTrigger(memo, row, code, setting, call_moved);
      call_moved = true;
      continue;
    }
    if (stray) {
      after_stray = true;
      continue;
    }
    const Word word = WordOf(key);
    const Open here{word, std::string(key), row, static_cast<int>(code.offset)};
    switch (word) {
      case Word::kIf:
      case Word::kLoop:
      case Word::kBegin:
      case Word::kChoice:
        open.push_back(here);
        break;
      case Word::kMiddle:
      case Word::kJump:
      case Word::kReturn:
        // Inside a block these words are accepted whatever the block's kind. Outside one, the word
        // becomes the stray that ends the section.
        if (open.empty()) stray = here;
        break;
      case Word::kEnd:
        if (open.empty()) {
          stray = here;
        } else {
          // A closing word takes the innermost block, whatever its kind: after IF and WHILE, a
          // single ENDIF closes the WHILE and leaves the IF open.
          open.pop_back();
        }
        break;
      case Word::kOther:
        ReadKey(memo, row, code, key);
        if (memo == 3 || memo == 4) ReadBaseStatWrite(memo, row, code, key);
        break;
    }
    // Also reached for block heads, such as an IF condition, and for the stray line itself. Only
    // the lines after a stray are passed over.
    ReadExpressions(memo, row, code);
  }
  // What follows the memo: the call of the set function, or nothing.
  const bool call_follows = !setting.call.empty() && !call_moved;
  if (stray) ReportStray(memo, *stray, setting, after_stray, call_follows);
  ReportOpen(memo, open, setting, call_follows);
}

// A closing word, ELSE or BREAK outside any block ends the trigger or
// function there without a word: a finding when it cuts off lines or the
// call of the set function.
void MemoReader::ReportStray(int memo, const Open& stray, const Setting& setting, bool lines_follow,
                             bool call_follows) {
  // A stray word with nothing behind it costs nothing: a RETURN as the last line of Memo3 gives no
  // finding, since no call follows that memo.
  if (!lines_follow && !call_follows) return;
  const std::string call = "the call of " + setting.call + " after the memo";
  std::string lost;
  if (lines_follow && call_follows) {
    lost = "the memo's lines after it never run, nor does " + call + ", " +
           std::string(setting.without_call);
  } else if (lines_follow) {
    lost = "the memo's lines after it never run";
  } else {
    lost = call + " never runs, " + std::string(setting.without_call);
  }
  const std::string ends =
      "the server ends " + std::string(setting.runs_in) + " there without a word, so " + lost;
  if (stray.word == Word::kReturn) {
    // Read stores both a RETURN and an ON line of a function under this word, so the key decides
    // between the two messages and their advice.
    const bool trigger_line = EqualsIgnoringCase(KeyOf(stray.key), "ON");
    Add(memo, stray.line, static_cast<std::size_t>(stray.column),
        Quoted(stray.key) + (trigger_line ? " is a trigger line: " : " outside any block: ") +
            ends +
            (trigger_line ? "; write extra triggers in Memo5"
                          : "; put it inside an IF, or after the lines that must run"),
        call_follows ? Finding::Severity::kBreaksSet : Finding::Severity::kWarning);
    return;
  }
  // Losing the call of the set function breaks the set; losing only lines of the memo is a
  // warning.
  Add(memo, stray.line, static_cast<std::size_t>(stray.column),
      Quoted(stray.key) + " closes no block: " + ends + "; remove it, or open its block before it",
      call_follows ? Finding::Severity::kBreaksSet : Finding::Severity::kWarning);
}

// Blocks still open where the trigger or function ends. Before the call
// of a set function an open IF or loop takes the call in; at the end an
// open block cuts nothing off, but a DORAND or DOSWITCH reads on into the
// sections after it.
void MemoReader::ReportOpen(int memo, const std::vector<Open>& open, const Setting& setting,
                            bool call_follows) {
  // Goes from the outermost block inwards and judges each by itself, so two nested IFs left open
  // before the call give two findings.
  for (const Open& block : open) {
    const auto column = static_cast<std::size_t>(block.column);
    const std::string what = Quoted(block.key);
    // Tested without regard to the call, because an open choice block reads on past the section's
    // end in either case.
    if (block.word == Word::kChoice) {
      Add(memo, block.line, column,
          what +
              " has no ENDDO: the server runs one of its lines and then "
              "reads on past the end of " +
              std::string(setting.runs_in) +
              " for the block's end, without a word: it runs the lines that "
              "follow the next closing word of the script, whatever section "
              "they belong to, or hangs when there is none; close the block "
              "with ENDDO");
    } else if (call_follows && block.word == Word::kIf) {
      Add(memo, block.line, column,
          what + " has no ENDIF: the server reads the call of " + setting.call +
              " after the memo as part of the IF, so it runs only when the "
              "condition holds, without a word; otherwise the set function "
              "never runs, " +
              std::string(setting.without_call) + "; close the block with ENDIF");
    } else if (call_follows && block.word == Word::kLoop) {
      // Only WHILE is closed by ENDWHILE; the other loop words, all beginning with FOR, get ENDFOR
      // as advice.
      Add(memo, block.line, column,
          what + " has no end: the server closes the loop at the end of " +
              std::string(setting.runs_in) + " without a word, with the call of " + setting.call +
              " after the memo inside it, so the call runs once for each round of the "
              "loop, and not at all when the loop runs none; close the loop with END" +
              (EqualsIgnoringCase(block.key, "WHILE") ? "WHILE" : "FOR"),
          Finding::Severity::kWarning);
    }
  }
}

}  // namespace setarmour::memo
