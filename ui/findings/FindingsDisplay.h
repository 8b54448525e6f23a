#pragma once

// The server's findings on the suit, shown where the user sees them: a
// tooltip on each box, cell and memo they are about, and a list on the
// findings page that takes the user to each one's place.

#include <QString>

#include <array>
#include <vector>

#include "checks/SuitCheck.h"

class QLineEdit;
class QPoint;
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
  // What Enter or a double click on the listed `item` does: takes the
  // suggestion it lists, or goes to its finding's place.
  void Activate(QTreeWidgetItem* item);
  // Replaces the undefined name of finding `finding` in its cell or memo
  // line by its suggestion `suggestion`, as one step that Ctrl+Z takes
  // back, drops the finding from the list at once and goes to its place.
  // Returns false, changing nothing, for an unknown finding or suggestion,
  // or when the cell or line no longer holds the name there.
  bool TakeSuggestion(std::size_t finding, std::size_t suggestion);
  // The row of the list that offers suggestion `suggestion` of finding
  // `finding`, or null.
  [[nodiscard]] QTreeWidgetItem* SuggestionItem(std::size_t finding, std::size_t suggestion) const;
  // Shows `item_findings`, the findings of the boxes and item rows checked
  // again after an edit, with the memos' findings kept from the last full
  // check, as checking the memos is not cheap.
  void ShowKeepingMemos(std::vector<Finding> item_findings);
  // Shows `memo_findings`, the memos' findings of a check of the whole
  // suit, with the findings of the boxes and item rows kept.
  void ShowKeepingItems(std::vector<Finding> memo_findings);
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
  // Lists finding `index`'s suggestions under its row `item`, each with a
  // button that takes it.
  void ListSuggestions(QTreeWidgetItem* item, std::size_t index);
  void ShowMenu(const QPoint& point);

  TFindingsControls controls_;
  std::vector<Finding> findings_;
  // Counts the lists made, so that a button of a list gone does nothing.
  std::size_t listed_ = 0;
};

}  // namespace setarmour::ui
