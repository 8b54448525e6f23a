#include "grid/StringGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimerEvent>

#include <algorithm>

#include "text/LongText.h"

namespace setarmour::ui {
namespace {

// Whether a cell's note stops the set.
constexpr int kNoteStopsRole = Qt::UserRole + 1;

// A cell's editor, which remembers the stored text it opened on.
class TCellEditor final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  QString opened_on;
  bool filled = false;
};

// Item cells: painted by the grid's DrawCell, edited in a guarded line edit.
class TCellDelegate final : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                        const QModelIndex& index) const override {
    auto* editor = new TCellEditor(parent);
    editor->setFrame(false);
    const TGuardValidator* guard = GuardLineEdit(*editor, grid_->CellRefusals());
    QObject::connect(guard, &TGuardValidator::Refused, grid_, &TStringGrid::Refused);
    emit grid_->EditorOpened(index.column(), index.row() + 1, editor);
    return editor;
  }

  // A cell too long to draw whole opens read-only on its start, and its
  // editor stores nothing back. Another change of the open cell, such as
  // a finding's tooltip, leaves what is being typed; only a new stored text
  // replaces it.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<TCellEditor*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->filled && edit->opened_on == text) return;
    edit->filled = true;
    edit->opened_on = text;
    edit->setText(ShownPart(text));
    edit->setReadOnly(text.size() > kShownLength);
  }

  // Ctrl+Tab leaves the grid from an open editor too, which the base
  // would take for Tab.
  bool eventFilter(QObject* editor, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
          (key->modifiers() & Qt::ControlModifier)) {
        grid_->Leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    const auto* edit = static_cast<QLineEdit*>(editor);
    if (edit->isReadOnly()) return;
    if (model == grid_->model()) {
      // One step of the grid's undo history.
      grid_->EditCell(index.column(), index.row() + 1, edit->text());
    } else {
      model->setData(index, edit->text(), Qt::EditRole);
    }
  }

  // Measured on what the cell draws, as fitting a column to its cells does.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = ShownPart(shown.text);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : grid_->style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &shown, QSize(), widget);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    emit grid_->DrawCell(painter, index.column(), index.row() + 1, option.rect);
    painter->restore();
    // A block of several cells shows as selected; a single cell is marked
    // only by the focus frame, as the current cell.
    if ((option.state & QStyle::State_Selected) && SeveralSelected()) {
      QColor shade = option.palette.color(QPalette::Active, QPalette::Highlight);
      shade.setAlpha(110);
      painter->fillRect(option.rect, shade);
    }
    // The current cell is marked only by the focus frame.
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect frame;
      frame.QStyleOption::operator=(option);
      frame.state |= QStyle::State_KeyboardFocusChange;
      const QWidget* widget = option.widget;
      QStyle* style = widget ? widget->style() : grid_->style();
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
  }

 private:
  [[nodiscard]] bool SeveralSelected() const {
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    return ranges.size() > 1 ||
           (ranges.size() == 1 && ranges.front().rowCount() * ranges.front().columnCount() > 1);
  }

  TStringGrid* grid_;
};

}  // namespace

THeaderRow::THeaderRow(int height, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), height_(height) {}

QSize THeaderRow::sizeHint() const {
  // The style draws a title inside margins of the row: the row grows past
  // its design height until a line of the header's face fits between
  // them, descenders and all.
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = QRect(0, 0, 100, height_);
  const QRect room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  const int margins = height_ - room.height();
  return {QHeaderView::sizeHint().width(), std::max(height_, fontMetrics().height() + margins)};
}

void THeaderRow::changeEvent(QEvent* event) {
  QHeaderView::changeEvent(event);
  // A new face may need another height: the grid places its rows anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    updateGeometry();
    if (auto* grid = qobject_cast<QTableView*>(parentWidget())) grid->updateGeometry();
  }
}

TStringGrid::TStringGrid(int columns, int item_rows, int row_height, QWidget* parent)
    : QTableWidget(item_rows, columns, parent), refusals_{CommaRefusal(), LineBreakRefusal()} {
  auto* header = new THeaderRow(row_height, this);
  setHorizontalHeader(header);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setMinimumSectionSize(1);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(row_height);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setWordWrap(false);
  setItemDelegate(new TCellDelegate(this));
  for (int c = 0; c < columns; ++c) {
    setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < item_rows; ++r) setItem(r, c, new QTableWidgetItem);
  }
  setCurrentCell(0, 0);
}

TStringGrid::~TStringGrid() {
  // An open editor stores its cell while the grid is still whole, rather
  // than as the base classes delete it.
  CommitEdit();
}

QString TStringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  return cell ? cell->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString& text) {
  QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  if (cell && cell->text() != text) cell->setText(text);
}

QString TStringGrid::Note(int column, int row) const {
  const QTableWidgetItem* cell = row > 0 ? item(row - 1, column) : nullptr;
  return cell ? cell->toolTip() : QString();
}

bool TStringGrid::NoteStops(int column, int row) const {
  const QTableWidgetItem* cell = row > 0 ? item(row - 1, column) : nullptr;
  return cell && cell->data(kNoteStopsRole).toBool();
}

void TStringGrid::SetNote(int column, int row, const QString& note, bool stops) {
  QTableWidgetItem* cell = row > 0 ? item(row - 1, column) : nullptr;
  if (!cell) return;
  stops = stops && !note.isEmpty();
  if (cell->toolTip() != note) {
    cell->setToolTip(note);
    cell->setData(Qt::AccessibleDescriptionRole, note);
  }
  if (cell->data(kNoteStopsRole).toBool() != stops) cell->setData(kNoteStopsRole, stops);
}

void TStringGrid::CommitEdit() {
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool TStringGrid::AtEdge(const QModelIndex& cell, bool forward) const {
  if (!cell.isValid()) return true;
  return forward ? cell.row() == rowCount() - 1 && cell.column() == columnCount() - 1
                 : cell.row() == 0 && cell.column() == 0;
}

void TStringGrid::Leave(bool forward) {
  CommitEdit();
  // QWidget's, not the item view's, which moves between cells: the focus
  // leaves the grid. NOLINTNEXTLINE(bugprone-parent-virtual-call)
  QWidget::focusNextPrevChild(forward);
}

void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Tab in the editor of the last cell leaves the grid rather than opening
  // the first cell again.
  const bool forward = hint == QAbstractItemDelegate::EditNextItem;
  const bool leaves = (forward || hint == QAbstractItemDelegate::EditPreviousItem) &&
                      AtEdge(currentIndex(), forward);
  QTableWidget::closeEditor(editor, leaves ? QAbstractItemDelegate::NoHint : hint);
  // As in Leave, past the item view's move between cells.
  if (leaves) QWidget::focusNextPrevChild(forward);  // NOLINT(bugprone-parent-virtual-call)
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger != SelectedClicked) {
    // A key, a double click or a move opens the editor, or not, at once.
    click_edit_.stop();
    return QTableWidget::edit(index, trigger, event);
  }
  // The release of a double click that opened the editor, or a click on a
  // cell not selected, opens nothing.
  if (state() == EditingState || indexWidget(index) != nullptr ||
      !(editTriggers() & SelectedClicked) || !selectionModel()->isSelected(index)) {
    return false;
  }
  // Waits for a double click, as the base view does, but keys typed
  // meanwhile open the editor themselves rather than being dropped.
  clicked_ = index;
  click_edit_.start(QApplication::doubleClickInterval(), this);
  return true;
}

void TStringGrid::timerEvent(QTimerEvent* event) {
  if (event->timerId() != click_edit_.timerId()) {
    QTableWidget::timerEvent(event);
    return;
  }
  click_edit_.stop();
  // Only where the keyboard still is: an editor opening elsewhere would
  // take the keys typed into another control.
  if (hasFocus() && clicked_.isValid() && clicked_ == currentIndex() && state() != EditingState) {
    QTableWidget::edit(clicked_, AllEditTriggers, nullptr);
  }
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
  click_edit_.stop();
  QTableWidget::focusOutEvent(event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    if (event->modifiers() & Qt::ControlModifier) {
      Leave(forward);
      event->accept();
      return;
    }
    if (AtEdge(current, forward)) {
      // Ignored, the focus moves on to the next control.
      event->ignore();
      return;
    }
  }
  // An open cell editor has the keyboard, so these reach the grid only
  // between edits; its own undo is the editor's.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (IsRedoKey(*event)) {
    Redo();
  } else if (event->matches(QKeySequence::Paste)) {
    PasteClipboard();
  } else if (event->matches(QKeySequence::Cut)) {
    Cut();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
    ClearSelected();
  } else {
    TypeOrMove(event);
    return;
  }
  event->accept();
}

void TStringGrid::TypeOrMove(QKeyEvent* event) {
  // A refused key must not even open the cell's editor.
  const QString typed = TypedText(*event);
  if (!typed.isEmpty() && state() != QAbstractItemView::EditingState) {
    const QString message = RefusalMessage(typed, refusals_);
    if (!message.isEmpty()) {
      emit Refused(message);
      event->accept();
      return;
    }
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace setarmour::ui
