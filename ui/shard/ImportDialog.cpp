/*
 * Lists a shard index's items for checking and turns the checked ones into rows of the item grid.
 * A change of category refills the subsections, and either change refills the item list, so
 * control runs from CategoryChosen on to ListItems. The dialog and PasteShardItems exchange
 * positions in index.Items(), so both must be given the same index.
 */
#include "shard/ImportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "checks/ShardImport.h"
#include "checks/ShardIndex.h"
#include "grid/StringGrid.h"
#include "suit/SuitState.h"
#include "text/Cp1252.h"

namespace setarmour::ui {

namespace {

// The index of an item in the index, on its list entry.
constexpr int kItemRole = Qt::UserRole;

QString Every() { return QStringLiteral("(every one)"); }

}  // namespace

QString PasteShardItems(TStringGrid& grid, const ShardIndex& index,
                        const std::vector<std::size_t>& chosen) {
  // The whole column is read for the last filled row, so a blank row between filled ones is not
  // reused.
  int last = 0;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    if (!grid.Cell(ItemTable::kBaseId, row).trimmed().isEmpty()) last = row;
  }
  if (last == ItemTable::kItemRows) return QStringLiteral("No empty row is left for the items");
  QStringList lines;
  for (const std::size_t i : chosen) {
    const ImportedRow row = RowOf(index, index.Items()[i]);
    QStringList cells;
    for (const std::string* cell :
         {&row.base_id, &row.id, &row.type, &row.name, &row.layer, &row.weight}) {
      cells << DecodeCp1252(*cell).replace(QLatin1Char(','), QLatin1Char(' '));
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  // Cell counts item rows from 1 and the selection from 0, so `last` is here the first free row:
  // with rows 1 to 4 filled, last is 4 and the paste starts at Cell row 5.
  grid.SelectBlock(QTableWidgetSelectionRange(last, 0, last, 0));
  grid.Paste(lines.join(QLatin1Char('\n')));
  // Counts no more than the rows left below `last`: with three left and five items chosen it tells
  // of 3.
  const int added = std::min(static_cast<int>(chosen.size()), ItemTable::kItemRows - last);
  return added == 1 ? QStringLiteral("1 item added from the shard")
                    : QStringLiteral("%1 items added from the shard").arg(added);
}

TImportDialog::TImportDialog(const ShardIndex& index, QWidget* parent)
    : QDialog(parent),
      index_(index),
      categories_(new QComboBox(this)),
      subsections_(new QComboBox(this)),
      items_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("New Suit from the Shard's Items"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Category :"), categories_);
  form->addRow(QStringLiteral("&Subsection :"), subsections_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(items_);
  layout->addWidget(buttons);
  items_->setAccessibleName(QStringLiteral("Items"));
  resize(520, 420);

  categories_->addItem(Every());
  for (const std::string& category : ItemCategories(index_)) {
    categories_->addItem(DecodeCp1252(category));
  }
  // Connected after the categories are filled, since the first addItem makes an entry current and
  // would run CategoryChosen early; the call below does the first fill.
  connect(categories_, &QComboBox::currentIndexChanged, this, &TImportDialog::CategoryChosen);
  connect(subsections_, &QComboBox::currentIndexChanged, this, &TImportDialog::ListItems);
  CategoryChosen();
}

void TImportDialog::CategoryChosen() {
  // clear and the first addItem change the current subsection, which would run ListItems on a
  // half-filled box. With its signals held back the list is filled once, at the end.
  const QSignalBlocker quiet(subsections_);
  subsections_->clear();
  subsections_->addItem(Every());
  if (categories_->currentIndex() > 0) {
    const std::string category = EncodeCp1252(categories_->currentText()).value_or(std::string());
    for (const std::string& subsection : ItemSubsections(index_, category)) {
      subsections_->addItem(DecodeCp1252(subsection));
    }
  }
  ListItems();
}

// Rebuilds the list with nothing checked, so checks made under another category or subsection are
// dropped.
void TImportDialog::ListItems() {
  items_->clear();
  // Entry 0 is the "(every one)" entry and gives an empty string; the others are encoded back to
  // the bytes the index is searched by.
  const auto chosen = [](const QComboBox* box) {
    return box->currentIndex() > 0 ? EncodeCp1252(box->currentText()).value_or(std::string())
                                   : std::string();
  };
  for (const std::size_t i : ItemsOf(index_, chosen(categories_), chosen(subsections_))) {
    const ShardIndex::Item& item = index_.Items()[i];
    const ImportedRow row = RowOf(index_, item);
    QString text = DecodeCp1252(row.id);
    if (!row.name.empty()) text += QStringLiteral(": ") + DecodeCp1252(row.name);
    if (!row.layer.empty()) text += QStringLiteral(", layer ") + DecodeCp1252(row.layer);
    auto* entry = new QListWidgetItem(text, items_);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
    // The position in the whole index, which the entry's place in this filtered list does not
    // tell; Chosen reads it back.
    entry->setData(kItemRole, static_cast<qulonglong>(i));
  }
}

std::vector<std::size_t> TImportDialog::Chosen() const {
  std::vector<std::size_t> chosen;
  for (int r = 0; r < items_->count(); ++r) {
    const QListWidgetItem* entry = items_->item(r);
    if (entry->checkState() == Qt::Checked) {
      chosen.push_back(static_cast<std::size_t>(entry->data(kItemRole).toULongLong()));
    }
  }
  return chosen;
}

}  // namespace setarmour::ui
