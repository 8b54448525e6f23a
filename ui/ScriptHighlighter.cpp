#include "ui/ScriptHighlighter.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <string_view>

namespace setarmour::ui {
namespace {

// Statements of the server's script language; sorted for binary search.
constexpr std::array<std::string_view, 27> kKeywords = {
    "BEGIN",        "DORAND",      "DOSWITCH",          "ELIF",
    "ELSE",         "ELSEIF",      "END",               "ENDDO",
    "ENDFOR",       "ENDIF",       "ENDWHILE",          "FOR",
    "FORCHARLAYER", "FORCHARMEMORYTYPE", "FORCHARS",    "FORCLIENTS",
    "FORCONT",      "FORCONTID",   "FORCONTTYPE",       "FORINSTANCES",
    "FORITEMS",     "FOROBJS",     "FORPLAYERS",        "FORTIMERF",
    "IF",           "RETURN",      "WHILE"};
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
  return IsAsciiLetter(next) || next == QLatin1Char('_') ||
         next == QLatin1Char('?') || next == QLatin1Char('<');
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

QTextCharFormat Coloured(const QColor& colour, bool bold, bool italic) {
  QTextCharFormat format;
  format.setForeground(colour);
  if (bold) format.setFontWeight(QFont::Bold);
  if (italic) format.setFontItalic(true);
  return format;
}

}  // namespace

// Colours chosen for contrast on the memos' navy (#000080), each at least
// 7:1, and apart from their yellow text.
TScriptHighlighter::TScriptHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      header_(Coloured(QColor(0x00, 0xFF, 0xFF), true, false)),
      trigger_(Coloured(QColor(0x90, 0xEE, 0x90), true, false)),
      keyword_(Coloured(QColor(0xFF, 0xFF, 0xFF), true, false)),
      expression_(Coloured(QColor(0xFF, 0xB8, 0x80), false, false)),
      comment_(Coloured(QColor(0xA8, 0xB8, 0xD8), false, true)) {}

const QTextCharFormat& TScriptHighlighter::Format(Kind kind) const {
  switch (kind) {
    case Kind::Header: return header_;
    case Kind::Trigger: return trigger_;
    case Kind::Keyword: return keyword_;
    case Kind::Expression: return expression_;
    case Kind::Comment: break;
  }
  return comment_;
}

void TScriptHighlighter::highlightBlock(const QString& text) {
  const int length = static_cast<int>(text.size());
  // The server drops everything from "//" on, wherever it stands.
  int code_end = static_cast<int>(text.indexOf(QLatin1String("//")));
  if (code_end < 0) {
    code_end = length;
  } else {
    setFormat(code_end, length - code_end, comment_);
  }

  int first = 0;
  while (first < code_end && IsBlank(text[first])) ++first;
  if (first == code_end) return;

  int rest = first;
  if (text[first] == QLatin1Char('[')) {
    const int close = static_cast<int>(text.indexOf(QLatin1Char(']'), first));
    if (close >= 0 && close < code_end) {
      setFormat(first, close - first + 1, header_);
      rest = close + 1;
    }
  } else if (const int trigger = TriggerLength(text, first, code_end)) {
    setFormat(first, trigger, trigger_);
    rest = first + trigger;
  } else {
    // Statements stand first on their line, so "for" in a message's words
    // stays plain.
    int word_end = first;
    while (word_end < code_end && IsWordChar(text[word_end])) ++word_end;
    const bool whole = word_end == code_end || text[word_end] != QLatin1Char('.');
    if (word_end > first && whole && IsKeyword(text, first, word_end)) {
      setFormat(first, word_end - first, keyword_);
      rest = word_end;
    }
  }
  HighlightExpressions(text, rest, code_end);
}

// Brackets are matched with a stack. An unclosed "<" does not hide the
// expressions closed inside it: they are found by a second pass that skips
// the unclosed ones, which leaves every other match as it was. Both passes
// are linear in the line's length.
void TScriptHighlighter::HighlightExpressions(const QString& text, int begin,
                                              int end) {
  open_.clear();
  for (int i = begin; i < end; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('<') && OpensExpression(text, i, end)) {
      open_.push_back(i);
    } else if (c == QLatin1Char('>') && !open_.empty()) {
      const int start = open_.back();
      open_.pop_back();
      if (open_.empty()) setFormat(start, i - start + 1, expression_);
    }
  }
  if (open_.empty()) return;

  unclosed_.swap(open_);
  open_.clear();
  std::size_t skip = 0;
  for (int i = unclosed_.front(); i < end; ++i) {
    if (skip < unclosed_.size() && unclosed_[skip] == i) {
      ++skip;
      continue;
    }
    const QChar c = text[i];
    if (c == QLatin1Char('<') && OpensExpression(text, i, end)) {
      open_.push_back(i);
    } else if (c == QLatin1Char('>') && !open_.empty()) {
      const int start = open_.back();
      open_.pop_back();
      if (open_.empty()) setFormat(start, i - start + 1, expression_);
    }
  }
}

}  // namespace setarmour::ui
