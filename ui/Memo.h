#pragma once

// The window's memo: a line-based text box that paints only the lines in
// view, so that memos of a million lines fill and scroll at once.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "ui/MemoText.h"

class QMimeData;
class QPainter;

namespace setarmour::ui {

// Navy multi-line box with yellow fixed-width text, both scroll bars, no
// wrapping; Tab types a tab. A dropped file is left to the window, which
// opens it, rather than typed in as its name. Characters Windows-1252
// cannot hold are refused, typed, pasted, dropped or committed by an input
// method.
class TMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent);

  // The text with "\n" between lines, every character kept.
  [[nodiscard]] QString Text() const;
  // Replaces the text and clears the undo history; "\n", "\r\n" and "\r"
  // break lines.
  void SetText(const QString& text);

  // Lines held: one more than the line breaks.
  [[nodiscard]] int LineCount() const;

  // Whether lines are coloured as the server's script language.
  [[nodiscard]] bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool on);

  // The caret at `column` of `line`, both clamped, nothing selected.
  void MoveCaretTo(int line, int column);
  void MoveCaretToStart();
  void MoveCaretToEnd();
  void SelectAll();
  [[nodiscard]] QString SelectedText() const;

  // Replaces the selection by `text`, as typing or pasting does; a refused
  // character refuses all of it.
  void Insert(const QString& text);

  [[nodiscard]] bool IsUndoAvailable() const { return text_.CanUndo(); }
  [[nodiscard]] bool IsRedoAvailable() const { return text_.CanRedo(); }
  void Undo();
  void Redo();
  void Cut();
  void Copy() const;
  void Paste();

  [[nodiscard]] QVariant inputMethodQuery(
      Qt::InputMethodQuery query) const override;

 signals:
  void Refused(const QString& message);
  // The text changed by typing, an edit command, undo or redo; SetText
  // does not emit it.
  void Edited();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TMemoAccessible;
  using TPos = TTextPos;
  // Room around the text, as Qt's own text boxes leave.
  static constexpr int kMargin = 4;

  bool Accepts(const QString& text);
  [[nodiscard]] bool CanInsert(const QMimeData* source) const;
  // Replaces the selection as one undo step, merged with the step before
  // when both are typed characters that follow each other.
  void Edit(const QString& text, bool typing);
  // Deletes the selection, or else from the caret to `other`.
  void DeleteSelectionOr(TPos other);
  // After the text or the caret changed by an edit, undo or redo: the
  // scroll ranges, the caret in view and blinking anew, a repaint.
  void AfterTextChange();
  void DeleteSelection();
  // Replaces [from, to) by `text` as one undo step, unless a character of
  // it is refused; the caret ends after it.
  void ReplaceRange(TPos from, TPos to, const QString& text);
  // Selects from `anchor` to `caret` and shows the caret.
  void SetSelection(TPos anchor, TPos caret);
  // Tells assistive technology of a change of the text, and of the caret
  // and the selection.
  void ReportChange(const TTextChange& change);
  void ReportCaret();

  // The caret's column, tabs counted to their stop.
  [[nodiscard]] int CaretColumn() const;
  [[nodiscard]] int LineHeight() const;
  [[nodiscard]] qreal CharWidth() const;
  [[nodiscard]] int VisibleLines() const;
  [[nodiscard]] QPoint CaretPoint() const;
  [[nodiscard]] TPos PosAt(const QPoint& point) const;
  // The box of the character at `at` in the view, a line break one column.
  [[nodiscard]] QRect CharRect(TPos at) const;

  // Moves the caret; `keep` leaves the anchor, extending the selection.
  void MoveCaret(TPos to, bool keep, bool vertical = false);
  void EnsureCaretVisible();
  // Scrolls the least that brings `at` into view.
  void EnsureVisible(TPos at);
  void UpdateScrollBars();
  void RestartBlink();
  void DrawLine(QPainter& painter, int line, int y, int first_column,
                int last_column) const;

  TMemoText text_;
  // The column up and down moves keep to across shorter lines.
  int goal_column_ = -1;
  bool highlighted_ = false;
  bool caret_shown_ = true;
  // Whether assistive technology was last told of a selection.
  bool reported_selection_ = false;
  QBasicTimer blink_;
};

}  // namespace setarmour::ui
