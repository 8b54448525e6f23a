#pragma once

// What each column of the item grid means, told in its title's tooltip:
// "BaseID" is the last part of the item's definition name, not its
// graphic, which is the ID. A title cut short for room shows whole there
// too.

#include <QObject>
#include <QString>

class QHeaderView;
class QWidget;

namespace setarmour::ui {

class TColumnTips : public QObject {
  Q_OBJECT
 public:
  // Tells the meaning of `header`'s columns, the item grid's.
  explicit TColumnTips(QHeaderView* header);

  // The tooltip of column `column`: its meaning, then its whole title
  // when the title is cut short.
  [[nodiscard]] QString Tip(int column) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QHeaderView* header_;
  // The header's viewport, kept so that events that reach the filter while
  // the header is being destroyed are told apart without calling into it.
  QWidget* viewport_;
};

// Returns what item grid column `column` (0 is BaseID) means.
[[nodiscard]] QString ColumnMeaning(int column);

}  // namespace setarmour::ui
