#include "FormGrowth.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

#include "grid/StringGrid.h"
#include "suit/SuitState.h"

namespace setarmour::ui {

namespace {

using design::kBitBtn1;
using design::kDesignSize;
using design::kListView1;
using design::kMemo1;
using design::kMemo2;
using design::kMemo3;
using design::kMemo4;
using design::kMemo5;
using design::kMemo6;
using design::kNotFullLabel;
using design::kPageControl1;
using design::kPanel1;
using design::kSG1;
using design::kUnequipLabel;

// `design` with its right edge `right` and its bottom edge `down` pixels
// further.
QRect Grown(const QRect& design, int right, int down) { return design.adjusted(0, 0, right, down); }

// Two memos side by side share the extra width in the proportion of their
// design widths; the right one's label moves with it.
void GrowSideBySide(QWidget& left, const QRect& left_design, QWidget& right,
                    const QRect& right_design, QWidget& right_label, const QPoint& label_design,
                    int dx, int dy) {
  const int share = dx * left_design.width() / (left_design.width() + right_design.width());
  left.setGeometry(Grown(left_design, share, dy));
  right.setGeometry(right_design.adjusted(share, 0, dx, dy));
  right_label.move(label_design + QPoint(share, 0));
}

}  // namespace

void GrowControls(const TGrowingControls& c, QSize size) {
  // What the window has beyond its design size; it is never smaller.
  const int dx = std::max(0, size.width() - kDesignSize.width());
  const int dy = std::max(0, size.height() - kDesignSize.height());
  c.panel->setGeometry(Grown(kPanel1, dx, 0));
  c.close_button->move(kBitBtn1.topLeft() + QPoint(dx, 0));
  c.pages->setGeometry(Grown(kPageControl1, dx, dy));
  // The Name column, the one that holds long texts, takes the grid's extra
  // width; the others keep the widths the user gave them.
  const int name_grows = kSG1.width() + dx - c.grid->width();
  c.grid->setGeometry(Grown(kSG1, dx, dy));
  if (name_grows != 0) {
    c.grid->setColumnWidth(ItemTable::kName,
                           std::max(1, c.grid->columnWidth(ItemTable::kName) + name_grows));
  }
  GrowSideBySide(*c.equip, kMemo1, *c.unequip, kMemo2, *c.unequip_label, kUnequipLabel, dx, dy);
  GrowSideBySide(*c.full_set, kMemo3, *c.not_full_set, kMemo4, *c.not_full_label, kNotFullLabel, dx,
                 dy);
  c.other_triggers->setGeometry(Grown(kMemo5, dx, dy));
  c.preview->setGeometry(Grown(kMemo6, dx, dy));
  c.findings->setGeometry(Grown(kListView1, dx, dy));
}

}  // namespace setarmour::ui
