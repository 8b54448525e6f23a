// Filling the memo: its whole text set, or replaced as one undo step, from
// a text, from lines or from a script's bytes.

#include <QAccessible>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "memo/Memo.h"
#include "memo/MemoAccessible.h"
#include "text/ControlText.h"

namespace setarmour::ui {
namespace {

// The lines with "\n" between them.
QString JoinedLines(const std::vector<QString>& lines) {
  qsizetype size = lines.empty() ? 0 : static_cast<qsizetype>(lines.size()) - 1;
  for (const QString& line : lines) size += line.size();
  QString text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += lines[i];
  }
  return text;
}

}  // namespace

QString TMemo::Text() const { return text_.Text(); }

void TMemo::SetText(const QString& text) {
  if (MemoAccessibleListened()) {
    QAccessibleTextUpdateEvent event(this, 0, text_.Text(), text);
    TellMemoAccessible(event);
  }
  Refill([&] { text_.SetText(text); });
}

void TMemo::SetLines(std::vector<QString> lines) {
  if (MemoAccessibleListened()) {
    SetText(JoinedLines(lines));
    return;
  }
  Refill([&] { text_.SetLines(std::move(lines)); });
}

void TMemo::SetBytes(std::string bytes) {
  if (MemoAccessibleListened()) {
    SetText(PreviewText(bytes));
    return;
  }
  Refill([&] { text_.SetBytes(std::move(bytes)); });
}

void TMemo::Refill(const std::function<void()>& fill) {
  if (!preedit_.isEmpty()) {
    QGuiApplication::inputMethod()->reset();
    preedit_.clear();
  }
  fill();
  goal_column_ = -1;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

void TMemo::ReplaceText(const QString& text) {
  ReplaceRange({}, text_.End(), text);
  MoveCaretToStart();
}

void TMemo::ReplaceLines(std::vector<QString> lines) {
  // Screen readers are told the inserted text, and block markers are
  // looked for in the text as a paste's are: both through the text.
  const bool marker_possible =
      refuses_markers_ && std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QLatin1String("[#"));
      });
  if (MemoAccessibleListened() || marker_possible) {
    ReplaceText(JoinedLines(lines));
    return;
  }
  if (text_.ReplaceLines(std::move(lines))) {
    AfterTextChange();
  } else {
    MoveCaret(text_.Caret(), true);
  }
  MoveCaretToStart();
}

void TMemo::ReplaceBytes(std::string bytes) {
  // As ReplaceLines: through the text for screen readers and for a memo
  // that refuses block markers, every one of which starts with "[#".
  if (MemoAccessibleListened() || (refuses_markers_ && bytes.find("[#") != std::string::npos)) {
    ReplaceText(PreviewText(bytes));
    return;
  }
  if (text_.ReplaceBytes(std::move(bytes))) {
    AfterTextChange();
  } else {
    MoveCaret(text_.Caret(), true);
  }
  MoveCaretToStart();
}

}  // namespace setarmour::ui
