#pragma once

// What screen readers and other assistive technology see of a memo: an
// editable multi-line text with a caret and one selection, read by
// characters, words and lines and edited by offsets into the text.

#include <QAccessibleWidget>

namespace setarmour::ui {

class TMemo;

// Offsets count characters through the whole text, a line break as one.
// Edits go through the memo's refusal rules and undo, as typing does.
class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TMemoAccessible(TMemo* memo);

  void* interface_cast(QAccessible::InterfaceType type) override;
  [[nodiscard]] QAccessible::State state() const override;
  // The value is the whole text; the name comes from the memo's
  // accessible name or its label.
  [[nodiscard]] QString text(QAccessible::Text kind) const override;

  // One selection at most, index 0; none reads as 0, 0.
  void selection(int index, int* start, int* end) const override;
  [[nodiscard]] int selectionCount() const override;
  void addSelection(int start, int end) override;
  void removeSelection(int index) override;
  void setSelection(int index, int start, int end) override;
  [[nodiscard]] int cursorPosition() const override;
  void setCursorPosition(int position) override;
  // Offsets out of the text are clamped; an empty text when end < start.
  [[nodiscard]] QString text(int start, int end) const override;
  // Characters, words and sentences are found by Qt's rules in the line
  // that holds them, a line break being a piece of its own; lines come
  // with their line break. Before and after give the neighbouring piece.
  // Offset -1 is the end of the text; nothing there gives -1, -1.
  [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const override;
  [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                        int* end) const override;
  [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const override;
  [[nodiscard]] int characterCount() const override;
  // On the screen; an empty box for an offset out of the text.
  [[nodiscard]] QRect characterRect(int offset) const override;
  // -1 for a point outside the memo's view.
  [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start, int end) override;
  // No attributes: one run over the whole text.
  [[nodiscard]] QString attributes(int offset, int* start, int* end) const override;

  void deleteText(int start, int end) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start, int end, const QString& text) override;

 private:
  [[nodiscard]] TMemo* Memo() const;
};

// Lets QAccessible make a TMemoAccessible for every memo; once is enough.
void InstallMemoAccessibility();

// Receives every accessibility event of the memos besides QAccessible.
using TAccessibleListener = void (*)(QAccessibleEvent* event);
// Sets the one listener, or none with nullptr; for the tests, since Qt
// delivers events only while assistive technology runs.
void SetMemoAccessibleListener(TAccessibleListener listener);
// Whether anything takes the memos' events, so that they are worth making.
[[nodiscard]] bool MemoAccessibleListened();
// Hands `event` to QAccessible and to the listener.
void TellMemoAccessible(QAccessibleEvent& event);

}  // namespace setarmour::ui
