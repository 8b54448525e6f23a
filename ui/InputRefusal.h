#pragma once

// Input the window's controls refuse, told where the user types: a refused
// character, or a paste whose clipboard text holds one, shows in a tooltip
// at the caret and stays in the status line.

#include <QString>

#include <functional>

class QAbstractItemView;
class QEvent;
class QObject;
class QWidget;

namespace setarmour::ui {

class TInputRefusal {
 public:
  // `show_status` puts a line in the status box; `grid`, which must
  // outlive this, shows its refusals at its current cell;
  // `paste_out_of_memory` runs when a memo's paste ran out of memory, the
  // memo then as it was.
  TInputRefusal(std::function<void(const QString&)> show_status, QAbstractItemView& grid,
                std::function<void()> paste_out_of_memory);

  // Tells a refused character where the user types: a tooltip at the caret
  // of `control` (or of its open cell editor, or at the grid's current
  // cell) and the same line in the status box.
  void Tell(QWidget* control, const QString& message) const;
  // A paste key on a box or memo: a clipboard text holding a refused
  // character is told and not pasted; a memo's paste runs here, so that
  // running out of memory is caught. False for anything else, read-only
  // boxes included, which the control then handles.
  bool RefusePaste(QObject* watched, QEvent* event) const;

 private:
  std::function<void(const QString&)> show_status_;
  QAbstractItemView& grid_;
  std::function<void()> paste_out_of_memory_;
};

}  // namespace setarmour::ui
