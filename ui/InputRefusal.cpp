/*
 * Tells the user about refused input and stops a paste that holds some. RefusePaste looks at a key
 * press meant for a control, checks the clipboard text against what that control refuses and hands
 * a refusal to Tell, which writes the status line and then places the tooltip. True from
 * RefusePaste means the key is dealt with and must not reach the control as well.
 */
#include "InputRefusal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <new>
#include <utility>

#include "memo/Memo.h"
#include "text/TextGuard.h"

namespace setarmour::ui {

TInputRefusal::TInputRefusal(std::function<void(const QString&)> show_status,
                             QAbstractItemView& grid, std::function<void()> paste_out_of_memory)
    : show_status_(std::move(show_status)),
      grid_(grid),
      paste_out_of_memory_(std::move(paste_out_of_memory)) {}

void TInputRefusal::Tell(QWidget* control, const QString& message) const {
  show_status_(message);
  QWidget* at = control;
  if (QWidget* focus = QApplication::focusWidget();
      focus && (focus == control || control->isAncestorOf(focus))) {
    at = focus;
  }
  QRect caret;
  // visualRect answers in viewport coordinates, so the viewport stands in for the grid in the
  // check and the mapping below.
  if (at == &grid_) {
    caret = grid_.visualRect(grid_.currentIndex());
    at = grid_.viewport();
  } else {
    caret = at->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  }
  // A caret that is missing or scrolled out of sight gives way to the control's centre.
  if (!caret.isValid() || !at->rect().intersects(caret)) {
    caret = QRect(at->rect().center(), QSize(1, 1));
  }
  QToolTip::showText(at->mapToGlobal(caret.bottomLeft()), message, at);
}

bool TInputRefusal::RefusePaste(QObject* watched, QEvent* event) const {
  if (event->type() != QEvent::KeyPress ||
      !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    return false;
  }
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control) return false;
  TRefusals refusals;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    if (edit->isReadOnly()) return false;
    const auto* guard = qobject_cast<const TGuardValidator*>(edit->validator());
    if (guard) refusals = guard->Refusals();
  }
  const QString message = RefusedPasteMessage(QGuiApplication::clipboard()->text(), refusals);
  if (!message.isEmpty()) {
    Tell(control, message);
    return true;
  }
  // A line edit gets false here and pastes the text itself.
  auto* memo = qobject_cast<TMemo*>(control);
  if (!memo) return false;
  // A memo takes pastes of any size: one too big for memory leaves it as
  // it was.
  try {
    memo->Paste();
  } catch (const std::bad_alloc&) {
    paste_out_of_memory_();
  }
  return true;
}

}  // namespace setarmour::ui
