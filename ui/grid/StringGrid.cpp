#include "grid/StringGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <new>

#include "text/LongText.h"

namespace setarmour::ui {
namespace {

// Item cells: painted by the grid's DrawCell, edited in a guarded line edit.
class TCellDelegate final : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(TStringGrid* grid)
      : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                        const QModelIndex& /*index*/) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const TGuardValidator* guard = GuardLineEdit(*editor, grid_->CellRefusals());
    QObject::connect(guard, &TGuardValidator::Refused, grid_,
                     &TStringGrid::Refused);
    return editor;
  }

  // A cell too long to draw whole opens read-only on its start, and its
  // editor stores nothing back.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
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
        grid_->Leave(key->key() == Qt::Key_Tab &&
                     !(key->modifiers() & Qt::ShiftModifier));
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    const auto* edit = static_cast<QLineEdit*>(editor);
    if (!edit->isReadOnly()) model->setData(index, edit->text(), Qt::EditRole);
  }

  // Measured on what the cell draws, as fitting a column to its cells does.
  QSize sizeHint(const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = ShownPart(shown.text);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : grid_->style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &shown, QSize(),
                                   widget);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    emit grid_->DrawCell(painter, index.column(), index.row() + 1, option.rect);
    painter->restore();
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
  TStringGrid* grid_;
};

}  // namespace

THeaderRow::THeaderRow(int height, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), height_(height) {}

QSize THeaderRow::sizeHint() const {
  return {QHeaderView::sizeHint().width(), height_};
}

TStringGrid::TStringGrid(int columns, int item_rows, int row_height,
                         QWidget* parent)
    : QTableWidget(item_rows, columns, parent),
      refusals_{CommaRefusal(), LineBreakRefusal()} {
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
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked |
                  QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setWordWrap(false);
  setItemDelegate(new TCellDelegate(this));
  for (int c = 0; c < columns; ++c) {
    setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < item_rows; ++r) setItem(r, c, new QTableWidgetItem);
  }
  setCurrentCell(0, 0);
}

QString TStringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell =
      row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  return cell ? cell->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString& text) {
  QTableWidgetItem* cell =
      row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  if (cell && cell->text() != text) cell->setText(text);
}

QString TStringGrid::Note(int column, int row) const {
  const QTableWidgetItem* cell = row > 0 ? item(row - 1, column) : nullptr;
  return cell ? cell->toolTip() : QString();
}

void TStringGrid::SetNote(int column, int row, const QString& note) {
  QTableWidgetItem* cell = row > 0 ? item(row - 1, column) : nullptr;
  if (cell && cell->toolTip() != note) cell->setToolTip(note);
}

void TStringGrid::Paste(const QString& text) {
  if (text.isEmpty()) return;
  static const QRegularExpression line_break(QStringLiteral("\\r\\n|\\r|\\n"));
  QStringList rows = text.split(line_break);
  if (rows.size() > 1 && rows.back().isEmpty()) rows.removeLast();
  // Line breaks and tabs part rows and cells here; anything else a cell
  // refuses refuses the whole paste, named by its place in the text.
  TRefusals within_cells;
  for (const TRefusal& refusal : refusals_) {
    if (!refusal.Chars.contains(QLatin1Char('\n'))) {
      within_cells.push_back(refusal);
    }
  }
  // A marker lies within one cell: it holds no tab or line break.
  QString message = RefusedPasteMessage(text, within_cells);
  if (message.isEmpty()) message = MarkerRefusalMessage(text, /*pasted=*/true);
  if (!message.isEmpty()) {
    emit Refused(message);
    return;
  }
  QList<QStringList> cells;
  for (const QString& row : rows) cells.append(row.split(QLatin1Char('\t')));
  const QModelIndex start = currentIndex();
  const int top = start.isValid() ? start.row() : 0;
  const int left = start.isValid() ? start.column() : 0;
  int dropped = 0;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    for (qsizetype j = 0; j < cells[i].size(); ++j) {
      const qsizetype row = top + i;
      const qsizetype column = left + j;
      if (row < rowCount() && column < columnCount()) {
        SetCell(static_cast<int>(column), static_cast<int>(row) + 1,
                cells[i][j]);
      } else {
        ++dropped;
      }
    }
  }
  if (dropped > 0) {
    emit Told(QStringLiteral("%1 pasted %2 dropped, past the last column or "
                             "row")
                  .arg(dropped)
                  .arg(dropped == 1 ? QStringLiteral("cell")
                                    : QStringLiteral("cells")));
  }
}

void TStringGrid::CommitEdit() {
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool TStringGrid::AtEdge(const QModelIndex& cell, bool forward) const {
  if (!cell.isValid()) return true;
  return forward ? cell.row() == rowCount() - 1 &&
                       cell.column() == columnCount() - 1
                 : cell.row() == 0 && cell.column() == 0;
}

void TStringGrid::Leave(bool forward) {
  CommitEdit();
  QWidget::focusNextPrevChild(forward);
}

void TStringGrid::closeEditor(QWidget* editor,
                              QAbstractItemDelegate::EndEditHint hint) {
  // Tab in the editor of the last cell leaves the grid rather than opening
  // the first cell again.
  const bool forward = hint == QAbstractItemDelegate::EditNextItem;
  const bool leaves =
      (forward || hint == QAbstractItemDelegate::EditPreviousItem) &&
      AtEdge(currentIndex(), forward);
  QTableWidget::closeEditor(editor,
                            leaves ? QAbstractItemDelegate::NoHint : hint);
  if (leaves) QWidget::focusNextPrevChild(forward);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    const bool forward = event->key() == Qt::Key_Tab &&
                         !(event->modifiers() & Qt::ShiftModifier);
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
  // between edits.
  if (event->matches(QKeySequence::Paste)) {
    try {
      Paste(QGuiApplication::clipboard()->text());
    } catch (const std::bad_alloc&) {
      emit Refused(QStringLiteral("Not enough memory to paste; the cells are "
                                  "as they were"));
    }
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    if (current.isValid()) {
      QGuiApplication::clipboard()->setText(
          Cell(current.column(), current.row() + 1));
    }
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    if (current.isValid()) {
      SetCell(current.column(), current.row() + 1, QString());
    }
    event->accept();
    return;
  }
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
