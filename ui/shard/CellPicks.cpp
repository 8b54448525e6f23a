#include "shard/CellPicks.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>

#include <algorithm>
#include <new>
#include <string>

#include "checks/SuitCheck.h"
#include "fit/TipWrap.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "suit/SuitState.h"
#include "text/Cp1252.h"

namespace setarmour::ui {

namespace {

// The entry's text, which the cell takes, in the model.
constexpr int kTextRole = Qt::UserRole;

QString FromEngine(const std::string& text) { return DecodeCp1252(text); }

bool IsOpenKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Space && (key.modifiers() & Qt::ControlModifier);
}

}  // namespace

TCellPicks::TCellPicks(TStringGrid* grid, const TScriptFolder* folder,
                       std::function<QString()> suit_name)
    : QObject(grid),
      grid_(grid),
      folder_(folder),
      suit_name_(std::move(suit_name)),
      completer_(new QCompleter(this)),
      model_(new QStandardItemModel(this)) {
  completer_->setModel(model_);
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCompletionRole(kTextRole);
  completer_->setMaxVisibleItems(12);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          &TCellPicks::Take);
  connect(grid_, &TStringGrid::EditorOpened, this, &TCellPicks::Attach);
  grid_->installEventFilter(this);
  completer_->popup()->installEventFilter(this);
}

QWidget* TCellPicks::Popup() const { return completer_->popup(); }

std::optional<PickColumn> TCellPicks::ListOf(int column) {
  switch (column) {
    case ItemTable::kId:
      return PickColumn::kId;
    case ItemTable::kType:
      return PickColumn::kType;
    case ItemTable::kLayer:
      return PickColumn::kLayer;
    case ItemTable::kColour:
      return PickColumn::kColour;
    default:
      return std::nullopt;
  }
}

void TCellPicks::Attach(int column, int /*row*/, QLineEdit* editor) {
  if (column == ItemTable::kBaseId && suit_name_) {
    base_id_editor_ = editor;
    connect(editor, &QLineEdit::textEdited, this, &TCellPicks::TellTakenBaseId);
    return;
  }
  const std::optional<PickColumn> list = ListOf(column);
  if (!list) return;
  editor_ = editor;
  column_ = *list;
  opens_by_itself_ = column_ != PickColumn::kLayer;
  completer_->setWidget(editor);
  editor->installEventFilter(this);
  connect(editor, &QLineEdit::textEdited, this, &TCellPicks::Typed);
}

void TCellPicks::TellTakenBaseId() {
  if (base_id_editor_ == nullptr) return;
  // Without the memory for the words, nothing is told; typing goes on.
  QString tip;
  try {
    const std::string words = BaseIdTaken(
        EncodeCp1252(suit_name_()).value_or(std::string()),
        EncodeCp1252(base_id_editor_->text()).value_or(std::string()), folder_->Context());
    tip = DecodeCp1252(words);
  } catch (const std::bad_alloc&) {
  }
  base_id_editor_->setToolTip(tip);
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(base_id_editor_->mapToGlobal(QPoint(0, base_id_editor_->height())),
                       WrappedTip(tip), base_id_editor_);
  }
}

void TCellPicks::Typed() {
  if (editor_ == nullptr) return;
  const bool showing = completer_->popup()->isVisible();
  Refill(showing || (opens_by_itself_ && !editor_->text().isEmpty()));
}

void TCellPicks::Refill(bool open) {
  if (editor_ == nullptr) return;
  QAbstractItemView* popup = completer_->popup();
  // Without the memory for the list, no list shows; the cell edits on.
  try {
    const std::vector<Pick>& picks = folder_->Picks(column_);
    // The guarded editor holds only what the code page holds.
    const std::string typed = EncodeCp1252(editor_->text()).value_or(std::string());
    const std::vector<std::size_t> shown = FilterPicks(picks, typed, kShown);
    model_->clear();
    for (const std::size_t i : shown) {
      const Pick& pick = picks[i];
      const QString text = FromEngine(pick.text);
      auto* item = new QStandardItem(
          pick.note.empty() ? text : text + QStringLiteral(": ") + FromEngine(pick.note));
      item->setData(text, kTextRole);
      item->setToolTip(item->text());
      model_->appendRow(item);
    }
  } catch (const std::bad_alloc&) {
    model_->clear();
  }
  if (model_->rowCount() == 0 || !open) {
    popup->hide();
    return;
  }
  // The list is as wide as its entries, within reason, however narrow
  // the cell.
  const int wanted = popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() +
                     2 * popup->frameWidth();
  const int width = std::clamp(wanted, editor_->width(), 480);
  completer_->complete(QRect(0, 0, width, editor_->height()));
  // Nothing is chosen until the user chooses.
  popup->setCurrentIndex(QModelIndex());
}

void TCellPicks::Take(const QModelIndex& index) {
  if (editor_ == nullptr || !index.isValid()) return;
  const QString text = index.data(kTextRole).toString();
  editor_->setText(text);
  editor_->setCursorPosition(static_cast<int>(text.size()));
}

bool TCellPicks::eventFilter(QObject* watched, QEvent* event) {
  // Enter and Tab take the chosen entry and then do what they do in a
  // cell: Enter stores it, Tab stores it and moves on. With no entry
  // chosen they only close the list on their way to the cell.
  QAbstractItemView* popup = completer_->popup();
  if (watched == popup && event->type() == QEvent::KeyPress && editor_ != nullptr) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool takes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                       key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (takes) {
      const QModelIndex chosen = popup->currentIndex();
      popup->hide();
      if (chosen.isValid()) Take(chosen);
      QCoreApplication::sendEvent(editor_, event);
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && IsOpenKey(*static_cast<QKeyEvent*>(event))) {
    if (watched == editor_) {
      Refill(true);
      return true;
    }
    if (watched == grid_) {  // no editor open: keys go to the editor while one is
      const QModelIndex cell = grid_->currentIndex();
      if (cell.isValid() && ListOf(cell.column())) {
        static_cast<QAbstractItemView*>(grid_)->edit(cell);
        if (editor_ != nullptr && editor_->parentWidget() != nullptr) Refill(true);
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace setarmour::ui
