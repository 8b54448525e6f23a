#pragma once

// Choosing faces by measuring: the window's texts stand at fixed positions
// in rooms of fixed size, and the faces a machine has differ in width. A
// text keeps the window's face and size where it fits; otherwise it takes a
// narrower face of the same size where one is installed, then a smaller
// size, never below what stays legible; where nothing legible fits, it is
// shortened with an ellipsis. The memos' face is chosen by measuring too,
// as a font's fixed-pitch flag is not reliable.

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QFontMetrics;
class QFontMetricsF;

namespace setarmour::ui {

// The smallest pixel size a ladder goes down to: below it the window's
// words are no longer readable at 96 pixels per inch.
inline constexpr int kLegiblePixelSize = 9;

// The window's face as designed: "MS Sans Serif" at 11 pixels, or the
// first installed of the faces that stand in for it, or the application's
// face at 11 pixels when none is installed.
[[nodiscard]] QFont WindowFont();

// The installed narrower faces to try for texts set in `design`, best
// first: the condensed or narrow cut of `design`'s own face, then the
// other condensed and narrow faces the machine has. Empty when it has none.
[[nodiscard]] QStringList NarrowFamilies(const QFont& design);

// The fonts to try for a text set in `design`, best first: at `design`'s
// pixel size `design` itself, then each of `narrow`; then the same at every
// smaller size down to kLegiblePixelSize. A design below the legible size
// gives that size only.
[[nodiscard]] QList<QFont> FontLadder(const QFont& design, const QStringList& narrow);

// The size `text` takes on one line, mnemonic "&" shown as a control shows
// it: at least one line of `metrics` high, even when empty.
[[nodiscard]] QSize TextSize(const QFontMetrics& metrics, const QString& text);

// Whether `text` on one line, mnemonic "&" shown as the control shows it,
// fits `room` in `metrics`: neither wider nor higher. A room of width or
// height below zero fits nothing; an empty text fits any other room; a
// text of more than kShownLength (text/LongText.h) characters fits none.
[[nodiscard]] bool FitsRoom(const QFontMetrics& metrics, const QString& text, const QSize& room);

// How a text is shown in its room.
struct TTextFit {
  // Index into the ladder of the font to draw it in.
  qsizetype font = 0;
  // The text itself, or shortened with an ellipsis at its end.
  QString shown;
  // False when `shown` is shortened and so the whole text needs a tooltip.
  bool whole = true;
};

// The first font of `ladder` in which `text` fits `room`; when none does,
// the text elided at its end to `room`'s width (to the ellipsis alone, or
// nothing, where even that is too wide; a text longer than kShownLength is
// elided from its first kShownLength) in the font that shows most of it,
// of those no higher than the room, the earlier on a tie; the last font
// when none is low enough. An
// empty ladder gives font 0 and the text whole, as there is nothing to
// measure with.
[[nodiscard]] TTextFit FitText(const QString& text, const QSize& room, const QList<QFont>& ladder);
// The same for a room that depends on the font, as a label's room depends
// on how high its text stands: `room` gives it for each font's metrics.
[[nodiscard]] TTextFit FitText(const QString& text,
                               const std::function<QSize(const QFontMetrics&)>& room,
                               const QList<QFont>& ladder);

// Whether the face of `metrics` gives its letters, digits, blank and
// punctuation one and the same advance, as the memos' columns need.
[[nodiscard]] bool HasEqualWidths(const QFontMetricsF& metrics);

// The memos' face at `pixel_size`: the first installed of "Courier New",
// the faces made to its measure, the system's fixed face and the common
// monospace faces whose characters measure equally wide; the system's fixed
// face when none does.
[[nodiscard]] QFont FixedWidthFont(int pixel_size);

}  // namespace setarmour::ui
