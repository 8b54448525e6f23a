#pragma once

// Colours the server's script language in a memo: section headers and
// block markers, trigger lines, statement keywords, <...> expressions and
// // comments. Plain text keeps the memo's own colour.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class QTextDocument;

namespace setarmour::ui {

class TScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  // What a span of a line is; each has its own format.
  enum class Kind { Header, Trigger, Keyword, Expression, Comment };

  // Attaches to `document`, which owns the highlighter from then on.
  explicit TScriptHighlighter(QTextDocument* document);

  [[nodiscard]] const QTextCharFormat& Format(Kind kind) const;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  void HighlightExpressions(const QString& text, int begin, int end);

  QTextCharFormat header_;
  QTextCharFormat trigger_;
  QTextCharFormat keyword_;
  QTextCharFormat expression_;
  QTextCharFormat comment_;
  // Kept between lines so that scanning a line allocates nothing.
  std::vector<int> open_;
  std::vector<int> unclosed_;
};

}  // namespace setarmour::ui
