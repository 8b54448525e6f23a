// The memo and what arrives besides keys: text composed by an input
// method, focus coming and going (the caret's blink), and the timers of
// triple clicks and of scrolling while a selection is dragged.

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTimerEvent>

#include <algorithm>

#include "memo/Memo.h"

namespace setarmour::ui {

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
  preedit_ = event->preeditString();
  // The caret stands at the end of the composed text unless a Cursor attribute places it; the
  // clamp keeps it inside that text.
  preedit_caret_ = static_cast<int>(preedit_.size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preedit_caret_ = std::clamp(attribute.start, 0, preedit_caret_);
    }
  }
  viewport()->update();
  const QString commit = event->commitString();
  // Tested before anything is selected or replaced, so a refused commit leaves the text and the
  // selection as they were.
  if (!commit.isEmpty() && !Accepts(commit)) {
    event->accept();
    return;
  }
  // The range to replace counts from the caret and is cut to the caret's line: with the caret at
  // column 5, start -3 and length 3 select columns 2 to 5, which Edit then replaces.
  if (event->replacementLength() > 0) {
    const TPos caret = text_.Caret();
    const int size = static_cast<int>(text_.Line(caret.line).size());
    const int from =
        std::clamp(caret.column + static_cast<int>(event->replacementStart()), 0, size);
    const int to = std::clamp(from + static_cast<int>(event->replacementLength()), 0, size);
    text_.Select({caret.line, from}, {caret.line, to});
  }
  // An empty commit still deletes a selection, whether the user's or the one just made for
  // replacement.
  if (!commit.isEmpty() || text_.HasSelection()) Edit(commit, true);
  event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // CaretPoint is in viewport coordinates, the query in those of the memo, so the viewport's
      // place is added.
      return QRect(CaretPoint() + viewport()->pos(), QSize(1, LineHeight()));
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return text_.Caret().column;
    case Qt::ImAnchorPosition:
      // Positions index the surrounding text, which is the caret's line alone. An anchor on
      // another line has no index there, so the caret's own column is given.
      return text_.Anchor().line == text_.Caret().line ? text_.Anchor().column
                                                       : text_.Caret().column;
    case Qt::ImSurroundingText:
      return text_.Line(text_.Caret().line);
    case Qt::ImCurrentSelection:
      return SelectedText();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TMemo::CommitPreedit() {
  if (preedit_.isEmpty()) return;
  // The input method answers with an inputMethodEvent, which inserts at the present caret; callers
  // must come here before they move it.
  QGuiApplication::inputMethod()->commit();
  // What the input method did not commit is dropped.
  preedit_.clear();
  viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  CommitPreedit();
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == triple_click_.timerId()) {
    // Stopping at the first tick makes this a single shot: a later press no longer counts as the
    // third click.
    triple_click_.stop();
    return;
  }
  if (event->timerId() == auto_scroll_.timerId()) {
    if (selecting_) {
      // A mouse held still past the edge sends no moves, so each tick extends to its last point
      // again, and showing the caret scrolls the view.
      ExtendSelection(drag_point_);
    } else {
      auto_scroll_.stop();
    }
    return;
  }
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  // Only the strip around the caret is repainted, not the whole view.
  viewport()->update(QRect(CaretPoint(), QSize(4, LineHeight())));
}

}  // namespace setarmour::ui
