#pragma once

// A picker of the client's hues for one row's Colour: every hue shown on
// the row's piece, found by its number (decimal, or hex after 0) or by its
// name as the client's hues file gives it.

#include <QAbstractListModel>
#include <QDialog>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <optional>

class QLineEdit;
class QListView;

namespace setarmour::ui {

class TClientFolder;

// The hues of the client, each on one graphic, drawn as they are shown.
class THueModel : public QAbstractListModel {
  Q_OBJECT
 public:
  THueModel(const TClientFolder& folder, std::uint32_t graphic, QObject* parent);
  [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
  // DisplayRole "1154  0482  name", DecorationRole the piece in the hue,
  // UserRole the hue number, AccessibleTextRole the number and name in
  // words.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TClientFolder& folder_;
  std::uint32_t graphic_;
  int count_ = 0;
};

// Keeps the hues whose number or name the search holds.
class THueFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetSearch(const QString& search);

 protected:
  [[nodiscard]] bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  QString search_;
  std::optional<long long> number_;
  std::optional<long long> hex_;
};

class TColourPicker : public QDialog {
  Q_OBJECT
 public:
  // For the piece of `graphic`, `colour` chosen at first (0 for none).
  TColourPicker(const TClientFolder& folder, std::uint32_t graphic, std::uint32_t colour,
                QWidget* parent);
  // The hue chosen, once accepted.
  [[nodiscard]] std::optional<std::uint32_t> Chosen() const;

  QLineEdit* Search = nullptr;
  QListView* Hues = nullptr;

 private:
  THueModel* model_ = nullptr;
  THueFilter* filter_ = nullptr;
};

// A Colour cell's text for hue `number`: "0" and its hex digits, which the
// server reads as hex ("0482").
[[nodiscard]] QString ColourText(std::uint32_t number);

}  // namespace setarmour::ui
