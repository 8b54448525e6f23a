// The game client's folder in the window: the setting, the pieces view and
// its shortcut, and the checks again when the folder changes.

#include <QApplication>
#include <QKeySequence>
#include <QSettings>
#include <QShortcut>

#include <optional>
#include <vector>

#include "SetArmourUnit1.h"
#include "checks/ClientCheck.h"
#include "checks/ShardColours.h"
#include "checks/ShardIndex.h"
#include "checks/SuitCheck.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "pieces/ClientFolderSetting.h"
#include "pieces/ColourPicker.h"
#include "pieces/PiecesView.h"
#include "suit/SuitState.h"

setarmour::ui::TPiecesView* TSetArmourForm::PiecesView() {
  // A window of its own rather than a child, so that the form's controls
  // stay as they are without client files.
  if (!pieces_) {
    pieces_ = std::make_unique<setarmour::ui::TPiecesView>(*client_folder_, nullptr);
    pieces_->setWindowFlag(Qt::Tool);
    connect(pieces_.get(), &setarmour::ui::TPiecesView::ColourAsked, this,
            &TSetArmourForm::ChooseColour);
  }
  return pieces_.get();
}

void TSetArmourForm::BindClient() {
  connect(client_folder_, &setarmour::ui::TClientFolder::Changed, this, [this] {
    if (client_settings_ != nullptr) {
      client_settings_->setValue(QLatin1String(setarmour::ui::TClientFolder::kSettingKey),
                                 client_folder_->Folder());
    }
    RecheckItems();
    ShowPieces();
  });
  // F8 on a Colour cell picks it from the client's hues.
  auto* colour = new QShortcut(QKeySequence(Qt::Key_F8), this);
  colour->setContext(Qt::WindowShortcut);
  connect(colour, &QShortcut::activated, this, [this] {
    QWidget* focus = QApplication::focusWidget();
    const bool in_grid = focus == SG1 || (focus != nullptr && SG1->isAncestorOf(focus));
    if (!in_grid || SG1->currentColumn() != setarmour::ItemTable::kColour) return;
    // A cell being typed in keeps what was typed: its editor closes first.
    if (focus != SG1) SG1->setFocus();
    ChooseColour(SG1->currentRow() + 1);
  });
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F7), this);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this] {
    setarmour::ui::TPiecesView* view = PiecesView();
    if (!view->isVisible()) {
      view->move(frameGeometry().topRight() + QPoint(8, 0));
      view->show();
    }
    view->raise();
    view->activateWindow();
    ShowPieces();
  });
}

void TSetArmourForm::ChooseColour(int row) {
  const setarmour::ClientFiles* files = client_folder_->Files();
  if (files == nullptr || !files->hues || row < 1 || row > setarmour::ItemTable::kItemRows) return;
  using setarmour::ItemTable;
  const long long id = PieceGraphic(SG1->Cell(ItemTable::kId, row));
  // The shard's colour names, when a script folder is read.
  std::optional<setarmour::ShardColours> colours;
  if (const setarmour::ShardIndex* index = script_folder_->Index()) colours.emplace(*index);
  setarmour::ui::TColourPicker picker(
      *client_folder_, id > 0 && id <= 0xFFFF ? static_cast<std::uint32_t>(id) : 0,
      colours ? &*colours : nullptr, SG1->Cell(ItemTable::kColour, row),
      pieces_ && pieces_->isActiveWindow() ? static_cast<QWidget*>(pieces_.get()) : this);
  picker.setWindowTitle(QStringLiteral("Choose the Colour of Row %1").arg(row));
  if (picker.exec() != QDialog::Accepted) return;
  if (const std::optional<QString> chosen = picker.ChosenText()) {
    SG1->EditCell(ItemTable::kColour, row, *chosen);
  }
}

void TSetArmourForm::RememberClientIn(QSettings& settings) {
  const QString folder = setarmour::ui::TClientFolder::FindFolder(settings);
  if (!folder.isEmpty()) client_folder_->Open(folder);
  client_settings_ = &settings;
}

void TSetArmourForm::UseClientFolder(const QString& folder) { client_folder_->Open(folder); }

long long TSetArmourForm::PieceGraphic(const QString& id) const {
  const long long number = setarmour::ui::CellNumber(id);
  if (number >= 0 || id.trimmed().isEmpty()) return number;
  // An ID that names a definition of the shard shows the graphic the
  // shard's index gives it.
  const setarmour::ShardIndex* index = script_folder_->Index();
  if (index == nullptr) return -1;
  return setarmour::DefinedGraphic(*index, id.toStdString()).value_or(-1);
}

void TSetArmourForm::ShowPieces() {
  if (!pieces_) return;
  using setarmour::ItemTable;
  // The shard's colour names, read once a Colour cell holds a name.
  const setarmour::ShardIndex* index = script_folder_->Index();
  std::optional<setarmour::ShardColours> colours;
  std::vector<setarmour::ui::TPieceRow> rows;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    const QString base_id = SG1->Cell(ItemTable::kBaseId, row).trimmed();
    if (base_id.isEmpty() || base_id == QLatin1String("0")) continue;
    rows.push_back({row, SG1->Cell(ItemTable::kName, row), SG1->Cell(ItemTable::kId, row),
                    SG1->Cell(ItemTable::kColour, row), SG1->Cell(ItemTable::kLayer, row)});
    setarmour::ui::TPieceRow& piece = rows.back();
    if (setarmour::ui::CellNumber(piece.id) < 0) piece.named_graphic = PieceGraphic(piece.id);
    const QString colour = piece.colour.trimmed();
    if (!colour.isEmpty() && setarmour::ui::CellNumber(colour) < 0 && index != nullptr) {
      if (!colours) colours.emplace(*index);
      if (const setarmour::ShardColours::Colour* known = colours->Find(colour.toStdString())) {
        piece.named_colour = known->values.Single().value_or(-1);
        piece.random_colour = known->values.random;
      }
    }
  }
  pieces_->ShowRows(std::move(rows));
}
