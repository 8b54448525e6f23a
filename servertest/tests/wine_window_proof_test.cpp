// The window's "Try in the Server" with the Windows server under wine, on
// Qt's offscreen platform: the button proves the suit off the window's
// thread and reports at its cells, Ctrl+T proves it again in the folder
// remembered, and closing the report cancels the proof and ends the
// server.

#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "SetArmourUnit1.h"
#include "proof/ServerTrial.h"
#include "servertest/ClientFiles.h"
#include "servertest/tests/WineScratch.h"

using setarmour::servertest::ScratchParent;
using setarmour::ui::TServerTrial;

namespace fs = std::filesystem;

// Qt Test runs initTestCase first and then the other slots in declaration order, so the client
// files are written before either proof starts.
class WineWindowProofTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void TriesTheSuitInTheServer();
  void ClosingTheReportEndsTheProof();
};

namespace {

QString Shard() {
  return QString::fromStdWString(fs::absolute(fs::path(SETARMOUR_WINE_SHARD)).wstring());
}

}  // namespace

void WineWindowProofTest::initTestCase() {
  // When this check fails, Qt Test runs none of the test functions, so no proof starts without its
  // client files.
  QVERIFY(setarmour::servertest::WriteClientFiles(fs::path(SETARMOUR_WINE_SHARD) / "mul"));
}

void WineWindowProofTest::TriesTheSuitInTheServer() {
  QTemporaryDir settings_dir;
  // Declared before the form and the trial, so it is destroyed after them.
  const ScratchParent scratch("tries");
  // An INI file in a temporary folder keeps the remembered shard folder out of the user's own
  // settings.
  QSettings settings(settings_dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
  TSetArmourForm form;
  form.show();
  TServerTrial trial(form);
  trial.RememberIn(settings);
  // Counts the folder questions: one after the click, and still one after Ctrl+T, which shows that
  // the second proof used the remembered folder.
  int asked = 0;
  trial.UseFolderChooser([&] {
    ++asked;
    return Shard();
  });
  form.OpenFile(QStringLiteral(SETARMOUR_TESTDATA "/dark_plate.scp"));
  form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet5);
  QSignalSpy finished(&trial, &TServerTrial::Finished);
  QTest::mouseClick(trial.button(), Qt::LeftButton);
  QCOMPARE(asked, 1);
  // The click has already returned here, so a proof still running shows that it does not block the
  // window's thread.
  QVERIFY(trial.Running());
  // The wait runs the event loop for at most 120000 ms, two minutes, so the signal can arrive
  // while the window stays alive.
  QVERIFY(finished.wait(120000));
  QCOMPARE(trial.Progress(), QStringLiteral("Done: the server had something to say"));
  const QString report = trial.ReportText();
  // Only the start of the report is compared; the text after "ERROR:" is left open.
  QVERIFY2(report.startsWith(QStringLiteral("Row 2, ID (script line 30): the server logged while "
                                            "the giver stone handed out the pieces: ERROR:")),
           qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("Memo3 (the full set) ran once when the last piece "
                                          "went on.")),
           qPrintable(report));

  form.activateWindow();
  // Qt fires a window's shortcut only while that window is active, so the key must wait for the
  // activation.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
  QVERIFY(trial.Running());
  QVERIFY(finished.wait(120000));
  QCOMPARE(asked, 1);
  QCOMPARE(trial.Progress(), QStringLiteral("Done: the server had something to say"));
  QVERIFY(fs::is_empty(scratch.folder()));
}

void WineWindowProofTest::ClosingTheReportEndsTheProof() {
  const ScratchParent scratch("closing");
  TSetArmourForm form;
  TServerTrial trial(form);
  trial.UseFolderChooser([&] { return Shard(); });
  form.OpenFile(QStringLiteral(SETARMOUR_TESTDATA "/dark_plate.scp"));
  QSignalSpy finished(&trial, &TServerTrial::Finished);
  trial.TryInServer();
  QVERIFY(trial.Running());
  // Closing happens while the proof runs; Finished must still come, and the outcome is then read
  // from the trial, which outlives its closed report.
  trial.reportWindow()->close();
  QVERIFY(finished.wait(120000));
  QCOMPARE(trial.Progress(), QStringLiteral("The proof could not run"));
  QVERIFY2(trial.ReportText().endsWith(
               QStringLiteral(": The proof was cancelled; the server was ended")),
           qPrintable(trial.ReportText()));
  QVERIFY(fs::is_empty(scratch.folder()));
}

QTEST_MAIN(WineWindowProofTest)
#include "wine_window_proof_test.moc"
