#pragma once

// Choosing the shard's items for a suit: item definitions of the shard's
// index by category and subsection, as its scripts group them, checked in
// a list.

#include <QDialog>
#include <QString>

#include <cstddef>
#include <vector>

class QComboBox;
class QListWidget;

namespace setarmour {
class ShardIndex;
}

namespace setarmour::ui {

class TStringGrid;

// Pastes the rows of the items `chosen` (indexes into index.Items()) after
// the grid's last item row, BaseID, ID, Type, Name, Layer and Weight, as
// one step of the grid's undo; commas, which no cell holds, become blanks.
// Returns the status line that tells what was added.
QString PasteShardItems(TStringGrid& grid, const ShardIndex& index,
                        const std::vector<std::size_t>& chosen);

class TImportDialog : public QDialog {
  Q_OBJECT
 public:
  // Offers the items of `index`, which outlives the dialog.
  TImportDialog(const ShardIndex& index, QWidget* parent);

  // The items checked, as indexes into the index's items, in list order.
  [[nodiscard]] std::vector<std::size_t> Chosen() const;

  [[nodiscard]] QComboBox* Categories() const { return categories_; }
  [[nodiscard]] QComboBox* Subsections() const { return subsections_; }
  [[nodiscard]] QListWidget* Items() const { return items_; }

 private:
  void CategoryChosen();
  void ListItems();

  const ShardIndex& index_;
  QComboBox* categories_;
  QComboBox* subsections_;
  QListWidget* items_;
};

}  // namespace setarmour::ui
