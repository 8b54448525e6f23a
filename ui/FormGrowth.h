#pragma once

// The design places of the controls that grow or move with the window, and
// how a window larger than its design size grows them.

#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QWidget;

namespace setarmour::ui {

class TStringGrid;

namespace design {

// The window's client area as designed, also its smallest size.
inline constexpr QSize kDesignSize(746, 299);

inline constexpr QRect kPanel1(0, 0, 746, 41);
inline constexpr QRect kBitBtn1(664, 8, 75, 25);
inline constexpr QRect kPageControl1(0, 48, 745, 249);
inline constexpr QRect kSG1(0, 32, 737, 185);
inline constexpr QRect kMemo1(8, 40, 321, 177);
inline constexpr QRect kMemo2(336, 40, 393, 177);
inline constexpr QPoint kUnequipLabel(336, 24);
inline constexpr QRect kMemo3(8, 32, 345, 177);
inline constexpr QRect kMemo4(360, 32, 369, 177);
inline constexpr QPoint kNotFullLabel(360, 16);
inline constexpr QRect kMemo5(8, 32, 721, 177);
inline constexpr QRect kMemo6(0, 64, 737, 153);
inline constexpr QRect kListView1(0, 0, 737, 217);

}  // namespace design

// The controls that grow or move; each one outlives the call.
struct TGrowingControls {
  QWidget* panel;
  QWidget* close_button;
  QWidget* pages;
  TStringGrid* grid;
  QWidget* equip;
  QWidget* unequip;
  QLabel* unequip_label;
  QWidget* full_set;
  QWidget* not_full_set;
  QLabel* not_full_label;
  QWidget* other_triggers;
  QWidget* preview;
  QWidget* findings;
};

// Places `controls` for a window of `size`: at the design size each at its
// design place; a larger window grows the grid, the memos and the preview
// to the right and bottom edges, the grid's Name column taking its extra
// width, and keeps the Close button at the right edge.
void GrowControls(const TGrowingControls& controls, QSize size);

}  // namespace setarmour::ui
