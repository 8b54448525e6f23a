#pragma once

// Colours the server's script language in a memo: section headers and
// block markers, trigger lines, statement keywords, <...> expressions and
// // comments. Plain text keeps the memo's own colour.

#include <QColor>
#include <QString>

#include <vector>

namespace setarmour::ui {

// What a span of a line is; each has its own style.
enum class TSpanKind { Header, Trigger, Keyword, Expression, Comment };

// Characters [Start, Start + Length) of a line are of kind Kind.
struct TSpan {
  TSpanKind Kind;
  int Start;
  int Length;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

// The coloured spans of one line, in order, none overlapping; adjacent
// spans of one kind are joined. Text outside them is plain.
[[nodiscard]] std::vector<TSpan> ScriptSpans(const QString& line);

struct TSpanStyle {
  QColor Colour;
  bool Bold;
  bool Italic;
};

[[nodiscard]] const TSpanStyle& SpanStyle(TSpanKind kind);

}  // namespace setarmour::ui
