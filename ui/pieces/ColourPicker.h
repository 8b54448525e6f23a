#pragma once

// A picker of the client's hues for one row's Colour: every hue shown on
// the row's piece, found by its number (decimal, or hex after 0), by its
// name as the client's hues file gives it, or by the shard's colour names
// that give it (ShardColours), which are shown beside it.

#include <QAbstractListModel>
#include <QDialog>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <optional>
#include <vector>

#include "checks/ShardColours.h"

class QLineEdit;
class QListView;

namespace setarmour::ui {

class TClientFolder;

// The hues of the client, each on one graphic, drawn as they are shown.
class THueModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The shard's colour names from `colours`, which may be null.
  THueModel(const TClientFolder& folder, std::uint32_t graphic, const ShardColours* colours,
            QObject* parent);
  [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
  // DisplayRole "1154  0482  name  shard names", DecorationRole the piece
  // in the hue, UserRole the hue number, kClientNameRole the name the
  // client's hues file gives it, AccessibleTextRole all that in words.
  // The shard names are those that always give the hue, and the random
  // ones of the search that may give it ("colors_blue, at random").
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  static constexpr int kClientNameRole = Qt::UserRole + 1;

  // The shard's colours the search found, whose random ones are shown
  // beside the hues they may give.
  void ShowFound(std::vector<const ShardColours::Colour*> found);

 private:
  [[nodiscard]] QString ShardNamesText(std::uint32_t number) const;

  const TClientFolder& folder_;
  std::uint32_t graphic_;
  const ShardColours* colours_;
  std::vector<const ShardColours::Colour*> found_random_;
  int count_ = 0;
};

// Keeps the hues whose number or client's name the search holds, and
// those that the shard's colours found by the search give.
class THueFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetSearch(const QString& search, std::vector<const ShardColours::Colour*> found);

 protected:
  [[nodiscard]] bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  QString search_;
  std::optional<long long> number_;
  std::optional<long long> hex_;
  std::vector<const ShardColours::Colour*> found_;
};

class TColourPicker : public QDialog {
  Q_OBJECT
 public:
  // For the piece of `graphic`, the Colour cell holding `cell` (a number or
  // one of `colours`' names picks the hue chosen at first); `colours` may
  // be null.
  TColourPicker(const TClientFolder& folder, std::uint32_t graphic, const ShardColours* colours,
                const QString& cell, QWidget* parent);
  // The hue chosen, once accepted.
  [[nodiscard]] std::optional<std::uint32_t> Chosen() const;
  // The Colour cell's text for the hue chosen, once accepted: a name where
  // the cell held one (ChosenColourText), else the number.
  [[nodiscard]] std::optional<QString> ChosenText() const;

  QLineEdit* Search = nullptr;
  QListView* Hues = nullptr;

 private:
  void Find(const QString& search);

  const ShardColours* colours_;
  QString cell_;
  THueModel* model_ = nullptr;
  THueFilter* filter_ = nullptr;
};

// A Colour cell's text for hue `number`: "0" and its hex digits, which the
// server reads as hex ("0482").
[[nodiscard]] QString ColourText(std::uint32_t number);

}  // namespace setarmour::ui
