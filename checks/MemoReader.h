#pragma once

// The memo reader behind CheckMemoLines, shared by the files that each read
// one thing in the memos' lines: the first words and the definitions they
// name (MemoWords.cpp), "<...>" (MemoExpressions.cpp), blocks
// (MemoBlocks.cpp), ON= lines (MemoTriggers.cpp) and the set effect's
// writes of base stats (MemoStats.cpp). Not part of the
// library's contract: MemoCheck.h is.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checks/MemoCheck.h"
#include "checks/SuitCheck.h"
#include "toolkit/LineBlocks.h"

namespace setarmour::memo {

// ASCII classes as the server's script reader sees them.
bool IsBlank(char c);
bool IsLetter(char c);
bool IsDigit(char c);
bool IsNameChar(char c);

// A plain name: a letter or "_" first, then letters, digits and "_".
bool IsPlainName(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

std::string Quoted(std::string_view text);

// The script text of a line as the server reads it: without the comment
// that "//" starts and without blanks around it; `offset` is where it
// starts in the line.
struct Code {
  std::string_view text;
  std::size_t offset = 0;
};

Code CodeOf(std::string_view line);

// The first word of a line: the key the server runs, up to a blank, "=",
// or another character no key holds; "(...)" is part of it.
std::string_view KeyOf(std::string_view code);

// The part of one step of a key ("findlayer(6)") before its arguments.
std::string_view StepName(std::string_view step);

// Splits a key at the dots that are not inside "(...)".
std::vector<std::string_view> StepsOf(std::string_view key);

// REF1, ARGN2 and the like: a keyword followed by a number.
bool IsNumberedKeyword(std::string_view name);

// The script's block words.
enum class Word {
  kOther,
  kIf,      // IF
  kMiddle,  // ELSE, ELSEIF, ELIF
  kLoop,    // WHILE, FOR and its kin
  kBegin,   // BEGIN
  kChoice,  // DORAND, DOSWITCH
  kEnd,     // END, ENDIF, ENDDO, ENDFOR, ENDRAND, ENDSWITCH, ENDWHILE
  kJump,    // BREAK, CONTINUE
  kReturn,  // RETURN
};

Word WordOf(std::string_view key);

// Where a memo's lines run, and what Generate writes after them.
struct Setting {
  std::string_view runs_in;       // "the @Equip trigger"
  std::string call;               // the set function called after the memo, or empty
  std::string_view without_call;  // what is lost when the call does not run
};

class MemoReader {
 public:
  MemoReader(const std::array<const LineList*, 5>& memos, const MemoContext& context)
      : memos_(memos), context_(context) {}

  std::vector<MemoFinding> Run();

 private:
  struct Open {
    Word word;
    std::string key;
    int line;
    int column;
  };

  Setting SettingOf(int memo) const;

  // What the server rejects, or what keeps the set from working, breaks
  // the set; lines that only never run are a warning.
  void Add(int memo, int line, std::size_t column, std::string message,
           Finding::Severity severity = Finding::Severity::kBreaksSet);
  // Marks the last finding as one about `word`, a name of `sort` that
  // neither the server nor the shard defines, at `column` of its line
  // (counted from 0).
  void Undefined(std::string_view word, std::size_t column, NameSort sort);

  bool ShardDefines(std::string_view name, unsigned kinds) const;
  bool OwnName(std::string_view name) const;

  // A name the server can run or read: its own, the shard's or the suit's.
  bool KnownName(std::string_view name) const;

  // The file, named from the shard's folder, of a script the server does
  // not load that defines `name` as any of `kinds`; empty when none does.
  std::string UnloadedFile(std::string_view name, unsigned kinds) const;

  // What the shard's names leave open, said when they are not known.
  std::string Unless(std::string_view what) const;

  // Blocks (MemoBlocks.cpp).
  void Read(int memo);
  void ReportStray(int memo, const Open& stray, const Setting& setting, bool lines_follow,
                   bool call_follows);
  void ReportOpen(int memo, const std::vector<Open>& open, const Setting& setting,
                  bool call_follows);

  // ON= lines (MemoTriggers.cpp).
  void ReadTrigger(int memo, int row, const Code& code, const Setting& setting, bool call_moved);
  bool Named(std::string_view event, int memo) const;

  // First words and the definitions they name (MemoWords.cpp).
  void ReadKey(int memo, int row, const Code& code, std::string_view key);
  std::string Suggestion(std::string_view name);
  static std::string LowerCased(std::string_view text);
  static bool IsDefinitionVerb(std::string_view name);
  void ReadDefinitionArgument(int memo, int row, const Code& code, std::string_view key,
                              std::string_view verb);
  void ReadDefinitionName(int memo, int row, std::size_t column, std::string_view args,
                          std::string_view verb);

  // A full-set or not-full-set line that writes a base stat (MemoStats.cpp).
  void ReadBaseStatWrite(int memo, int row, const Code& code, std::string_view key);

  // "<...>" (MemoExpressions.cpp).
  void ReadExpressions(int memo, int row, const Code& code);
  void ReadExpression(int memo, int row, std::size_t column, std::string_view inside);
  bool ReadOtherKindsName(int memo, int row, std::size_t column, std::string_view inside,
                          std::string_view name, bool on_character);
  bool ReadDefinitionValue(int memo, int row, std::size_t column, std::string_view inside,
                           std::string_view name);

  const std::array<const LineList*, 5>& memos_;
  const MemoContext& context_;
  std::vector<std::string> triggers_;
  std::vector<MemoFinding> findings_;
  std::unordered_map<std::string, std::string> suggestions_;  // by upper case
};

}  // namespace setarmour::memo
