#pragma once

// The window's memo: a line-based text box that paints only the lines in
// view, so that memos of a million lines fill and scroll at once.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "memo/MemoText.h"

class QMimeData;
class QPainter;

namespace setarmour::ui {

// Navy multi-line box with yellow fixed-width text, both scroll bars, no
// wrapping; Tab types a tab, Ctrl+Tab leaves. A dropped file is left to
// the window, which opens it, rather than typed in as its name.
// Characters Windows-1252 cannot hold are refused, typed, pasted, dropped
// or committed by an input method. The mouse selects by characters, words
// (a double click) or lines (a triple click), and selected text drags out
// to be moved or, with Ctrl, copied; screen readers read and edit the
// text.
class TMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent);

  // The text with "\n" between lines, every character kept.
  [[nodiscard]] QString Text() const;
  // Replaces the text and clears the undo history; "\n", "\r\n", "\r" and
  // the paragraph separator U+2029 break lines.
  void SetText(const QString& text);

  // Replaces the text by `lines`, none holding a line break, as SetText of
  // them joined by "\n" does.
  void SetLines(std::vector<QString> lines);

  // Replaces the whole text as one step that Undo takes back, the caret
  // at the start; emits Edited.
  void ReplaceText(const QString& text);
  // The same with `lines`, none holding a line break and every character
  // one that Windows-1252 holds (bytes decoded), for ReplaceText of them
  // joined by "\n": a long text is never held whole beside its lines.
  void ReplaceLines(std::vector<QString> lines);

  // The same with the lines of script bytes, as ReplaceLines of
  // PreviewLines(bytes); bytes that break only at CR LF are kept as the
  // memo's text until an edit changes it (TMemoText::ReplaceBytes).
  void ReplaceBytes(std::string bytes);
  // Replaces the text by the lines of script bytes, as SetText of
  // PreviewText(bytes), keeping them as ReplaceBytes does.
  void SetBytes(std::string bytes);
  // The bytes ReplaceBytes or SetBytes kept while no edit has changed
  // them, or null.
  [[nodiscard]] const std::string* Bytes() const { return text_.Bytes(); }

  // A number that changes with every change of the text, edit or not, and
  // is never given to another memo's text or an earlier one of this memo.
  [[nodiscard]] std::uint64_t Version() const { return text_.Version(); }

  // Lines held: one more than the line breaks.
  [[nodiscard]] int LineCount() const;
  // Line `line`, which must be below LineCount(), without its break.
  [[nodiscard]] const QString& Line(int line) const { return text_.Line(line); }

  // Whether lines are coloured as the server's script language.
  [[nodiscard]] bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool on);

  // The caret at `column` of `line`, both clamped, nothing selected.
  void MoveCaretTo(int line, int column);
  // The caret's line and its column, in characters.
  [[nodiscard]] int CaretLine() const { return text_.Caret().line; }
  [[nodiscard]] int CaretIndex() const { return text_.Caret().column; }
  // Replaces columns `from` to `to` of the caret's line by `text` as one
  // undo step, the caret after it; emits Edited. A refused character
  // refuses all of it.
  void ReplaceInCaretLine(int from, int to, const QString& text);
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
  // Memos whose lines the saved script stores refuse block markers, typed
  // or pasted, in the line they would make.
  void SetRefusesBlockMarkers(bool refuses) { refuses_markers_ = refuses; }

  // What the memo's tooltip tells and a screen reader reads of it after
  // its name: `about` (none unless set), then the findings on its lines,
  // `notes`, then that Tab types a tab and Ctrl+Tab leaves the memo.
  void SetAbout(const QString& about);
  void SetNotes(const QString& notes);
  [[nodiscard]] const QString& Notes() const { return notes_; }
  // "Tab types a tab; Ctrl+Tab leaves the box"
  [[nodiscard]] static QString LeaveHint();

  [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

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
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Reads the text store and edits through the memo, for screen readers.
  friend class TMemoAccessible;
  using TPos = TTextPos;
  // Room around the text, as Qt's own text boxes leave.
  static constexpr int kMargin = 4;

  // Ends what an input method composes, runs `fill`, which replaces the
  // text without an undo step, and shows the new text from its start.
  void Refill(const std::function<void()>& fill);
  // Whether `text` may replace the selection, or the text from `from` to
  // `to`; a refusal is told by Refused.
  bool Accepts(const QString& text);
  bool Accepts(const QString& text, TPos from, TPos to);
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
  // What a press, double or triple click selects, and a drag then
  // extends: characters, words or whole lines.
  enum class TUnit { Char, Word, Line };

  // Replaces [from, to) by `text` as one undo step, unless a character of
  // it is refused; the caret ends after it.
  void ReplaceRange(TPos from, TPos to, const QString& text);
  // Selects from `anchor` to `caret` and shows the caret.
  void SetSelection(TPos anchor, TPos caret);
  // Tells assistive technology of a change of the text, and of the caret
  // and the selection.
  void ReportChange(const TTextChange& change);
  void ReportCaret();
  // Offers the selection to the X11 primary selection, where there is one.
  void OfferSelection() const;
  // Selects from where the press was to the unit under `point`.
  void ExtendSelection(const QPoint& point);
  // The unit of `unit_` around `at`.
  [[nodiscard]] std::pair<TPos, TPos> UnitAt(TPos at) const;
  // Drags the selected text out, to be moved or copied where it drops.
  void DragSelection();
  // Ends what an input method is composing: committed, or else dropped.
  void CommitPreedit();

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
  // Runs the text command `event` asks for (undo, redo, the clipboard,
  // select all, delete a word); false when it asks for none.
  bool RunCommandKey(const QKeyEvent& event);
  // Up, Down, Page Up or Page Down (`key`): the caret a line or a page up
  // or down, in the column it was moving in; a page also scrolls.
  void MoveVertically(int key, bool shift);
  void EnsureCaretVisible();
  // Scrolls the least that brings `at` into view.
  void EnsureVisible(TPos at);
  void UpdateScrollBars();
  void RestartBlink();
  void DrawLine(QPainter& painter, int line, int y, int first_column, int last_column) const;
  // Draws `run`, characters of one colour from column `columns.first` to
  // before `columns.second`, in the style of span kind `kind` (-1: plain
  // text), on the selection's colours when `selected`, at `y`.
  void DrawRun(QPainter& painter, const QString& run, std::pair<int, int> columns, int kind,
               bool selected, int y) const;
  // Draws the composed text at `column` of a line drawn at `y`.
  void DrawPreedit(QPainter& painter, int column, int y) const;

  TMemoText text_;
  bool refuses_markers_ = false;
  // The column up and down moves keep to across shorter lines.
  int goal_column_ = -1;
  bool highlighted_ = false;
  bool caret_shown_ = true;
  // Whether assistive technology was last told of a selection.
  bool reported_selection_ = false;

  // A left-button press selecting, by `unit_`, from [unit_from_, unit_to_].
  bool selecting_ = false;
  TUnit unit_ = TUnit::Char;
  TPos unit_from_;
  TPos unit_to_;
  // Runs for the double-click time after a double click: a press then
  // near `triple_point_` selects the line.
  // The tooltip and the accessible description from about_ and notes_.
  void ShowNotes();

  QString about_;
  QString notes_;
  QBasicTimer triple_click_;
  QPoint triple_point_;
  // Scrolls while a selecting drag is past the view's edge, at
  // `drag_point_`.
  QBasicTimer auto_scroll_;
  QPoint drag_point_;
  // A press on the selection, at `press_point_`, which moving turns into a
  // drag of the selected text and releasing into a caret move.
  bool drag_pending_ = false;
  QPoint press_point_;
  // Set when the memo's own drag drops back into it.
  bool dropped_here_ = false;
  // Where dragged text would drop, shown as a caret while it is over us.
  bool drop_shown_ = false;
  TPos drop_at_;
  // What an input method is composing, drawn at the caret, and the place
  // of the caret in it.
  QString preedit_;
  int preedit_caret_ = 0;
  QBasicTimer blink_;
};

}  // namespace setarmour::ui
