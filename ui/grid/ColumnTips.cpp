/*
 * Shows what a column of the item grid means when the pointer rests on its title. A filter on the
 * header's viewport catches the tooltip event, turns its position into a column and composes the
 * text from the fixed meaning and the title's own tooltip, if the model holds one. A position with
 * no text is left to the header's usual handling.
 */
#include "grid/ColumnTips.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include "fit/TipWrap.h"
#include "suit/SuitState.h"

namespace setarmour::ui {

// The texts are keyed by the table's column constants, so a new column needs a case here. Without
// one it has an empty meaning, and its tooltip shows just the model's text, if there is one.
QString ColumnMeaning(int column) {
  switch (column) {
    case ItemTable::kBaseId:
      return QStringLiteral(
          "BaseID: the last part of the item's definition name, "
          "i_<suit name>_<BaseID>. A row is an item when its BaseID is "
          "neither empty nor 0. Not the item's graphic: that is the ID.");
    case ItemTable::kId:
      return QStringLiteral(
          "ID: the item's graphic, in hex with a leading 0 (01412), or the "
          "definition whose graphic it takes (i_platemail_helm).");
    case ItemTable::kType:
      return QStringLiteral(
          "Type: the server's or the shard's item type (t_armor); empty is "
          "t_normal.");
    case ItemTable::kName:
      return QStringLiteral("Name: the item's name, its banner and its description.");
    case ItemTable::kLayer:
      return QStringLiteral(
          "Layer: where the piece is worn (6 helm, 13 chest, 24 legs); 0 or "
          "empty: it need only be carried for the set.");
    case ItemTable::kWeight:
      return QStringLiteral("Weight: in stones, tenths after the point (5.5).");
    case ItemTable::kValue:
      return QStringLiteral("Value: the item's price.");
    case ItemTable::kArmour:
      return QStringLiteral(
          "Armour: what the piece adds to the wearer's armour, weighed by "
          "the body region its layer covers.");
    case ItemTable::kDamage:
      return QStringLiteral("Damage: a weapon's damage.");
    case ItemTable::kHitpoints:
      return QStringLiteral("Hitpoints: the piece's durability when it is made.");
    case ItemTable::kColour:
      return QStringLiteral("Colour: a hue number (0481) or a colour name the shard defines.");
    default:
      return {};
  }
}

// The header is the parent and so deletes this object with itself.
TColumnTips::TColumnTips(QHeaderView* header)
    : QObject(header), header_(header), viewport_(header->viewport()) {
  // Qt sends a scroll area's tooltip events to its viewport, so a filter on the header itself
  // would miss them.
  viewport_->installEventFilter(this);
}

QString TColumnTips::Tip(int column) const {
  QString tip = ColumnMeaning(column);
  // The title's own tooltip, set when the title is cut short.
  const QString whole =
      header_->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
  // The whole title makes the first line and the meaning follows below it.
  if (!whole.isEmpty()) tip = whole + QLatin1Char('\n') + tip;
  return tip;
}

bool TColumnTips::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_ || event->type() != QEvent::ToolTip) {
    return QObject::eventFilter(watched, event);
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  // The position is relative to the viewport, as logicalIndexAt expects. It returns -1 beyond the
  // last title, which gives an empty tip.
  const int column = header_->logicalIndexAt(help->pos());
  const QString tip = column < 0 ? QString() : Tip(column);
  if (tip.isEmpty()) return false;
  QToolTip::showText(help->globalPos(), WrappedTip(tip), header_->viewport());
  return true;
}

}  // namespace setarmour::ui
