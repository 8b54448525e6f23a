/*
 * Builds the real form and reads back the names its controls report through Qt's accessibility
 * interface. One test compares 18 known controls with their exact expected names, one data row per
 * control. The other walks the whole widget tree, so that a control missing from that table still
 * fails if it has no name. Each run constructs its own form, so no state passes between rows or
 * tests.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include <map>

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"

namespace {

QString NameOf(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  // A widget without an accessible interface gives an empty string, which fails both tests just as
  // a missing name does.
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// Controls the user works, not the parts of one (a memo's scroll bars, the
// grid's header, the tab bar's arrows).
bool IsControl(QWidget* widget) {
  // The walk starts at the parent, so a memo or grid itself still counts while anything nested in
  // it, at whatever depth, does not.
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<setarmour::ui::TMemo*>(up) != nullptr ||
        qobject_cast<QAbstractItemView*>(up) != nullptr || qobject_cast<QTabBar*>(up) != nullptr) {
      return false;
    }
  }
  return qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QAbstractButton*>(widget) != nullptr ||
         qobject_cast<setarmour::ui::TMemo*>(widget) != nullptr ||
         qobject_cast<QAbstractItemView*>(widget) != nullptr;
}

}  // namespace

class TWindowAccessibleTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs this with Names by the _data suffix and runs Names once for each row added here.
  void Names_data();
  void Names();
  void EveryControlNamed();
};

void TWindowAccessibleTest::Names_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  // The control string serves as both the row's tag in the test output and the key that Names
  // looks up.
  const auto row = [](const char* control, const char* name) {
    QTest::newRow(control) << control << name;
  };
  row("SpeedButton2", "New suit");
  row("SpeedButton1", "Open a saved script");
  row("Edit1", "Suit Name");
  row("BitBtn1", "Close");
  row("SG1", "Suit Contents");
  row("CheckBox1", "Preface Item names with the suit name");
  row("Memo1", "ON=@Equip");
  row("Memo2", "ON=@Unequip");
  row("Memo3", "Wearing Full Set");
  row("Memo4", "Not Wearing Full Set");
  row("Memo5", "Other Item Triggers");
  row("CheckBox2", "Consume Non Equippable Items when the set it is complete and enacted");
  row("BitBtn2", "Generate Script");
  row("Edit2", "Status");
  row("Edit3", "Category");
  row("Edit4", "Subsection");
  row("BitBtn3", "Save Previewed Script");
  row("Memo6", "Preview");
}

void TWindowAccessibleTest::Names() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  TSetArmourForm form;
  const std::map<QString, QWidget*> controls = {{"SpeedButton2", form.Controls().SpeedButton2},
                                                {"SpeedButton1", form.Controls().SpeedButton1},
                                                {"Edit1", form.Controls().Edit1},
                                                {"BitBtn1", form.Controls().BitBtn1},
                                                {"SG1", form.Controls().SG1},
                                                {"CheckBox1", form.Controls().CheckBox1},
                                                {"Memo1", form.Controls().Memo1},
                                                {"Memo2", form.Controls().Memo2},
                                                {"Memo3", form.Controls().Memo3},
                                                {"Memo4", form.Controls().Memo4},
                                                {"Memo5", form.Controls().Memo5},
                                                {"CheckBox2", form.Controls().CheckBox2},
                                                {"BitBtn2", form.Controls().BitBtn2},
                                                {"Edit2", form.Controls().Edit2},
                                                {"Edit3", form.Controls().Edit3},
                                                {"Edit4", form.Controls().Edit4},
                                                {"BitBtn3", form.Controls().BitBtn3},
                                                {"Memo6", form.Controls().Memo6}};
  // A new row in Names_data needs an entry in this map too, as at() throws std::out_of_range for
  // an unknown key.
  QWidget* widget = controls.at(control);
  QVERIFY(widget != nullptr);
  QCOMPARE(NameOf(widget), name);
}

void TWindowAccessibleTest::EveryControlNamed() {
  TSetArmourForm form;
  // Counted so that the test cannot pass by finding nothing. Of the 22 expected, 18 have their
  // exact names checked in Names; the other four are only required to have one.
  int controls = 0;
  // findChildren is recursive, so it also returns the inner parts of compound widgets, which
  // IsControl filters out.
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!IsControl(widget)) continue;
    ++controls;
    // A name of spaces alone counts as empty. The class name is reported because an unnamed widget
    // has little else to identify it, and the first failure ends the test before the count is
    // compared.
    QVERIFY2(!NameOf(widget).trimmed().isEmpty(), widget->metaObject()->className());
  }
  // The two speed buttons, the recent files' arrow, the shard's menu and
  // the help button, three buttons, two check boxes, four edit boxes, six
  // memos, the grid and the list of findings.
  QCOMPARE(controls, 22);
}

QTEST_MAIN(TWindowAccessibleTest)
#include "window_accessible_test.moc"
