// The server's findings in sight: the count on the status line after
// Generate, the list of findings with their places, and a finding's
// activation taking the user to its cell, memo line or box.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include "SetArmourUnit1.h"
#include "fit/TipWrap.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "tests/TestWindow.h"

using setarmour::ui::Activate;
using setarmour::ui::Click;
using setarmour::ui::Retype;
using setarmour::ui::TWindow;
using setarmour::ui::TypeCell;

class TestFindings : public QObject {
  Q_OBJECT
 private slots:
  void statusCounts_data();
  void statusCounts();
  void listAndGoTo();
  void emptyAndWrapped();
  void tooltipsWrap();
  void setEffectOnABaseStat();
};

void TestFindings::statusCounts_data() {
  QTest::addColumn<QString>("suitName");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("status");
  QTest::newRow("clean") << "Valor Plate"
                         << "0140a"
                         << "Done";
  QTest::newRow("a warning") << "Valor Plate"
                             << "eed"
                             << "Done: 1 warning";
  QTest::newRow("one that breaks the set") << "Valor-Plate"
                                           << "0140a"
                                           << "Done: 1 finding stops the set from working";
  QTest::newRow("both, the one that breaks first")
      << "Valor-Plate"
      << "eed"
      << "Done: 1 finding stops the set from working, 1 warning";
}

void TestFindings::statusCounts() {
  QFETCH(QString, suitName);
  QFETCH(QString, id);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  Retype(f.Controls().Edit1, suitName);
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  TypeCell(f, 1, 1, id);
  TypeCell(f, 4, 1, QStringLiteral("6"));
  f.Controls().PageControl1->setCurrentWidget(f.Controls().TabSheet5);
  Click(f.Controls().BitBtn2);
  QCOMPARE(f.Controls().Edit2->text(), status);
}

void TestFindings::listAndGoTo() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  Retype(f.Controls().Edit1, QStringLiteral("Valor-Plate"));
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  TypeCell(f, 1, 1, QStringLiteral("eed"));
  TypeCell(f, 4, 1, QStringLiteral("6"));
  f.Controls().PageControl1->setCurrentIndex(2);
  Retype(f.Controls().Memo3, QStringLiteral("say hello\n[EOF]"));
  f.Controls().PageControl1->setCurrentWidget(f.Controls().TabSheet5);
  Click(f.Controls().BitBtn2);
  // Listed where they read without hovering, those that break the set
  // first and in bold.
  QTreeWidget& list = *f.Controls().ListView1;
  QCOMPARE(f.Controls().PageControl1->indexOf(f.Controls().TabSheet6), 5);
  QStringList where;
  QList<bool> bold;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    where << list.topLevelItem(i)->text(0);
    bold << list.topLevelItem(i)->font(1).bold();
    QVERIFY(!list.topLevelItem(i)->text(1).isEmpty());
  }
  QCOMPARE(where, QStringList({"Suit Name", "Wearing Full Set, line 2", "Row 1, ID"}));
  QCOMPARE(bold, QList<bool>({true, true, false}));
  // The advice names the memo by its caption on the page.
  QVERIFY2(list.topLevelItem(1)->text(1).startsWith(QStringLiteral("Wearing Full Set line ")),
           qPrintable(list.topLevelItem(1)->text(1)));

  // Activating a finding takes the keyboard to its place.
  f.Controls().PageControl1->setCurrentWidget(f.Controls().TabSheet6);
  list.setFocus();
  list.setCurrentItem(list.topLevelItem(2));
  QTest::keyClick(list.viewport(), Qt::Key_Return);
  QCOMPARE(f.Controls().PageControl1->currentIndex(), 0);
  QCOMPARE(QApplication::focusWidget(), f.Controls().SG1);
  QCOMPARE(f.Controls().SG1->currentRow(), 0);
  QCOMPARE(f.Controls().SG1->currentColumn(), 1);

  emit list.itemActivated(list.topLevelItem(1), 0);
  QCOMPARE(f.Controls().PageControl1->currentIndex(), 2);
  QCOMPARE(QApplication::focusWidget(), f.Controls().Memo3);
  f.Controls().Memo3->Insert(QStringLiteral("x"));  // at the start of line 2
  QCOMPARE(f.Controls().Memo3->Text(), QStringLiteral("say hello\nx[EOF]"));

  emit list.itemActivated(list.topLevelItem(0), 0);
  QCOMPARE(QApplication::focusWidget(), f.Controls().Edit1);
}

void TestFindings::emptyAndWrapped() {
  // With no findings the list says so in a row that goes nowhere.
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  QTreeWidget& list = *f.Controls().ListView1;
  QCOMPARE(list.topLevelItemCount(), 1);
  QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("No findings"));
  QVERIFY(!(list.topLevelItem(0)->flags() & Qt::ItemIsSelectable));
  emit list.itemActivated(list.topLevelItem(0), 0);
  QCOMPARE(f.Controls().PageControl1->currentIndex(), 0);

  // A long finding wraps in its column at the window's first size: every
  // line of its advice within the list, none cut off.
  Retype(f.Controls().Edit1, QStringLiteral("Valor-Plate"));
  f.Controls().PageControl1->setCurrentWidget(f.Controls().TabSheet6);
  QCoreApplication::processEvents();
  QTreeWidgetItem* item = list.topLevelItem(0);
  QCOMPARE(item->text(0), QStringLiteral("Suit Name"));
  const QRect advice = list.visualItemRect(item);
  // In the item's face (bold: it stops the set), within the margins the
  // style keeps on either side of a cell's text.
  const QFontMetrics metrics(item->font(1));
  const int width = list.header()->sectionSize(1);
  QVERIFY(metrics.horizontalAdvance(item->text(1)) > 2 * width);
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  const QRect needed =
      metrics.boundingRect(QRect(0, 0, width - 2 * margin, 10000), Qt::TextWordWrap, item->text(1));
  // As many lines as the text takes there, each of the face's height (the
  // style leaves out the leading between them).
  const int lines = (needed.height() + metrics.leading()) / metrics.lineSpacing();
  QVERIFY(lines >= 2);
  QVERIFY2(advice.height() >= lines * metrics.height(),
           qPrintable(QStringLiteral("%1 lines in %2 pixels").arg(lines).arg(advice.height())));
  QVERIFY(list.header()->sectionPosition(1) + width <= list.viewport()->width());
}

// A full-set line that writes the strength itself: a warning in the list and
// on the memo, which names the modifier to write; the not-full-set line that
// writes the modifier has none.
void TestFindings::setEffectOnABaseStat() {
  TWindow w;
  TSetArmourForm& f = w.form;
  Retype(f.Controls().Edit1, QStringLiteral("Valor Plate"));
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  TypeCell(f, 1, 1, QStringLiteral("0140a"));
  TypeCell(f, 4, 1, QStringLiteral("6"));
  f.Controls().PageControl1->setCurrentIndex(2);
  Retype(f.Controls().Memo3, QStringLiteral("src.str += 5"));
  Retype(f.Controls().Memo4, QStringLiteral("src.modstr -= 5"));
  f.Controls().PageControl1->setCurrentWidget(f.Controls().TabSheet5);
  Click(f.Controls().BitBtn2);
  QCOMPARE(f.Controls().Edit2->text(), QStringLiteral("Done: 1 warning"));
  QTreeWidget& list = *f.Controls().ListView1;
  QCOMPARE(list.topLevelItemCount(), 1);
  QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Wearing Full Set, line 1"));
  const QString message = list.topLevelItem(0)->text(1);
  QVERIFY2(message.contains(QStringLiteral("changes 'src.str' with '+='")), qPrintable(message));
  QVERIFY2(message.contains(QStringLiteral("write 'src.modstr += 5'")), qPrintable(message));
  QVERIFY2(f.Controls().Memo3->toolTip().startsWith(QStringLiteral("Line 1: ")),
           qPrintable(f.Controls().Memo3->toolTip()));
  QVERIFY(f.Controls().Memo4->Notes().isEmpty());
}

void TestFindings::tooltipsWrap() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  Retype(f.Controls().Edit1, QStringLiteral("Valor-Plate"));
  const QString tip = f.Controls().Edit1->toolTip();
  QVERIFY(tip.size() > 200);
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), f.Controls().Edit1->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(f.Controls().Edit1, &help);
  QLabel* shown = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) shown = qobject_cast<QLabel*>(top);
  }
  QVERIFY(shown != nullptr);
  // Wrapped at about 80 characters, not one line of the whole finding.
  QVERIFY(shown->wordWrap());
  QVERIFY(shown->height() > 2 * shown->fontMetrics().height());
  QVERIFY(shown->width() < shown->fontMetrics().horizontalAdvance(tip) / 2);
  QToolTip::hideText();

  // A short tip shows as it is, on one line.
  const QString short_tip = f.Controls().SpeedButton1->toolTip();
  QVERIFY(short_tip.size() < 40);
  QVERIFY(setarmour::ui::WrappedTip(short_tip).contains(QStringLiteral("white-space:pre;")));
  QHelpEvent short_help(QEvent::ToolTip, QPoint(5, 5),
                        f.Controls().SpeedButton1->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(f.Controls().SpeedButton1, &short_help);
  shown = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) shown = qobject_cast<QLabel*>(top);
  }
  QVERIFY(shown != nullptr);
  QVERIFY(shown->text().contains(short_tip.toHtmlEscaped()));
  QVERIFY(shown->height() < 2 * shown->fontMetrics().height());
  QVERIFY(shown->width() >= shown->fontMetrics().horizontalAdvance(short_tip));
  // In the tooltip colours of an active window, whatever its state.
  const QPalette tips = QToolTip::palette();
  QCOMPARE(tips.color(QPalette::Inactive, QPalette::ToolTipText),
           tips.color(QPalette::Active, QPalette::ToolTipText));
  QToolTip::hideText();
}

QTEST_MAIN(TestFindings)
#include "findings_test.moc"
