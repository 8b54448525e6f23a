#include "generator/MemoCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "generator/ServerNames.h"
#include "generator/ShardNames.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// A plain name: a letter or "_" first, then letters, digits and "_".
bool IsPlainName(std::string_view text) {
  if (text.empty() || IsDigit(text.front())) return false;
  return std::all_of(text.begin(), text.end(), IsNameChar);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The script text of a line as the server reads it: without the comment
// that "//" starts and without blanks around it; `offset` is where it
// starts in the line.
struct Code {
  std::string_view text;
  std::size_t offset = 0;
};

// "  src.str += 5 // hit" gives the text "src.str += 5" and offset 2. The first "//" cuts the line
// wherever it stands, quotes included, and a line of comment alone gives an empty text.
Code CodeOf(std::string_view line) {
  const std::size_t comment = line.find("//");
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = line.size();
  while (end > start && IsBlank(line[end - 1])) --end;
  return {line.substr(start, end - start), start};
}

// The first word of a line: the key the server runs, up to a blank, "=",
// or another character no key holds; "(...)" is part of it.
std::string_view KeyOf(std::string_view code) {
  std::size_t i = 0;
  int depth = 0;
  for (; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A ")" without its "(" must not take depth below 0, or the test for depth 0 would fail and
      // the key would run on past its end.
      if (depth > 0) --depth;
    } else if (depth == 0 && !IsNameChar(c) && c != '.' && c != '<' && c != '>' && c != '[' &&
               c != ']') {
      break;
    }
  }
  return code.substr(0, i);
}

// The part of one step of a key ("findlayer(6)") before its arguments.
std::string_view StepName(std::string_view step) {
  // Without a "(", find returns npos, which min cuts down to the whole step.
  return step.substr(0, std::min(step.find('('), step.size()));
}

// Splits a key at the dots that are not inside "(...)".
std::vector<std::string_view> StepsOf(std::string_view key) {
  std::vector<std::string_view> steps;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '(') ++depth;
    if (key[i] == ')' && depth > 0) --depth;
    if (key[i] == '.' && depth == 0) {
      steps.push_back(key.substr(start, i - start));
      start = i + 1;
    }
  }
  steps.push_back(key.substr(start));
  return steps;
}

// REF1, ARGN2 and the like: a keyword followed by a number.
bool IsNumberedKeyword(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && IsDigit(name[end - 1])) --end;
  if (end == name.size() || end == 0) return false;
  const std::string head = UpperCase(name.substr(0, end));
  return head == "REF" || head == "ARGN" || head == "ARGV" || head == "ARGS" || head == "LOCAL" ||
         head == "TAG";
}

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
};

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
  return Word::kOther;
}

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

  std::vector<MemoFinding> Run() {
    // The item's triggers in the order the definition names them.
    triggers_.emplace_back("@Create");
    Read(5);
    triggers_.emplace_back("@EQUIP");
    Read(1);
    triggers_.emplace_back("@UNEQUIP");
    Read(2);
    Read(3);
    Read(4);
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const MemoFinding& a, const MemoFinding& b) {
                       return std::pair(a.memo, a.line) < std::pair(b.memo, b.line);
                     });
    return std::move(findings_);
  }

 private:
  struct Open {
    Word word;
    std::string key;
    int line;
    int column;
  };

  Setting SettingOf(int memo) const {
    const std::string& key = context_.suit_key;
    switch (memo) {
      case 1:
        return {"the @Equip trigger", key + "_LinkSet",
                "so wearing the pieces never completes the set"};
      case 2:
        return {"the @UnEquip trigger", key + "_DeLinkSet",
                "so taking a piece off never breaks the set"};
      case 3:
        return {"the link function", {}, {}};
      case 4:
        return {"the delink function", {}, {}};
      default:
        return {"the @Create trigger", {}, {}};
    }
  }

  // What the server rejects, or what keeps the set from working, breaks
  // the set; lines that only never run are a warning.
  void Add(int memo, int line, std::size_t column, std::string message,
           Finding::Severity severity = Finding::Severity::kBreaksSet) {
    findings_.push_back({memo, line, static_cast<int>(column + 1),
                         "Memo" + std::to_string(memo) + " line " + std::move(message), severity});
  }

  bool ShardDefines(std::string_view name, unsigned kinds) const {
    return context_.shard != nullptr && context_.shard->Defines(name, kinds);
  }

  bool OwnName(std::string_view name) const {
    return std::any_of(context_.own_names.begin(), context_.own_names.end(),
                       [&](const std::string& own) { return EqualsIgnoringCase(own, name); });
  }

  // A name the server can run or read: its own, the shard's or the suit's.
  bool KnownName(std::string_view name) const {
    return IsServerKeyword(name) || TakesAnyName(name) || IsNumberedKeyword(name) ||
           OwnName(name) || ShardDefines(name, ~0u);
  }

  // What the shard's names leave open, said when they are not known.
  std::string Unless(std::string_view what) const {
    if (context_.shard != nullptr) return {};
    return " (unless the shard's scripts define " + std::string(what) + ")";
  }

  void Read(int memo) {
    const LineList& lines = *memos_[static_cast<std::size_t>(memo - 1)];
    const Setting setting = SettingOf(memo);
    const bool item_trigger = memo == 1 || memo == 2 || memo == 5;
    std::vector<Open> open;
    // A closing word outside any block, and whether lines follow it: the
    // server runs none of them.
    std::optional<Open> stray;
    bool after_stray = false;
    bool call_moved = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = static_cast<int>(i + 1);
      const Code code = CodeOf(lines[i]);
      if (code.text.empty() || code.text.front() == '[') continue;
      const std::string_view key = KeyOf(code.text);
      if (item_trigger && EqualsIgnoringCase(key, "ON")) {
        // A new trigger: the blocks of the one before end here.
        if (stray) ReportStray(memo, *stray, setting, after_stray, false);
        stray.reset();
        after_stray = false;
        ReportOpen(memo, open, setting, false);
        open.clear();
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
          if (open.empty()) stray = here;
          break;
        case Word::kEnd:
          if (open.empty()) {
            stray = here;
          } else {
            open.pop_back();
          }
          break;
        case Word::kOther:
          ReadKey(memo, row, code, key);
          break;
      }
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
  void ReportStray(int memo, const Open& stray, const Setting& setting, bool lines_follow,
                   bool call_follows) {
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
    Add(memo, stray.line, static_cast<std::size_t>(stray.column),
        Quoted(stray.key) + " closes no block: the server ends " + std::string(setting.runs_in) +
            " there without a word, so " + lost + "; remove it, or open its block before it",
        call_follows ? Finding::Severity::kBreaksSet : Finding::Severity::kWarning);
  }

  // Blocks still open where the trigger or function ends. Before the call
  // of a set function an open IF or loop takes the call in; at the end an
  // open block cuts nothing off, but a DORAND or DOSWITCH reads on into the
  // sections after it.
  void ReportOpen(int memo, const std::vector<Open>& open, const Setting& setting,
                  bool call_follows) {
    for (const Open& block : open) {
      const auto column = static_cast<std::size_t>(block.column);
      const std::string what = Quoted(block.key);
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
        Add(memo, block.line, column,
            what + " has no end: the server reads the call of " + setting.call +
                " after the memo as part of the loop, so it does not run when the "
                "loop does not, without a word, " +
                std::string(setting.without_call) + "; close the loop with END" +
                (EqualsIgnoringCase(block.key, "WHILE") ? "WHILE" : "FOR"));
      }
    }
  }

  // An ON= line: the trigger it names, a trigger named twice, and in Memo1
  // and Memo2 the call of the set function that moves into it.
  void ReadTrigger(int memo, int row, const Code& code, const Setting& setting, bool call_moved) {
    std::string_view event = code.text.substr(2);
    while (!event.empty() && (IsBlank(event.front()) || event.front() == '=')) {
      event.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < event.size() && !IsBlank(event[end])) ++end;
    event = event.substr(0, end);
    const auto column = code.offset;
    const std::string_view known = ItemEvent(event);
    if (known.empty()) {
      const std::string_view nearest = NearestItemEvent(event);
      Add(memo, row, column,
          Quoted(code.text) + " names " + Quoted(event) +
              ", a trigger no item has: the server takes the line without a "
              "word and never runs the lines after it; " +
              (nearest.empty() ? std::string("name one of the item's triggers, such as @DClick")
                               : "write on=" + std::string(nearest)),
          Finding::Severity::kWarning);
    } else if (Named(known, memo)) {
      const bool generated =
          EqualsIgnoringCase(known, "@EQUIP") || EqualsIgnoringCase(known, "@UNEQUIP");
      Add(memo, row, column,
          Quoted(code.text) +
              " names a trigger the item already has: the server "
              "logs \"Duplicate trigger '" +
              std::string(known) + "' in '" + context_.first_item +
              "'\" and keeps the first, so the lines after "
              "this one never run" +
              (generated && memo == 5
                   ? std::string(", and the item's own ") + std::string(known) +
                         " with the call of the set function after it never runs, "
                         "so the set never completes"
                   : std::string()) +
              "; remove the line, or write these lines in the memo of that trigger");
    } else {
      triggers_.emplace_back(known);
    }
    if (!setting.call.empty() && !call_moved) {
      Add(memo, row, column,
          Quoted(code.text) + " starts another trigger inside " + std::string(setting.runs_in) +
              ": the call of " + setting.call + " after the memo now runs " +
              (known.empty() ? std::string("never") : "on " + std::string(known)) + ", not in " +
              std::string(setting.runs_in) + ", " + std::string(setting.without_call) +
              "; write extra triggers in Memo5");
    }
  }

  // Whether the item names the trigger `event` already, or will after the
  // memo: Generate writes ON=@Equip after Memo5 and ON=@UnEquip after Memo1.
  bool Named(std::string_view event, int memo) const {
    if (std::any_of(triggers_.begin(), triggers_.end(),
                    [&](const std::string& t) { return EqualsIgnoringCase(t, event); })) {
      return true;
    }
    return (memo == 5 && EqualsIgnoringCase(event, "@EQUIP")) ||
           ((memo == 5 || memo == 1) && EqualsIgnoringCase(event, "@UNEQUIP"));
  }

  // The first word of a line.
  void ReadKey(int memo, int row, const Code& code, std::string_view key) {
    if (key.empty() || key.find('<') != std::string_view::npos ||
        key.find('[') != std::string_view::npos) {
      return;
    }
    const std::vector<std::string_view> steps = StepsOf(key);
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const std::string_view name = StepName(steps[s]);
      if (!IsPlainName(name)) {
        // UID.0123 and the like: a number after a reference.
        if (!name.empty() && IsDigit(name.front()) && s > 0) continue;
        return;
      }
      // The server reads an account's keys on its own terms, without a word
      // for a name it lacks.
      if (TakesAnyName(name) || EqualsIgnoringCase(name, "ACCOUNT")) return;
      const bool last = s + 1 == steps.size();
      if (!last) {
        // A reference the server knows leads on; anything else is not read
        // here.
        if (IsServerKeyword(name) || IsNumberedKeyword(name)) continue;
        return;
      }
      if (KnownName(name)) {
        if (IsDefinitionVerb(name)) ReadDefinitionArgument(memo, row, code, key, name);
        return;
      }
      const std::string nearest = Suggestion(name);
      Add(memo, row, code.offset + static_cast<std::size_t>(name.data() - key.data()),
          "starts with " + Quoted(key) + ": the server logs \"Undefined keyword " + Quoted(name) +
              ".\"" + Unless("a function " + std::string(name)) + " and skips the line; " +
              (nearest.empty() ? std::string("write a verb, property or function the server or "
                                             "the shard defines")
                               : "write " + nearest));
      return;
    }
  }

  // The server's keyword nearest to `name`, lower-cased, or empty; a memo
  // of many lines repeats its misspellings, so each is looked up once, and
  // past a few hundred different ones no more are, to keep checking quick.
  std::string Suggestion(std::string_view name) {
    constexpr std::size_t kMostLookedUp = 256;
    const std::string upper = UpperCase(name);
    auto known = suggestions_.find(upper);
    if (known != suggestions_.end()) return known->second;
    if (suggestions_.size() >= kMostLookedUp) return {};
    return suggestions_.emplace(upper, LowerCased(NearestServerKeyword(name))).first->second;
  }

  static std::string LowerCased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
  }

  static bool IsDefinitionVerb(std::string_view name) {
    for (std::string_view verb : {"NEWITEM", "CONSUME", "RESTEST", "EVENTS"}) {
      if (EqualsIgnoringCase(name, verb)) return true;
    }
    return false;
  }

  // With the shard's names: the definition NEWITEM, CONSUME, RESTEST or
  // EVENTS names, which the server evaluates.
  void ReadDefinitionArgument(int memo, int row, const Code& code, std::string_view key,
                              std::string_view verb) {
    std::string_view rest = code.text.substr(key.size());
    while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '=')) {
      rest.remove_prefix(1);
    }
    ReadDefinitionName(memo, row,
                       code.offset + static_cast<std::size_t>(rest.data() - code.text.data()), rest,
                       verb);
  }

  // `args` as NEWITEM NAME[,...], CONSUME [N] NAME, RESTEST [N] NAME and
  // EVENTS +NAME take them.
  void ReadDefinitionName(int memo, int row, std::size_t column, std::string_view args,
                          std::string_view verb) {
    if (context_.shard == nullptr) return;
    const char* const start = args.data();
    if (EqualsIgnoringCase(verb, "EVENTS")) {
      if (!args.empty() && (args.front() == '+' || args.front() == '-')) args.remove_prefix(1);
    } else if (!EqualsIgnoringCase(verb, "NEWITEM")) {
      std::size_t digits = 0;
      while (digits < args.size() && IsDigit(args[digits])) ++digits;
      if (digits > 0 && digits < args.size() && IsBlank(args[digits])) {
        args.remove_prefix(digits);
        while (!args.empty() && IsBlank(args.front())) args.remove_prefix(1);
      }
    }
    std::size_t end = 0;
    while (end < args.size() && IsNameChar(args[end])) ++end;
    const std::string_view name = args.substr(0, end);
    if (end < args.size() && !IsBlank(args[end]) && args[end] != ',') return;
    if (!IsPlainName(name) || name.find('_') == std::string_view::npos) return;
    if (KnownName(name)) return;
    Add(memo, row, column + static_cast<std::size_t>(name.data() - start),
        "names " + Quoted(name) +
            ", which neither the server nor the shard "
            "defines: the server logs \"Undefined symbol " +
            Quoted(name) + " [Evaluated expression: " + Quoted(name) + "].\" and " +
            std::string(EqualsIgnoringCase(verb, "NEWITEM") ? "makes no item" : "finds none") +
            "; write a definition name the shard defines");
  }

  // "<...>" holding one name, alone or after SRC. or SERV.: the server
  // resolves it or logs "Can't resolve".
  void ReadExpressions(int memo, int row, const Code& code) {
    const std::string_view text = code.text;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
      const std::size_t close = text.find('>', at + 1);
      if (close == std::string_view::npos) return;
      const std::string_view inside = text.substr(at + 1, close - at - 1);
      if (inside.find('<') != std::string_view::npos) {
        at = at + 1;
        continue;
      }
      ReadExpression(memo, row, code.offset + at, inside);
      // <src.restest 1 NAME>: the definition is evaluated too.
      const std::vector<std::string_view> steps = StepsOf(KeyOf(inside));
      const std::string_view last = StepName(steps.back());
      if (EqualsIgnoringCase(last, "RESTEST")) {
        std::string_view args = inside.substr(KeyOf(inside).size());
        while (!args.empty() && IsBlank(args.front())) args.remove_prefix(1);
        ReadDefinitionName(memo, row,
                           code.offset + static_cast<std::size_t>(args.data() - text.data()), args,
                           last);
      }
      at = close + 1;
    }
  }

  void ReadExpression(int memo, int row, std::size_t column, std::string_view inside) {
    std::string_view name = inside;
    for (std::string_view head : {"SRC.", "SERV."}) {
      if (name.size() > head.size() && EqualsIgnoringCase(name.substr(0, head.size()), head)) {
        name.remove_prefix(head.size());
        break;
      }
    }
    // "B" is among the server's words, but no object resolves <b>.
    if (!IsPlainName(name) || (KnownName(name) && !EqualsIgnoringCase(name, "B"))) return;
    Add(memo, row, column,
        "holds " + Quoted("<" + std::string(inside) + ">") +
            ", a name neither the server nor the shard knows: the server logs "
            "\"Can't resolve <" +
            std::string(inside) + ">.\"" + Unless("the name " + std::string(name)) +
            " and reads it as nothing; write a property or function the server "
            "or the shard defines, or leave out the \"<\" and \">\"");
  }

  const std::array<const LineList*, 5>& memos_;
  const MemoContext& context_;
  std::vector<std::string> triggers_;
  std::vector<MemoFinding> findings_;
  std::unordered_map<std::string, std::string> suggestions_;  // by upper case
};

}  // namespace

std::vector<MemoFinding> CheckMemoLines(const std::array<const LineList*, 5>& memos,
                                        const MemoContext& context) {
  return MemoReader(memos, context).Run();
}

}  // namespace setarmour
