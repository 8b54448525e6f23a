#pragma once

// Pick lists in the item grid's cells: the ID, Type, Layer and Colour
// columns offer what the server and the shard know, filtered as the user
// types. Ctrl+Space opens the list in any of these cells; in the columns
// that hold names (ID, Type, Colour) it opens by itself as the user types.
// Up and Down choose; Enter or Tab takes the chosen entry into the cell
// and then stores it (Tab moving on), as they do in any cell; a click
// takes the entry; Escape closes the list, and other keys type on. A
// BaseID the shard already takes for its item is told at once, in the
// cell's tooltip, as it is typed.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "checks/PickLists.h"

class QCompleter;
class QLineEdit;
class QStandardItemModel;

namespace setarmour::ui {

class TScriptFolder;
class TStringGrid;

class TCellPicks : public QObject {
  Q_OBJECT
 public:
  // Offers the lists in `grid`'s cells, from `folder`'s names;
  // `suit_name` gives the suit's name, which BaseIDs are read with.
  TCellPicks(TStringGrid* grid, const TScriptFolder* folder,
             std::function<QString()> suit_name = {});

  // The pick list's popup, for tests; null before the first list.
  [[nodiscard]] QWidget* Popup() const;

  // The most entries a list shows.
  static constexpr std::size_t kShown = 200;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list of grid column `column`, if it offers one.
  [[nodiscard]] static std::optional<PickColumn> ListOf(int column);
  // Follows the cell editor just made.
  void Attach(int column, int row, QLineEdit* editor);
  // Fills the list with what fits the editor's text; shows it when `open`
  // or while it shows, and hides it when nothing fits.
  void Refill(bool open);
  void Typed();
  // Tells in the BaseID's editor whether the shard takes its item.
  void TellTakenBaseId();
  void Take(const QModelIndex& index);

  TStringGrid* grid_;
  const TScriptFolder* folder_;
  std::function<QString()> suit_name_;
  QCompleter* completer_;
  QStandardItemModel* model_;
  QPointer<QLineEdit> editor_;
  QPointer<QLineEdit> base_id_editor_;
  PickColumn column_ = PickColumn::kId;
  bool opens_by_itself_ = false;
  bool open_when_editor_opens_ = false;
};

}  // namespace setarmour::ui
