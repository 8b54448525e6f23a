#pragma once

// Keeps every caption of a window readable where it stands: its labels,
// check boxes, buttons, page tabs and column titles take the face and size
// that fit their room (see fit/TextFit.h), measured again when the window
// is shown or resized, when its face or style changes and when a column is
// resized or retitled.
// Positions and sizes of the controls are left as they are.

class QAbstractButton;
class QHeaderView;
class QLineEdit;
class QRect;
class QWidget;

namespace setarmour::ui {

// The room a control has for a text `height` pixels high where it stands,
// in its parent's coordinates: from its left edge to the nearest sibling
// beside it in that band of height (one that starts right of its left
// edge) or the parent's right edge; and as high as asked, unless a sibling
// under its left edge starts lower within the band or the parent ends
// first. Hidden siblings take no room. A page of a stack of pages (as of a
// tab widget) has the size of the stack, shown or not. A control without a
// parent has its own geometry.
[[nodiscard]] QRect StandRoom(const QWidget& control, int height);

// The room of a check box's, radio button's or push button's caption
// inside the button, in the button's coordinates: beside the indicator or
// the picture, within the frame, as the style draws it.
[[nodiscard]] QRect CaptionRoom(const QAbstractButton& button);

// The text area of a one-line edit box, in the box's coordinates, as the
// style and the box's text margins leave it.
[[nodiscard]] QRect LineRoom(const QLineEdit& edit);

// The room of the title of `section` in `header`, in the section's own
// coordinates: the style's label area wide and the header high.
[[nodiscard]] QRect TitleRoom(const QHeaderView& header, int section);

// Fits every label, button caption, page tab and column title of `window`
// now, in faces derived from `window`'s own font. A button's caption stays
// inside the button and clear of its siblings. A text that no legible size
// fits is shown shortened, whole as its tooltip (above the control's own)
// and, where the control has none of its own, as its accessible name; a
// column title or page tab keeps its text (the header or tab bar shortens
// it when painting) and gets the tooltip. Edit boxes and grid cells hold
// the user's text: they take the first face whose lines fit their height.
void FitTexts(QWidget& window);

// Fits the texts of `window` whenever it is shown, its font or style
// changes, or a column of one of its headers is resized or retitled; after
// a resize once the events queued so far are handled, when the window has
// laid out its controls. The watcher is a child of `window`.
void KeepTextsFitted(QWidget& window);

}  // namespace setarmour::ui
