/*
 * Implements the memo and grid controls, which check text from the user before it goes in. Keys,
 * input methods and pastes are tested through RefusalMessage; a refusal emits Refused with the
 * reason and leaves the content as it was. Text set by the program through SetText or SetCell
 * skips that test. The grid's own methods count the header as row 0 and items from row 1, while
 * Qt's model counts items from 0, so each crossing between them adds or subtracts 1.
 */
#include "ui/Controls.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QUrl>

#include <limits>

namespace setarmour::ui {
namespace {

// Text a key types, when it types a visible character (not Tab, Return or
// a shortcut).
QString TypedText(const QKeyEvent& event) {
  // An empty result tells the callers to skip the refusal check and pass the key on. Tab, Return
  // and Backspace carry control characters below 0x20, and Delete may carry 0x7F.
  const QString text = event.text();
  if (text.isEmpty() || text.front().unicode() < 0x20 ||
      text.front().unicode() == 0x7F) {
    return {};
  }
  if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return {};
  return text;
}

// Item cells: painted by the grid's DrawCell, edited in a guarded line edit.
class TCellDelegate final : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(TStringGrid* grid)
      : QStyledItemDelegate(grid), grid_(grid) {}

  // The validator's refusals are passed on through the grid's own signal, so a listener needs no
  // access to editors that come and go with each edit.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                        const QModelIndex& /*index*/) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const TGuardValidator* guard = GuardLineEdit(*editor, grid_->CellRefusals());
    QObject::connect(guard, &TGuardValidator::Refused, grid_,
                     &TStringGrid::Refused);
    return editor;
  }

  // The base class is not called, so text, background and selection appear only if a DrawCell
  // handler paints them. The handler must run directly, since the painter is valid just during
  // this call; save and restore keep its pen, clip and other changes out of the next cell. Model
  // row 0 is announced as row 1.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    emit grid_->DrawCell(painter, index.column(), index.row() + 1, option.rect);
    painter->restore();
    // The current cell is marked only by the focus frame.
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect frame;
      // Copies just the common part of the view item option, such as rectangle, state and palette,
      // and leaves the frame's own type and version intact, which styles use to recognise the
      // option.
      frame.QStyleOption::operator=(option);
      // Some styles draw no focus rectangle until the keyboard has been used; this flag makes them
      // draw it after a mouse click as well.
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

TGuardValidator* GuardLineEdit(QLineEdit& edit, TRefusals refusals) {
  // A line edit cuts longer text silently; opened files may hold more.
  edit.setMaxLength(std::numeric_limits<int>::max());
  // setValidator takes no ownership, so the guard is given the edit as its second argument. It is
  // returned for callers to connect to its Refused signal.
  auto* guard = new TGuardValidator(std::move(refusals), &edit);
  edit.setValidator(guard);
  return guard;
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(false);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, QColor(0, 0, 128));
  colours.setColor(QPalette::Text, QColor(255, 255, 0));
  setPalette(colours);
  QFont font;
  font.setFamilies({QStringLiteral("Courier New"),
                    QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  // The style hint and fixed pitch steer font matching if neither named family is found, so that
  // columns of text still line up.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(11);
  setFont(font);
  // Measured after setFont, because the width of a blank depends on the font: a blank 7 pixels
  // wide gives tab stops 56 pixels apart.
  setTabStopDistance(8 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

QString TMemo::Text() const {
  // toPlainText would turn no-break spaces into blanks.
  QString text = document()->toRawText();
  // The raw text separates paragraphs with U+2029, which callers expect as a plain line feed.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

// Bypasses Accepts, so loaded text arrives whole even if typing it would be refused. setPlainText
// also discards the undo history.
void TMemo::SetText(const QString& text) { setPlainText(text); }

// Passes no extra refusals, unlike the grid, which adds commas and line breaks. It emits the
// signal itself, so call it once per attempted input or the user is told twice.
bool TMemo::Accepts(const QString& text) {
  const QString message = RefusalMessage(text, {});
  if (message.isEmpty()) return true;
  emit Refused(message);
  return false;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  const bool is_return =
      event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (is_return && (event->modifiers() & Qt::ShiftModifier)) {
    // Shift+Return would insert a Unicode line separator; make it a line.
    QKeyEvent plain(event->type(), event->key(),
                    event->modifiers() & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    return;
  }
  // Shortcuts give no typed text and go to the base class. A keyboard paste therefore reaches
  // insertFromMimeData, where it is checked.
  const QString typed = TypedText(*event);
  if (!typed.isEmpty() && !Accepts(typed)) {
    // Accepting the refused key keeps Qt from offering it to the parent widget.
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// Composed characters arrive here and not as key presses. The check covers the committed text, not
// the preedit text still being composed.
void TMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!Accepts(event->commitString())) {
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

// Handles both pastes and drops. One refused character rejects the whole text, so no part of it is
// inserted.
void TMemo::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  const QString text = source->text();
  if (Accepts(text)) insertPlainText(text);
}

// A drag with a local file is declined here, so its path is not inserted as text. TFileDrop
// applies the same DroppedFile test when it takes a drag.
bool TMemo::canInsertFromMimeData(const QMimeData* source) const {
  return DroppedFile(source).isEmpty() &&
         QPlainTextEdit::canInsertFromMimeData(source);
}

// Returns the first local file and ignores the rest; a web link followed by two files gives the
// first file. Links alone give an empty result.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

THeaderRow::THeaderRow(int height, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), height_(height) {}

// The width stays Qt's, while the fixed height replaces the one Qt would derive from the font.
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
  // Lifts the style's minimum, which could otherwise hold columns, and below also rows, larger
  // than asked for.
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
    // Every header and item cell gets an object up front, because SetCell and SetNote silently do
    // nothing where none exists.
    setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < item_rows; ++r) setItem(r, c, new QTableWidgetItem);
  }
  setCurrentCell(0, 0);
}

// Coordinates outside the grid find no item and give an empty text.
QString TStringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell =
      row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  return cell ? cell->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString& text) {
  QTableWidgetItem* cell =
      row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  // An equal text is not set again, so refreshing the grid raises no needless change signals.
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

// Works in two passes: all cells are split and checked before the first is written, so a refusal
// leaves the grid untouched. Cells beyond the edges are counted and reported, not treated as a
// refusal. Three rows of two cells pasted at the last column, with room below, write three cells
// and drop three.
void TStringGrid::Paste(const QString& text) {
  if (text.isEmpty()) return;
  // CR LF has to come first in the pattern, or it would match as two breaks and put an empty row
  // between lines.
  static const QRegularExpression line_break(QStringLiteral("\\r\\n|\\r|\\n"));
  QStringList rows = text.split(line_break);
  // Spreadsheets end the last row with a break, and the empty row this leaves would clear the cell
  // below. Just one is removed: "a\n\n" still writes "a" and an empty cell.
  if (rows.size() > 1 && rows.back().isEmpty()) rows.removeLast();
  QList<QStringList> cells;
  for (const QString& row : rows) {
    cells.append(row.split(QLatin1Char('\t')));
    for (const QString& cell : cells.back()) {
      const QString message = RefusalMessage(cell, refusals_);
      if (!message.isEmpty()) {
        emit Refused(message);
        return;
      }
    }
  }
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

// Commits before closing, since closing alone would lose the typed text. NoHint keeps the grid
// from moving on to another cell. Without an open editor nothing happens.
void TStringGrid::CommitEdit() {
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // An open cell editor has the keyboard, so these reach the grid only
  // between edits.
  const QModelIndex current = currentIndex();
  if (event->matches(QKeySequence::Paste)) {
    Paste(QGuiApplication::clipboard()->text());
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
  // Clears the cell without opening its editor. Delete with a modifier falls through to the base
  // class.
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
