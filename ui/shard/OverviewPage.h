#pragma once

// The set overview page: the set as the server will see it, its pieces by
// body region and layer, whether it can ever complete and why not, and the
// totals the server computes with every piece worn. Worked out again each
// time the page is shown.

#include <QObject>

#include <functional>
#include <optional>

#include "checks/SetOverview.h"
#include "suit/SuitState.h"

class QTabWidget;
class QTextBrowser;

namespace setarmour::ui {

class TScriptFolder;

class TOverviewPage : public QObject {
  Q_OBJECT
 public:
  // What the page is worked out from: the suit the controls hold (nothing
  // when a control holds what no script can) and its findings.
  struct TSource {
    std::function<std::optional<SuitState>()> suit;
    std::function<std::vector<Finding>(const SuitState&)> findings;
  };

  // Adds the page to `pages`, after those there.
  TOverviewPage(QTabWidget* pages, TSource source, const TScriptFolder* folder);

  [[nodiscard]] QTextBrowser* View() const { return view_; }
  // Works the overview out again and shows it.
  void Refresh();

 private:
  void PageChanged(int index);

  QTabWidget* pages_;
  TSource source_;
  const TScriptFolder* folder_;
  QTextBrowser* view_;
};

// Returns the overview as the page shows it, in rich text; `settings` names
// the sphere.ini the combat settings come from, or is empty.
[[nodiscard]] QString OverviewText(const SetOverview& overview, const QString& settings);

}  // namespace setarmour::ui
