#pragma once

// Findings as the user types: the memos checked again a moment after the
// last keystroke, not only at Generate, and the words that tell of the
// findings that stop the set where the suit is saved.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "checks/SuitCheck.h"

class QTimer;

namespace setarmour::ui {

class TMemo;

// The Findings page's tab: "&Findings", with the count when there are any:
// "&Findings (3)".
[[nodiscard]] QString FindingsTabText(std::size_t count);

// The overwrite question's lines about the findings that stop the set:
// "These findings stop the set from working:" and one line each; empty
// when none does.
[[nodiscard]] QString StopsQuestion(const std::vector<Finding>& findings);

// The status line after a save of a suit whose findings stop the set:
// "saved, with 2 findings that stop the set"; empty when none does.
[[nodiscard]] QString SavedWithStopsStatus(const std::vector<Finding>& findings);

class TLiveFindings : public QObject {
  Q_OBJECT
 public:
  // Rechecks a moment after the last edit of any of `memos`: `recheck`
  // works the findings out again from the whole suit and shows them.
  TLiveFindings(const std::array<TMemo*, 5>& memos, std::function<void()> recheck, QObject* parent);

  // The quiet time after the last edit before the recheck, in milliseconds.
  void SetQuietTime(int milliseconds);

  // Rechecks after the quiet time, as after an edit: when what the memos
  // are checked against changed, such as the shard's names.
  void Schedule();

 signals:
  // The findings were worked out again.
  void Rechecked();

 private:
  void Run();

  std::function<void()> recheck_;
  QTimer* quiet_;
};

}  // namespace setarmour::ui
