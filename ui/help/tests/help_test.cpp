// Help and version: `setarmour --version` and `--help` on the console, the
// list of every keyboard shortcut (Ctrl+F1, from any control), the About box and
// its reset of the settings, the status line after a save, the details of
// "Invalid Filename", and the window as screen readers see it.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QtTest>

#include "help/HelpBoxes.h"
#include "tests/TestWindow.h"

using setarmour::ui::TWindow;

// Checks the help at three levels: the built program run as a child process, the boxes made
// without a window, and a test window driven by clicks and keys. The window's dialogs do not open;
// TWindow's dialogs object records what would be shown and gives the answers set in it beforehand.
// Hence a test sets its answer first, acts on the form, then reads the record, the status line or
// the settings. Each test that needs a window makes its own, so no record carries over.
class TestHelp : public QObject {
  Q_OBJECT
 private slots:
  void versionAndHelp_data();
  void versionAndHelp();
  void everyShortcutListed();
  void shortcutsFromAnyControl_data();
  void shortcutsFromAnyControl();
  void aboutAndReset();
  void savedSaysWhere();
  void invalidFilenameNamesTheFile();
  void windowIsAFrame();
};

void TestHelp::versionAndHelp_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<QString>("starts");
  // The starts are written out here, since the full comparison in the test takes its text from the
  // same functions the program is to print.
  QTest::newRow("--version") << "--version"
                             << QStringLiteral("setarmour %1\n").arg(SETARMOUR_VERSION);
  QTest::newRow("--help") << "--help"
                          << "usage: setarmour [FILE]\n";
}

void TestHelp::versionAndHelp() {
  // Printed on standard output, and the program ends: no window, and no
  // "Invalid Filename" for a file named "--version".
  QFETCH(QString, option);
  QFETCH(QString, starts);
  QProcess program;
  program.start(QStringLiteral(SETARMOUR_WINDOW_PROGRAM), {option});
  // A program that opened its window instead of ending would run into this limit of 60 seconds and
  // fail here.
  QVERIFY2(program.waitForFinished(60000), qPrintable(program.errorString()));
  // The exit status comes first, as the exit code means nothing after a crash.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  const QString out = QString::fromLatin1(program.readAllStandardOutput());
  QVERIFY2(out.startsWith(starts), qPrintable(out));
  QCOMPARE(out, option == QLatin1String("--version") ? setarmour::ui::VersionText()
                                                     : setarmour::ui::HelpText());
}

void TestHelp::everyShortcutListed() {
  // Each key the window binds is on the list, and so are the keys that
  // leave a memo.
  TWindow w;
  QStringList keys;
  for (const setarmour::ui::TShortcutLine& line : setarmour::ui::ShortcutLines()) {
    keys << QString::fromLatin1(line.keys);
  }
  // Joined into one text because an entry can name several keys: "Ctrl+PgDown, Ctrl+PgUp" is one
  // line for two shortcuts.
  const QString all = keys.join(QStringLiteral(", "));
  int bound = 0;
  for (const QShortcut* shortcut : w.form.findChildren<QShortcut*>()) {
    // Portable text spells a key the same on each platform and in each language, as the list does.
    const QString key = shortcut->key().toString(QKeySequence::PortableText);
    QVERIFY2(all.contains(key), qPrintable(key));
    ++bound;
  }
  // Guards the loop above, which would pass without checking anything if no shortcut were found.
  QVERIFY(bound >= 8);
  QVERIFY(all.contains(QStringLiteral("Ctrl+Tab, Ctrl+Shift+Tab")));
  const auto box = setarmour::ui::MakeShortcutsBox(nullptr);
  QVERIFY(box->text().contains(QStringLiteral("Leave a memo or the grid")));
  QCOMPARE(box->buttons().size(), 1);
  QCOMPARE(box->buttons().front()->text(), QStringLiteral("&OK"));
}

void TestHelp::shortcutsFromAnyControl_data() {
  QTest::addColumn<QString>("control");
  QTest::newRow("suit name") << "Edit1";
  QTest::newRow("grid") << "SG1";
  QTest::newRow("memo") << "Memo3";
  QTest::newRow("preview") << "Memo6";
}

void TestHelp::shortcutsFromAnyControl() {
  QFETCH(QString, control);
  TWindow w;
  QVERIFY(setarmour::ui::Activate(w.form));
  auto* widget = w.form.findChild<QWidget*>(control);
  QVERIFY(widget != nullptr);
  // The page must be showing before setFocus, as a widget on a hidden page does not get the focus.
  setarmour::ui::ShowPageOf(w.form, widget);
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_F1, Qt::ControlModifier);
  // The whole record is compared, so the list must open exactly once and nothing else with it.
  QCOMPARE(w.dialogs.shown, QStringList{QStringLiteral("shortcuts")});
  // The help button's menu offers the list and the About box.
  QToolButton* help = nullptr;
  QStringList entries;
  for (QToolButton* button : w.form.findChildren<QToolButton*>()) {
    // Found by its accessible name, the one a screen reader speaks, so renaming it there breaks
    // this test.
    if (button->accessibleName() == QLatin1String("Help")) help = button;
  }
  QVERIFY(help != nullptr && help->menu() != nullptr);
  for (const QAction* action : help->menu()->actions()) entries << action->text();
  QCOMPARE(entries, QStringList({"&Keyboard Shortcuts", "&About SetArmour"}));
  QVERIFY(help->isVisible());
  // With the next line, this keeps the button between Edit1 and BitBtn1, overlapping neither.
  QVERIFY(help->geometry().right() < w.form.Controls().BitBtn1->geometry().left());
  QVERIFY(help->geometry().left() > w.form.Controls().Edit1->geometry().right());
}

void TestHelp::aboutAndReset() {
  const QString about = setarmour::ui::AboutText(QStringLiteral("/home/u/.config/x.conf"));
  for (const QString& part :
       {QStringLiteral("SetArmour %1").arg(SETARMOUR_VERSION), QStringLiteral("Apache License 2.0"),
        QString::fromLatin1(qVersion()), QStringLiteral("/home/u/.config/x.conf")}) {
    QVERIFY2(about.contains(part), qPrintable(part));
  }
  const auto box = setarmour::ui::MakeAboutBox(nullptr, QStringLiteral("x"));
  QStringList buttons;
  for (QAbstractButton* button : box->buttons()) {
    buttons << QStringLiteral("%1 %2").arg(button->text()).arg(box->buttonRole(button));
  }
  // Sorted, so that the order in which the box returns its buttons does not matter. The role is
  // printed as its number: "&OK 0" sorts before "&Reset Settings 7".
  buttons.sort();
  QCOMPARE(buttons,
           QStringList({QStringLiteral("&OK %1").arg(QMessageBox::AcceptRole),
                        QStringLiteral("&Reset Settings %1").arg(QMessageBox::ResetRole)}));

  // The About box names the window's settings; Reset forgets them.
  TWindow w;
  w.form.RememberPlaceIn(w.settings.settings);
  // Stores a key for certain, so that the empty settings below prove a removal.
  w.settings.settings.setValue(QStringLiteral("files/recent"), QStringList{"a.scp"});
  // The answer to the About box has to stand before ShowAbout asks for it.
  w.dialogs.reset_settings = true;
  w.form.ShowAbout();
  QCOMPARE(w.dialogs.shown, QStringList{QStringLiteral("about: ") +
                                        QDir::toNativeSeparators(w.settings.settings.fileName())});
  QVERIFY(w.settings.settings.allKeys().isEmpty());
  QVERIFY(w.form.Controls().Edit2->text().startsWith(QStringLiteral("Settings reset")));
  // Closing keeps no place either, this time.
  w.form.close();
  QVERIFY(w.settings.settings.allKeys().isEmpty());
}

void TestHelp::savedSaysWhere() {
  TWindow w;
  QTemporaryDir dir;
  setarmour::ui::TypeCell(w.form, 0, 1, QStringLiteral("helm"));
  w.form.BitBtn2Click();
  // The save below needs a generated script, so the test makes sure of it before going on.
  QVERIFY(w.form.Controls().Edit2->text().startsWith(QStringLiteral("Done")));
  w.dialogs.save_file = dir.filePath(QStringLiteral("saved.scp"));
  w.form.BitBtn3Click();
  // The path set above has forward slashes, while the status line shows the platform's own
  // separators.
  QCOMPARE(w.form.Controls().Edit2->text(),
           QStringLiteral("Saved as ") + QDir::toNativeSeparators(w.dialogs.save_file));
}

void TestHelp::invalidFilenameNamesTheFile() {
  TWindow w;
  QTemporaryDir dir;
  // A name in a fresh temporary folder where no file was made, so opening it is sure to fail.
  const QString gone = dir.filePath(QStringLiteral("gone.scp"));
  w.form.OpenFile(gone);
  QCOMPARE(w.dialogs.shown, QStringList{QStringLiteral("message: Invalid Filename")});
  QCOMPARE(w.dialogs.details,
           QStringList{QStringLiteral("No such file: ") + QDir::toNativeSeparators(gone)});
  // The window's message went to the record only, so the real box is built here to see that the
  // short text and the details stay apart.
  const auto box = setarmour::ui::MakeMessageBox(nullptr, QStringLiteral("Invalid Filename"),
                                                 QStringLiteral("No such file: x"));
  QCOMPARE(box->text(), QStringLiteral("Invalid Filename"));
  QCOMPARE(box->detailedText(), QStringLiteral("No such file: x"));
}

void TestHelp::windowIsAFrame() {
  TWindow w;
  // Asks Qt for the interface that assistive programs use. Qt keeps and frees it, so the test must
  // not delete it.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&w.form);
  QVERIFY(face != nullptr);
  QCOMPARE(face->role(), QAccessible::Window);
  QVERIFY(face->childCount() > 0);
}

// Makes a main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestHelp)
#include "help_test.moc"
