#pragma once

// The server's findings on the suit, shown where the user sees them: a
// tooltip on each box, cell and memo they are about, and a list on the
// findings page that takes the user to each one's place.

#include <QString>

#include <array>
#include <vector>

#include "checks/SuitCheck.h"

class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace setarmour::ui {

class TMemo;
class TStringGrid;

// The controls the findings are shown on; every one outlives the display.
struct TFindingsControls {
  QWidget* window;  // whose style gives the list's icons
  QLineEdit* suit_name;
  QLineEdit* category;
  QLineEdit* subsection;
  TStringGrid* grid;
  std::array<TMemo*, 5> memos;  // in the order of Finding::Place's memos
  QTabWidget* pages;
  QTreeWidget* list;
};

class TFindingsDisplay {
 public:
  explicit TFindingsDisplay(const TFindingsControls& controls);

  // Shows `findings` instead of those shown: the tooltips of the controls
  // they are about, and the list, those that break the set first.
  void Show(std::vector<Finding> findings);
  [[nodiscard]] const std::vector<Finding>& Findings() const { return findings_; }
  // The findings shown on the memos, which an edit elsewhere keeps.
  [[nodiscard]] std::vector<Finding> MemoFindings() const;
  // Takes the user to the place of the listed finding `item`: its cell,
  // memo line or box, on its page. Nothing for a null or unknown item.
  void GoTo(QTreeWidgetItem* item);
  // Shows `item_findings`, the findings of the boxes and item rows checked
  // again after an edit, with the memos' findings kept from the last full
  // check, as checking the memos is not cheap.
  void ShowKeepingMemos(std::vector<Finding> item_findings);
  // The status box's tooltip: the line `status` shows when it is wider
  // than its box, then the number of findings ("No server findings",
  // "1 server finding"), then `folder_note`, the script folder in use,
  // when not empty.
  [[nodiscard]] QString StatusTip(const QLineEdit& status, const QString& folder_note) const;
  // "Done" after Generate, with the count of findings, those that break
  // the set first: "Done: 1 finding stops the set from working".
  [[nodiscard]] QString DoneStatus() const;

 private:
  void List();

  TFindingsControls controls_;
  std::vector<Finding> findings_;
};

}  // namespace setarmour::ui
