#pragma once

// Look-up: F1 or Ctrl+click on a name in a memo or a cell of the item
// grid tells where the shard defines it, with its lines, read-only; or
// that it is the server's own word.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <string>

class QLineEdit;
class QPoint;

namespace setarmour::ui {

class TMemo;
class TScriptFolder;
class TStringGrid;

class TLookUp : public QObject {
  Q_OBJECT
 public:
  // Looks up names in `memos` and `grid` with `folder`'s index; `show`
  // shows the answer.
  TLookUp(const std::array<TMemo*, 5>& memos, TStringGrid* grid, const TScriptFolder* folder,
          std::function<void(const QString&)> show, QObject* parent);

  // What is known of `name`: the shard's definitions with their lines,
  // or the server's word, or that neither knows it.
  [[nodiscard]] QString Answer(const std::string& name) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The name at the caret of `memo`, or in the grid's current cell.
  [[nodiscard]] static std::string NameInMemo(const TMemo& memo);
  [[nodiscard]] std::string NameInGrid() const;
  // The name Ctrl+click at `point` of `watched` names: in a memo's view,
  // the grid's view or a cell's editor; empty elsewhere.
  [[nodiscard]] std::string NameAt(QObject* watched, const QPoint& point) const;
  void Show(const std::string& name);

  TStringGrid* grid_;
  const TScriptFolder* folder_;
  std::function<void(const QString&)> show_;
};

}  // namespace setarmour::ui
