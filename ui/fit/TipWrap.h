#pragma once

// Tooltips of a window wrapped at a readable width: a plain tooltip, shown
// as it is, runs on one line as wide as its longest line.

class QString;
class QWidget;

namespace setarmour::ui {

// `plain` as a rich tooltip text that Qt wraps at about 80 characters,
// its line breaks and runs of blanks kept, in the tooltip palette's text
// colour; a text with no line over 80 characters, or one already rich, is
// returned as it is, to show on one line.
[[nodiscard]] QString WrappedTip(const QString& plain);

// Shows every tooltip of `window`'s own controls, and of the cells of its
// item views, wrapped as WrappedTip does. The watcher is a child of
// `window`.
void WrapToolTips(QWidget& window);

}  // namespace setarmour::ui
