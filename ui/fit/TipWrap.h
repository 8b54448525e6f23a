#pragma once

// Tooltips of a window wrapped at a readable width: a plain tooltip, shown
// as it is, runs on one line as wide as its longest line.

class QString;
class QWidget;

namespace setarmour::ui {

// `plain` as a rich tooltip text in the tooltip palette's text colour, its
// line breaks and runs of blanks kept: wrapped by Qt at about 80
// characters when a line is longer, otherwise each line whole on one. A
// text already rich is returned as it is.
[[nodiscard]] QString WrappedTip(const QString& plain);

// Shows every tooltip of `window`'s own controls, and of the cells of its
// item views, as WrappedTip does, in the tooltip palette's active colours
// whatever the window's state. The watcher is a child of `window`.
void WrapToolTips(QWidget& window);

}  // namespace setarmour::ui
