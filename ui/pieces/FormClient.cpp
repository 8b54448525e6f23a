// The game client's folder in the window: the setting, the pieces view and
// its shortcut, and the checks again when the folder changes.

#include <QKeySequence>
#include <QSettings>
#include <QShortcut>

#include <vector>

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "pieces/ClientFolderSetting.h"
#include "pieces/PiecesView.h"
#include "suit/SuitState.h"

void TSetArmourForm::BindClient() {
  pieces_ = new setarmour::ui::TPiecesView(*client_folder_, this);
  connect(client_folder_, &setarmour::ui::TClientFolder::Changed, this, [this] {
    if (client_settings_ != nullptr) {
      client_settings_->setValue(QLatin1String(setarmour::ui::TClientFolder::kSettingKey),
                                 client_folder_->Folder());
    }
    RecheckItems();
    ShowPieces();
  });
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F7), this);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this] {
    if (!pieces_->isVisible()) {
      pieces_->move(frameGeometry().topRight() + QPoint(8, 0));
      pieces_->show();
    }
    pieces_->raise();
    pieces_->activateWindow();
    ShowPieces();
  });
}

void TSetArmourForm::RememberClientIn(QSettings& settings) {
  const QString folder = setarmour::ui::TClientFolder::FindFolder(settings);
  if (!folder.isEmpty()) client_folder_->Open(folder);
  client_settings_ = &settings;
}

void TSetArmourForm::UseClientFolder(const QString& folder) { client_folder_->Open(folder); }

void TSetArmourForm::ShowPieces() {
  if (pieces_ == nullptr || (!pieces_->isVisible() && client_folder_->Files() == nullptr)) return;
  using setarmour::ItemTable;
  std::vector<setarmour::ui::TPieceRow> rows;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    const QString base_id = SG1->Cell(ItemTable::kBaseId, row).trimmed();
    if (base_id.isEmpty() || base_id == QLatin1String("0")) continue;
    rows.push_back({row, SG1->Cell(ItemTable::kName, row), SG1->Cell(ItemTable::kId, row),
                    SG1->Cell(ItemTable::kColour, row)});
  }
  pieces_->ShowRows(std::move(rows));
}
