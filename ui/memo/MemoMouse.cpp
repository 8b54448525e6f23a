// The memo and the mouse: selecting by characters, words and lines,
// scrolling while a selection is dragged past the edge, the primary
// selection, dragging selected text and dropping text, the context menu.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <tuple>

#include "memo/Memo.h"

namespace setarmour::ui {
namespace {

// Between steps of scrolling while a selection is dragged past the edge,
// as Qt's own text boxes wait.
constexpr int kAutoScrollMs = 100;

// One distance serves both uses: a third click must fall within it, and a press on the selection
// must leave it to become a drag.
bool Near(const QPoint& a, const QPoint& b) {
  return (a - b).manhattanLength() < QApplication::startDragDistance();
}

}  // namespace

std::pair<TTextPos, TTextPos> TMemo::UnitAt(TPos at) const {
  switch (unit_) {
    case TUnit::Word: {
      const auto word = text_.WordAt(at);
      // Where WordAt finds no word the unit is empty and lies at `at` itself.
      return word.first == word.second ? std::pair{at, at} : word;
    }
    case TUnit::Line: {
      // The line with its line break, as Qt's triple click takes it.
      const TPos end = at.line + 1 < LineCount()
                           ? TPos{at.line + 1, 0}
                           : TPos{at.line, static_cast<int>(text_.Line(at.line).size())};
      return {TPos{at.line, 0}, end};
    }
    case TUnit::Char:
      break;
  }
  return {at, at};
}

// Keeps the unit first pressed selected whichever way the drag goes, by anchoring at its far end.
// With 4 to 7 pressed, a pointer over a word from 0 to 3 selects from 7 back to 0, and one over 8
// to 13 selects from 4 to 13.
void TMemo::ExtendSelection(const QPoint& point) {
  const auto [from, to] = UnitAt(PosAt(point));
  if (from < unit_from_) {
    SetSelection(unit_to_, from);
  } else {
    SetSelection(unit_from_, std::max(to, unit_to_));
  }
}

void TMemo::OfferSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // An empty selection is not offered, so a plain click leaves the primary selection as it is.
  if (clipboard->supportsSelection() && text_.HasSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // Comes before the caret moves, so composed text lands where it was typed, and before PosAt,
  // since it may change the text under the pointer.
  CommitPreedit();
  if (event->button() == Qt::MiddleButton) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
      event->ignore();
      return;
    }
    MoveCaret(PosAt(point), false);
    Insert(clipboard->text(QClipboard::Selection));
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const TPos at = PosAt(point);
  // Qt reports a third click as an ordinary press; the timer and the place left by the double
  // click tell it apart.
  if (triple_click_.isActive() && Near(point, triple_point_)) {
    triple_click_.stop();
    unit_ = TUnit::Line;
    std::tie(unit_from_, unit_to_) = UnitAt(at);
    SetSelection(unit_from_, unit_to_);
    OfferSelection();
    selecting_ = true;
    return;
  }
  // This press may begin a drag or be a mere click, so the selection stays until a move or the
  // release decides.
  if (!shift && text_.HasSelection() && text_.SelectionStart() <= at &&
      at <= text_.SelectionEnd()) {
    drag_pending_ = true;
    press_point_ = point;
    return;
  }
  unit_ = TUnit::Char;
  MoveCaret(at, shift);
  // Read after MoveCaret: without Shift the anchor is the pressed place, with Shift it is the old
  // one, from which a drag goes on extending.
  unit_from_ = unit_to_ = text_.Anchor();
  selecting_ = true;
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  if (drag_pending_) {
    if (!Near(point, press_point_)) {
      // Cleared first, because DragSelection runs an event loop and returns only when the drag is
      // over.
      drag_pending_ = false;
      DragSelection();
    }
    return;
  }
  if (!selecting_) return;
  drag_point_ = point;
  ExtendSelection(point);
  if (viewport()->rect().contains(point)) {
    // Back in the view, moves alone extend the selection. Outside it a running timer is left
    // alone, since starting it anew on each move would keep putting off its tick.
    auto_scroll_.stop();
  } else if (!auto_scroll_.isActive()) {
    auto_scroll_.start(kAutoScrollMs, this);
  }
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  auto_scroll_.stop();
  if (drag_pending_) {
    drag_pending_ = false;
    // The press never became a drag, so it ends as a click: the caret goes there and the selection
    // is dropped.
    MoveCaret(PosAt(event->position().toPoint()), false);
  }
  if (selecting_) {
    selecting_ = false;
    OfferSelection();
  }
}

// Qt sends this in place of the second press, so it sets up what a press would: the unit, its ends
// and the selecting state. It also starts the wait for a third click.
void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint point = event->position().toPoint();
  drag_pending_ = false;
  triple_point_ = point;
  triple_click_.start(QApplication::doubleClickInterval(), this);
  unit_ = TUnit::Word;
  std::tie(unit_from_, unit_to_) = UnitAt(PosAt(point));
  // With no word here the caret stays where the first click put it.
  if (unit_from_ != unit_to_) SetSelection(unit_from_, unit_to_);
  OfferSelection();
  selecting_ = true;
}

void TMemo::DragSelection() {
  const TPos from = text_.SelectionStart();
  const TPos to = text_.SelectionEnd();
  const QString dragged = SelectedText();
  auto* mime = new QMimeData;
  mime->setText(dragged);
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // dropEvent sets this while exec runs, so it must be cleared beforehand.
  dropped_here_ = false;
  // The drag runs an event loop of its own, in which the memo may go or
  // its text change.
  const QPointer<TMemo> alive(this);
  const Qt::DropAction done = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  // The pointer is tested first, as no member may be touched once the memo is gone.
  if (alive.isNull() || done != Qt::MoveAction || dropped_here_) return;
  // A move into another widget takes the text away from here, if it is
  // still where it was dragged from; one within the memo has moved it.
  if (text_.SelectionStart() == from && text_.SelectionEnd() == to && SelectedText() == dragged) {
    Edit(QString(), false);
  }
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selection = text_.HasSelection();
  // The menu is built at every opening, so entries are enabled by the selection, history and
  // clipboard of that moment.
  const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled) {
    QAction* action = menu.addAction(text);
    action->setShortcut(QKeySequence(key));
    action->setEnabled(enabled);
    return action;
  };
  connect(add(tr("&Undo"), QKeySequence::Undo, IsUndoAvailable()), &QAction::triggered, this,
          &TMemo::Undo);
  connect(add(tr("&Redo"), QKeySequence::Redo, IsRedoAvailable()), &QAction::triggered, this,
          &TMemo::Redo);
  menu.addSeparator();
  connect(add(tr("Cu&t"), QKeySequence::Cut, selection), &QAction::triggered, this, &TMemo::Cut);
  connect(add(tr("&Copy"), QKeySequence::Copy, selection), &QAction::triggered, this, &TMemo::Copy);
  connect(add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty()),
          &QAction::triggered, this, &TMemo::Paste);
  connect(add(tr("Delete"), QKeySequence::Delete, selection), &QAction::triggered, this,
          &TMemo::DeleteSelection);
  menu.addSeparator();
  // One line without characters is an empty text, with nothing to select.
  connect(add(tr("Select All"), QKeySequence::SelectAll,
              !(LineCount() == 1 && text_.Line(0).isEmpty())),
          &QAction::triggered, this, &TMemo::SelectAll);
  menu.exec(event->globalPos());
}

void TMemo::dragEnterEvent(QDragEnterEvent* event) {
  if (CanInsert(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (!CanInsert(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  drop_shown_ = true;
  drop_at_ = PosAt(event->position().toPoint());
  // Scrolls when the drop place is not fully in view, so a drag can reach text beyond the edge.
  EnsureVisible(drop_at_);
  viewport()->update();
}

void TMemo::dragLeaveEvent(QDragLeaveEvent* event) {
  QAbstractScrollArea::dragLeaveEvent(event);
  drop_shown_ = false;
  viewport()->update();
}

void TMemo::dropEvent(QDropEvent* event) {
  drop_shown_ = false;
  viewport()->update();
  if (!CanInsert(event->mimeData())) {
    event->ignore();
    return;
  }
  const TPos at = PosAt(event->position().toPoint());
  if (event->source() == this) {
    // Tells DragSelection, still waiting in exec, not to delete the selection after a move. A copy
    // within the memo goes on below like any other drop.
    dropped_here_ = true;
    if (event->dropAction() == Qt::MoveAction) {
      // The store moves the selection itself; when it reports no change there is nothing to
      // refresh.
      if (text_.MoveSelection(at)) AfterTextChange();
      event->acceptProposedAction();
      return;
    }
  }
  // Refused text is not taken, so that a moving drag keeps it where it
  // came from.
  const QString text = event->mimeData()->text();
  // Checked for an insertion at `at`, not over the selection, and before the caret moves, so a
  // refusal changes nothing.
  if (!Accepts(text, at, at)) {
    event->ignore();
    return;
  }
  // Drops the selection, which Edit would otherwise replace by the dropped text.
  MoveCaret(at, false);
  Edit(text, false);
  // The insertion begins at `at`, which therefore still holds; the dropped text ends up selected
  // with the caret after it.
  SetSelection(at, text_.Caret());
  event->acceptProposedAction();
}

}  // namespace setarmour::ui
