/*
 * Turns a computed set overview into rich text and shows it on a tab of its own. PageChanged calls
 * Refresh when that tab comes to the front; Refresh takes the suit from the controls, its findings
 * and the folder's combat settings, has the overview computed and gives it to OverviewText.
 * OverviewText depends on its arguments alone and touches no widget. Text from scripts passes
 * through Html before it joins the markup.
 */
#include "shard/OverviewPage.h"

#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <new>

#include "formfiles/ScriptFolder.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"

namespace setarmour::ui {

namespace {

// Decodes first and escapes after, so a "<" or "&" in a name shows as itself and does not break
// the markup around it.
QString Html(const std::string& text) { return DecodeCp1252(text).toHtmlEscaped(); }

QString Regions(const OverviewPiece& piece) {
  QStringList names;
  for (const BodyRegion region : piece.regions) {
    // The length is passed along because the name's data need not end in a zero.
    names << QString::fromLatin1(RegionName(region).data(),
                                 static_cast<qsizetype>(RegionName(region).size()));
  }
  return names.join(QStringLiteral(", "));
}

// Says where a finding lies in the words the user sees. For the grid and the memos finding.row is
// the row or line; the suit name, category and subsection have no use for it.
QString Where(const Finding& finding) {
  switch (finding.place) {
    case Finding::Place::kGrid:
      return QStringLiteral("row %1").arg(finding.row);
    case Finding::Place::kSuitName:
      return QStringLiteral("suit name");
    case Finding::Place::kCategory:
      return QStringLiteral("category");
    case Finding::Place::kSubsection:
      return QStringLiteral("subsection");
    // The other places are taken to be the memos, numbered in a run from kMemo1: kMemo1 gives
    // Memo1 and the place two after it Memo3. A new place that is not a memo needs a case of its
    // own above.
    default:
      return QStringLiteral("Memo%1 line %2")
          .arg(static_cast<int>(finding.place) - static_cast<int>(Finding::Place::kMemo1) + 1)
          .arg(finding.row);
  }
}

QString OnOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

}  // namespace

QString OverviewText(const SetOverview& overview, const QString& settings) {
  QString html;
  // Without pieces there is nothing to total, so this hint is the whole page.
  if (overview.pieces.empty()) {
    return QStringLiteral(
        "<p>No items yet: a row is an item when its BaseID is neither empty "
        "nor 0.</p>");
  }
  if (overview.stops.empty()) {
    html += QStringLiteral("<h3>The set can complete</h3>");
  } else {
    html += QStringLiteral("<h3>The set can never complete as it is</h3><ul>");
    for (const Finding& stop : overview.stops) {
      // Both texts go into one arg call, which fills the markers in a single pass. With chained
      // calls a "%2" inside the first text would be taken for a marker.
      html += QStringLiteral("<li>%1: %2</li>").arg(Where(stop), Html(stop.message));
    }
    html += QStringLiteral("</ul>");
  }

  html += QStringLiteral(
      "<h4>Pieces</h4><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">"
      "<tr><th>Row</th><th>BaseID</th><th>Name</th><th>Layer</th><th>Covers</th>"
      "<th>Armour</th></tr>");
  for (const OverviewPiece& piece : overview.pieces) {
    // A piece that is not worn has no layer to show and reads "carried" in that column.
    const QString layer = piece.worn ? Html(piece.layer) + QLatin1Char(' ') + Html(piece.layer_name)
                                     : QStringLiteral("carried");
    // Zero is left blank. Armour that does not count keeps its figure and gets the reason after
    // it, so 12 reads "12 (counts for nothing: ...)".
    QString armour = piece.armour == 0 ? QString() : QString::number(piece.armour);
    if (!piece.armour_lost.empty()) {
      armour += QStringLiteral(" (counts for nothing: %1)").arg(Html(piece.armour_lost));
    }
    // The row number fills %1 first; the five texts then fill %2 to %6 in one pass, so a percent
    // sign in an item's name is left alone.
    html += QStringLiteral(
                "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                "<td>%6</td></tr>")
                .arg(piece.row)
                .arg(Html(piece.base_id), Html(piece.name), layer, Regions(piece), armour);
  }
  html += QStringLiteral("</table>");

  html += QStringLiteral(
              "<h4>With every piece worn</h4><p>Armour: <b>%1</b>, as the server "
              "computes it")
              .arg(overview.armour_total);
  QStringList regions;
  for (const auto& [region, armour] : overview.regions) {
    // Regions without armour are left out; when that leaves none, the bracket after the total is
    // dropped too.
    if (armour == 0) continue;
    // The last percent sign has no digit after it and stays as text: armour 30 in a region of
    // weight 15 reads "30 × 15%" after the region's name.
    regions << QStringLiteral("%1 %2 \u00d7 %3%")
                   .arg(QString::fromLatin1(RegionName(region).data(),
                                            static_cast<qsizetype>(RegionName(region).size())))
                   .arg(armour)
                   .arg(RegionWeight(region));
  }
  if (!regions.isEmpty())
    html += QStringLiteral(" (") + regions.join(QStringLiteral(", ")) + QLatin1Char(')');
  html += QStringLiteral(".");
  if (overview.shield_scales) {
    html += QStringLiteral(
        " The shield's armour grows with the wearer's Parrying; counted "
        "here at Parrying 0.");
  }
  html += QStringLiteral("</p><p>Combat settings: ");
  if (settings.isEmpty()) {
    html += QStringLiteral("the server's defaults (no sphere.ini beside the script folder)");
  } else {
    // A path may hold "&" or other characters that mean something in rich text, so it is escaped
    // like the script texts.
    html += QStringLiteral("from %1").arg(settings.toHtmlEscaped());
  }
  // arg works on this literal before it is appended, so a percent sign in the path already in the
  // text is not touched.
  html += QStringLiteral(": stacked armour %1, elemental engine %2.</p>")
              .arg(OnOff(overview.combat.stack_armour), OnOff(overview.combat.elemental_engine));
  // The weight is kept in tenths of a stone: 125 shows as 12.5, and 120 as 12.0, since one decimal
  // is asked for.
  html += QStringLiteral("<p>Weight %1 stones, value %2, hit points %3.</p>")
              .arg(QString::number(static_cast<double>(overview.weight_tenths) / 10.0, 'f', 1))
              .arg(overview.value)
              .arg(overview.hitpoints);
  if (!overview.stat_changes.empty()) {
    QStringList changes;
    for (const std::string& change : overview.stat_changes) changes << Html(change);
    html +=
        QStringLiteral("<p>The full set gives: %1.</p>").arg(changes.join(QStringLiteral(", ")));
  }
  return html;
}

// The tab widget owns this object and, through addTab, the page. The signal is connected after the
// tab is added, so adding it works nothing out; the view stays empty until the page is first shown
// or Refresh is called.
TOverviewPage::TOverviewPage(QTabWidget* pages, TSource source, const TScriptFolder* folder)
    : QObject(pages), pages_(pages), source_(std::move(source)), folder_(folder) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new QTextBrowser(page);
  view_->setObjectName(QStringLiteral("Overview1"));
  view_->setAccessibleName(QStringLiteral("Set Overview"));
  view_->setOpenLinks(false);
  layout->addWidget(view_);
  // No access key: every letter of its caption is taken by another control.
  pages_->addTab(page, QStringLiteral("Set Overview"));
  connect(pages_, &QTabWidget::currentChanged, this, &TOverviewPage::PageChanged);
}

void TOverviewPage::PageChanged(int index) {
  // Compares the widget and not a stored index, so the page is still found if tabs are moved or
  // added. With no tab current the index is -1, widget() gives null and nothing happens.
  if (pages_->widget(index) == view_->parentWidget()) Refresh();
}

void TOverviewPage::Refresh() {
  // Without the memory to work it out, the page says so; the suit is as
  // it was.
  try {
    // One copy of the suit serves both the findings and the overview, so the two cannot describe
    // different states of the controls.
    const std::optional<SuitState> suit = source_.suit();
    if (!suit) {
      view_->setHtml(
          QStringLiteral("<p>A control holds a character no script file can hold; "
                         "the overview waits until it is mended.</p>"));
      return;
    }
    const SetOverview overview = OverviewOf(*suit, source_.findings(*suit), folder_->Combat());
    const std::string settings = folder_->SettingsPath();
    view_->setHtml(OverviewText(overview, settings.empty() ? QString() : ShownFileName(settings)));
  } catch (const std::bad_alloc&) {
    // Replaces whatever the page showed before, so an older overview does not stand there as if it
    // were current.
    view_->setHtml(QStringLiteral("<p>Not enough memory to work out the overview.</p>"));
  }
}

}  // namespace setarmour::ui
