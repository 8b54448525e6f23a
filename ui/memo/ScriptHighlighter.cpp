#include "memo/ScriptHighlighter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace setarmour::ui {
namespace {

// Statements of the server's script language; sorted for binary search.
constexpr std::array<std::string_view, 27> kKeywords = {"BEGIN",        "DORAND",
                                                        "DOSWITCH",     "ELIF",
                                                        "ELSE",         "ELSEIF",
                                                        "END",          "ENDDO",
                                                        "ENDFOR",       "ENDIF",
                                                        "ENDWHILE",     "FOR",
                                                        "FORCHARLAYER", "FORCHARMEMORYTYPE",
                                                        "FORCHARS",     "FORCLIENTS",
                                                        "FORCONT",      "FORCONTID",
                                                        "FORCONTTYPE",  "FORINSTANCES",
                                                        "FORITEMS",     "FOROBJS",
                                                        "FORPLAYERS",   "FORTIMERF",
                                                        "IF",           "RETURN",
                                                        "WHILE"};
constexpr std::size_t kLongestKeyword = 17;

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// ASCII only: the script language's names are ASCII, and QChar's Unicode
// tables would cost more per character.
bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return IsAsciiLetter(c) || (u >= '0' && u <= '9') || u == '_';
}

bool IsKeyword(const QString& text, int begin, int end) {
  const auto length = static_cast<std::size_t>(end - begin);
  if (length > kLongestKeyword) return false;
  std::array<char, kLongestKeyword> upper{};
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t u = text[begin + static_cast<int>(i)].unicode();
    upper[i] = static_cast<char>(u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
  }
  return std::binary_search(kKeywords.begin(), kKeywords.end(),
                            std::string_view(upper.data(), length));
}

// A "<" opens an expression when a name (or a nested one) follows, so that
// the comparison in "<local.x> < 5" stays plain.
bool OpensExpression(const QString& text, int at, int end) {
  if (at + 1 >= end) return false;
  const QChar next = text[at + 1];
  return IsAsciiLetter(next) || next == QLatin1Char('_') || next == QLatin1Char('?') ||
         next == QLatin1Char('<');
}

// Length of "ON=@name" (blanks allowed around "=") at `at`, or 0.
int TriggerLength(const QString& text, int at, int end) {
  if (at + 1 >= end) return 0;
  const char16_t o = text[at].unicode();
  const char16_t n = text[at + 1].unicode();
  if ((o != 'O' && o != 'o') || (n != 'N' && n != 'n')) return 0;
  int i = at + 2;
  while (i < end && IsBlank(text[i])) ++i;
  if (i >= end || text[i] != QLatin1Char('=')) return 0;
  ++i;
  while (i < end && IsBlank(text[i])) ++i;
  if (i >= end || text[i] != QLatin1Char('@')) return 0;
  ++i;
  while (i < end && IsWordChar(text[i])) ++i;
  return i - at;
}

// Adds a span, joined with the one before when it is of the same kind and
// they touch.
void Push(std::vector<TSpan>& spans, TSpanKind kind, int start, int length) {
  if (!spans.empty() && spans.back().Kind == kind &&
      spans.back().Start + spans.back().Length == start) {
    spans.back().Length += length;
    return;
  }
  spans.push_back({kind, start, length});
}

// Matches brackets in [from, end) with a stack, passing over the positions
// in `skip` (ascending); pushes each outermost closed expression and returns
// the positions of the "<" left open.
std::vector<int> ScanExpressions(std::vector<TSpan>& spans, const QString& text, int from, int end,
                                 const std::vector<int>& skip) {
  std::vector<int> open;
  std::size_t next_skip = 0;
  for (int i = from; i < end; ++i) {
    if (next_skip < skip.size() && skip[next_skip] == i) {
      ++next_skip;
      continue;
    }
    const QChar c = text[i];
    if (c == QLatin1Char('<') && OpensExpression(text, i, end)) {
      open.push_back(i);
    } else if (c == QLatin1Char('>') && !open.empty()) {
      const int start = open.back();
      open.pop_back();
      if (open.empty()) Push(spans, TSpanKind::Expression, start, i - start + 1);
    }
  }
  return open;
}

// An unclosed "<" does not hide the expressions closed inside it: they are
// found by a second pass that skips the unclosed ones, which leaves every
// other match as it was. Both passes are linear in the line's length, and
// the spans come out in order.
void PushExpressions(std::vector<TSpan>& spans, const QString& text, int begin, int end) {
  const std::vector<int> unclosed = ScanExpressions(spans, text, begin, end, {});
  if (unclosed.empty()) return;
  ScanExpressions(spans, text, unclosed.front(), end, unclosed);
}

}  // namespace

std::vector<TSpan> ScriptSpans(const QString& text) {
  std::vector<TSpan> spans;
  const int length = static_cast<int>(text.size());
  // The server drops everything from "//" on, wherever it stands.
  int code_end = static_cast<int>(text.indexOf(QLatin1String("//")));
  if (code_end < 0) code_end = length;

  int first = 0;
  while (first < code_end && IsBlank(text[first])) ++first;
  if (first < code_end) {
    int rest = first;
    if (text[first] == QLatin1Char('[')) {
      const int close = static_cast<int>(text.indexOf(QLatin1Char(']'), first));
      if (close >= 0 && close < code_end) {
        Push(spans, TSpanKind::Header, first, close - first + 1);
        rest = close + 1;
      }
    } else if (const int trigger = TriggerLength(text, first, code_end)) {
      Push(spans, TSpanKind::Trigger, first, trigger);
      rest = first + trigger;
    } else {
      // Statements stand first on their line, so "for" in a message's words
      // stays plain.
      int word_end = first;
      while (word_end < code_end && IsWordChar(text[word_end])) ++word_end;
      const bool whole = word_end == code_end || text[word_end] != QLatin1Char('.');
      if (word_end > first && whole && IsKeyword(text, first, word_end)) {
        Push(spans, TSpanKind::Keyword, first, word_end - first);
        rest = word_end;
      }
    }
    PushExpressions(spans, text, rest, code_end);
  }
  if (code_end < length) {
    Push(spans, TSpanKind::Comment, code_end, length - code_end);
  }
  return spans;
}

// Colours chosen for contrast on the memos' navy (#000080), each at least
// 7:1, and apart from their yellow text.
const TSpanStyle& SpanStyle(TSpanKind kind) {
  static const TSpanStyle header{QColor(0x00, 0xFF, 0xFF), true, false};
  static const TSpanStyle trigger{QColor(0x90, 0xEE, 0x90), true, false};
  static const TSpanStyle keyword{QColor(0xFF, 0xFF, 0xFF), true, false};
  static const TSpanStyle expression{QColor(0xFF, 0xB8, 0x80), false, false};
  static const TSpanStyle comment{QColor(0xA8, 0xB8, 0xD8), false, true};
  switch (kind) {
    case TSpanKind::Header:
      return header;
    case TSpanKind::Trigger:
      return trigger;
    case TSpanKind::Keyword:
      return keyword;
    case TSpanKind::Expression:
      return expression;
    case TSpanKind::Comment:
      break;
  }
  return comment;
}

}  // namespace setarmour::ui
