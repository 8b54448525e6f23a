// The window's "Try in the Server" with the tests' server, on Qt's
// offscreen platform: the button asks for the server folder once and
// remembers it, the proof runs off the window's thread and tells how far
// it got, its report names the cells, and a report of a suit changed since
// is marked as older.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "SetArmourUnit1.h"
#include "proof/ServerTrial.h"
#include "servertest/tests/ProofShard.h"

using setarmour::servertest::ScratchParent;
using setarmour::servertest::ShardFolder;
using setarmour::ui::TServerTrial;

namespace fs = std::filesystem;

class WindowProofTest : public QObject {
  Q_OBJECT
 private slots:
  void TriesTheSuitInTheServerAndRemembersTheFolder();
  void AFolderThatIsNoServersSaysSo();
  void ClosingTheReportEndsTheProof();
};

namespace {

fs::path CaseFolder(const char* name) {
  const fs::path folder = fs::path(SETARMOUR_SPHERE_CASES) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

}  // namespace

void WindowProofTest::TriesTheSuitInTheServerAndRemembersTheFolder() {
  QTemporaryDir settings_dir;
  const fs::path shard = ShardFolder(CaseFolder("window.Tries"));
  const ScratchParent scratch;
  QSettings settings(settings_dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
  TSetArmourForm form;
  form.show();
  TServerTrial trial(form);
  trial.RememberIn(settings);
  int asked = 0;
  trial.UseFolderChooser([&] {
    ++asked;
    return QString::fromStdString(shard.string());
  });
  form.OpenFile(QStringLiteral(SETARMOUR_TESTDATA "/dark_plate.scp"));
  form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet5);
  QVERIFY(trial.button()->isVisible());
  QCOMPARE(trial.button()->text(), QStringLiteral("&Try in the Server"));

  QSignalSpy finished(&trial, &TServerTrial::Finished);
  QTest::mouseClick(trial.button(), Qt::LeftButton);
  QCOMPARE(asked, 1);
  // Off the window's thread: the click returns while the server runs.
  QVERIFY(trial.Running());
  QVERIFY(trial.reportWindow()->isVisible());
  QVERIFY(finished.wait(120000));
  QCOMPARE(trial.Progress(), QStringLiteral("Done: the server had something to say"));
  const QString report = trial.ReportText();
  QVERIFY2(report.startsWith(QStringLiteral("Row 2, ID (script line 30): the server logged while "
                                            "the giver stone handed out the pieces: ERROR:")),
           qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("Memo3 (the full set) ran once when the last piece "
                                          "went on.")),
           qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("The server loaded and played it in ")),
           qPrintable(report));
  QCOMPARE(settings.value(QStringLiteral("proof/serverFolder")).toString(),
           QString::fromStdString(shard.string()));

  // The suit changed since: the report is of an older version.
  form.Controls().Edit1->setText(QStringLiteral("Dark Plate II"));
  trial.MarkIfOlder();
  QVERIFY2(trial.ReportText().startsWith(QStringLiteral("This proof is of an older version")),
           qPrintable(trial.ReportText()));

  // The key runs it again with the folder remembered, and the new report
  // is of the suit as it is now.
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
  QVERIFY(trial.Running());
  QVERIFY(finished.wait(120000));
  QCOMPARE(asked, 1);
  QVERIFY(!trial.ReportText().startsWith(QStringLiteral("This proof is of an older version")));
  QVERIFY(fs::is_empty(scratch.folder()));
}

void WindowProofTest::AFolderThatIsNoServersSaysSo() {
  const fs::path empty = CaseFolder("window.NoServer");
  TSetArmourForm form;
  TServerTrial trial(form);
  trial.UseFolderChooser([&] { return QString::fromStdString(empty.string()); });
  form.OpenFile(QStringLiteral(SETARMOUR_TESTDATA "/dark_plate.scp"));
  QSignalSpy finished(&trial, &TServerTrial::Finished);
  trial.TryInServer();
  QVERIFY(finished.wait(120000));
  QCOMPARE(trial.Progress(), QStringLiteral("The proof could not run"));
  QVERIFY2(trial.ReportText().endsWith(
               QStringLiteral(": Holds no sphere.ini: it is no Sphere server's folder")),
           qPrintable(trial.ReportText()));
}

void WindowProofTest::ClosingTheReportEndsTheProof() {
  const fs::path shard = ShardFolder(CaseFolder("window.Closing"));
  const ScratchParent scratch;
  TSetArmourForm form;
  TServerTrial trial(form);
  trial.UseFolderChooser([&] { return QString::fromStdString(shard.string()); });
  form.OpenFile(QStringLiteral(SETARMOUR_TESTDATA "/dark_plate.scp"));
  QSignalSpy finished(&trial, &TServerTrial::Finished);
  trial.TryInServer();
  QVERIFY(trial.Running());
  trial.reportWindow()->close();
  QVERIFY(finished.wait(120000));
  QCOMPARE(trial.Progress(), QStringLiteral("The proof could not run"));
  QVERIFY2(trial.ReportText().endsWith(
               QStringLiteral(": The proof was cancelled; the server was ended")),
           qPrintable(trial.ReportText()));
  QVERIFY(fs::is_empty(scratch.folder()));
}

QTEST_MAIN(WindowProofTest)
#include "window_proof_test.moc"
