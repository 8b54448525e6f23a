/*
 * Watches the memos, the grid and the grid's cell editors for F1 and Ctrl+click, works out the
 * name meant and hands a text about it to the show callback. Events enter at eventFilter, which
 * gets the name from NameInMemo, NameInGrid or NameAt and passes it to Show, and Show calls
 * Answer. Answer asks the shard's index first, then the server's own words. F1 is answered at
 * once, a click after its event has been dealt with.
 */
#include "shard/LookUp.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <new>

#include "checks/MemoCompletion.h"
#include "checks/ServerKnowledge.h"
#include "checks/ServerNames.h"
#include "checks/ShardIndex.h"
#include "files/SuitFile.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"
#include "toolkit/Fields.h"

namespace setarmour::ui {

namespace {

// The most definitions told, and the most lines of each.
constexpr std::size_t kMostDefinitions = 3;
constexpr std::size_t kMostLines = 12;

}  // namespace

// Each memo and the grid is watched twice because keys arrive at the widget itself and mouse
// events at its viewport. A cell's editor is a widget of its own that does not exist yet, so it is
// watched as it opens.
TLookUp::TLookUp(const std::array<TMemo*, 5>& memos, TStringGrid* grid, const TScriptFolder* folder,
                 std::function<void(const QString&)> show, QObject* parent)
    : QObject(parent), grid_(grid), folder_(folder), show_(std::move(show)) {
  for (TMemo* memo : memos) {
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
  }
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  connect(grid_, &TStringGrid::EditorOpened, this,
          [this](int, int, QLineEdit* editor) { editor->installEventFilter(this); });
}

std::string TLookUp::NameInMemo(const TMemo& memo) {
  const std::string line = EncodeCp1252(memo.Line(memo.CaretLine())).value_or(std::string());
  // The caret counts characters and NameAround counts bytes; the two agree because Cp1252 has one
  // byte for each character.
  const auto [first, second] = NameAround(line, static_cast<std::size_t>(memo.CaretIndex()));
  return line.substr(first, second - first);
}

// An open editor is asked before the cell, as it holds what the user has typed so far.
std::string TLookUp::NameInGrid() const {
  QString text;
  if (auto* editor = qobject_cast<QLineEdit*>(grid_->indexWidget(grid_->currentIndex()))) {
    text = editor->text();
  } else if (grid_->currentIndex().isValid()) {
    // The view counts rows from 0 and Cell counts item rows from 1, so view row 0 is Cell row 1.
    text = grid_->Cell(grid_->currentColumn(), grid_->currentRow() + 1);
  }
  return StripChar(EncodeCp1252(text).value_or(std::string()), ' ');
}

// The shard's definitions win over the server's words: a keyword the shard also defines is told
// with the shard's lines. Without an index nothing is found, and the last two answers differ so
// that the user learns whether a shard was searched at all.
QString TLookUp::Answer(const std::string& name) const {
  const QString shown = DecodeCp1252(name);
  const ShardIndex* index = folder_->Index();
  const std::vector<ShardIndex::Definition> found =
      index == nullptr ? std::vector<ShardIndex::Definition>{} : index->Find(name);
  if (!found.empty()) {
    QString text =
        found.size() == 1
            ? QStringLiteral("%1 is defined by the shard:").arg(shown)
            : QStringLiteral("%1 is defined by the shard %2 times:").arg(shown).arg(found.size());
    // The heading tells the full count even when fewer are shown: with five found it says 5 times
    // and three follow.
    for (std::size_t i = 0; i < found.size() && i < kMostDefinitions; ++i) {
      const ShardIndex::Place& place = index->PlaceOf(found[i]);
      const std::string& file = index->FileName(place.file);
      text += QStringLiteral("\n\n%1:%2").arg(ShownFileName(file)).arg(place.line);
      // The file is read now while the line number comes from the index, so the lines shown are
      // those the file holds at this moment.
      const ReadResult read = ReadFileBytes(file);
      // A file that cannot be read costs its own entry alone; the remaining definitions are still
      // told.
      if (read.error) {
        text += QStringLiteral("\n  (cannot be read: %1)").arg(ReasonText(read.error->reason));
        continue;
      }
      for (const std::string& line : DefinitionLines(read.bytes, place.line, kMostLines)) {
        text += QStringLiteral("\n  ") + DecodeCp1252(line);
      }
    }
    return text;
  }
  if (IsServerKeyword(name) || IsBuiltinType(name)) {
    return QStringLiteral("%1 is the server's own word.").arg(shown);
  }
  if (index == nullptr) {
    return QStringLiteral(
               "%1 is not the server's own word, and no shard's script folder is "
               "read: open or save the suit in one.")
        .arg(shown);
  }
  return QStringLiteral("%1 is defined neither by the server nor by the shard.").arg(shown);
}

void TLookUp::Show(const std::string& name) {
  // A number names nothing.
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return;
  // Without the memory to look it up, nothing is shown.
  try {
    show_(Answer(name));
  } catch (const std::bad_alloc&) {
  }
}

// A memo's clicks arrive at its viewport, whose parent is the memo, so the parent is tested here.
// The point is in the watched widget's coordinates, which is what indexAt takes for the grid's
// viewport.
std::string TLookUp::NameAt(QObject* watched, const QPoint& point) const {
  if (auto* memo = qobject_cast<TMemo*>(watched->parent())) {
    // The press before the release put the caret where the user clicked.
    return NameInMemo(*memo);
  }
  if (watched == grid_->viewport()) {
    const QModelIndex cell = grid_->indexAt(point);
    if (!cell.isValid()) return {};
    return StripChar(
        EncodeCp1252(grid_->Cell(cell.column(), cell.row() + 1)).value_or(std::string()), ' ');
  }
  if (qobject_cast<QLineEdit*>(watched) != nullptr) return NameInGrid();
  return {};
}

// Clicks are passed on, so Ctrl+click still does what the widget does with it. F1 is used up by
// returning true once a memo, the grid or an editor has answered it.
bool TLookUp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier) != 0) {
      // Once the click is done with, as the answer may be a dialog.
      QMetaObject::invokeMethod(
          this, [this, name = NameAt(watched, mouse->position().toPoint())] { Show(name); },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
    return QObject::eventFilter(watched, event);
  }
  if (auto* memo = qobject_cast<TMemo*>(watched)) {
    Show(NameInMemo(*memo));
    return true;
  }
  if (watched == grid_ || qobject_cast<QLineEdit*>(watched) != nullptr) {
    Show(NameInGrid());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace setarmour::ui
