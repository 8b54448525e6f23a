// The questions before a save on their own, without a window: which are
// asked in which order, what each answer leads to, and what is then
// written.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <string>

#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "tests/FakeDialogs.h"
#include "unsaved/SaveQuestions.h"
#include "unsaved/UnsavedWork.h"

using namespace setarmour::ui;

namespace {

// A saved script of a one-item suit named `name`, whose full-set line is
// `full_set`.
std::string SavedSuit(const std::string& name, const std::string& full_set) {
  setarmour::SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = name;
  suit.SG1.Cell(setarmour::ItemTable::kBaseId, 1) = "helm";
  suit.Memo3 = {full_set};
  return setarmour::GenerateScript(suit);
}

void WriteFile(const QString& path, const std::string& bytes) {
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The unsaved work of a window whose preview is older than the suit
// (a suit with items just opened), or not (a new suit).
TUnsavedWork Work(bool stale) {
  TUnsavedWork work;
  if (stale) {
    work.Opened({}, {}, true, true);
  } else {
    work.NewSuit({});
  }
  return work;
}

// Each dialog or box shown, by its kind: "stale", "save", "ask",
// "generate", "error".
QStringList Kinds(const QStringList& shown) {
  QStringList kinds;
  for (const QString& line : shown) kinds << line.section(QLatin1Char(':'), 0, 0);
  return kinds;
}

}  // namespace

class SaveQuestionsTest : public QObject {
  Q_OBJECT
 private slots:
  void Sequence_data();
  void Sequence();
  void OverwriteQuestionTellsWhatTheFileHolds();
};

void SaveQuestionsTest::Sequence_data() {
  QTest::addColumn<bool>("stale");            // the preview is older than the suit
  QTest::addColumn<QString>("preview");       // the preview's bytes; "refused": unreadable
  QTest::addColumn<QString>("target");        // "": none; "file", "folder": there already
  QTest::addColumn<QString>("chosen");        // the save dialog's answer
  QTest::addColumn<int>("stale_answer");      // to the stale and the empty-preview questions
  QTest::addColumn<int>("overwrite");         // to the overwrite question
  QTest::addColumn<bool>("generates");        // Generate writes a preview
  QTest::addColumn<QStringList>("asked");     // the dialogs and boxes, in order
  QTest::addColumn<QString>("written");       // the preview saved; "-": nothing saved
  QTest::addColumn<QString>("written_name");  // the file's name when saved

  const int generate = static_cast<int>(TStaleAnswer::Generate);
  const int as_is = static_cast<int>(TStaleAnswer::SaveAsItIs);
  const int cancel = static_cast<int>(TStaleAnswer::Cancel);
  const int yes = static_cast<int>(TAnswer::Yes);
  const int no = static_cast<int>(TAnswer::No);
  const QString set1 = QStringLiteral("set1");
  const QString scp = QStringLiteral("set1.scp");
  using L = QStringList;

  QTest::newRow("fresh preview, new file")
      << false << "script"
      << "" << scp << cancel << yes << true << L{"save"} << "script" << scp;
  QTest::newRow("a name without extension gets .scp")
      << false << "script"
      << "" << set1 << cancel << yes << true << L{"save"} << "script" << scp;
  QTest::newRow("save dialog cancelled") << false << "script"
                                         << ""
                                         << "" << cancel << yes << true << L{"save"} << "-"
                                         << "";
  QTest::newRow("a preview no script can hold") << false << "refused"
                                                << "" << scp << cancel << yes << true << L{} << "-"
                                                << "";
  QTest::newRow("stale, generate first")
      << true << "script"
      << "" << scp << generate << yes << true << L{"stale", "save"} << "generated" << scp;
  QTest::newRow("stale, Generate fails")
      << true << "script"
      << "" << scp << generate << yes << false << L{"stale"} << "-"
      << "";
  QTest::newRow("stale, save as it is")
      << true << "script"
      << "" << scp << as_is << yes << true << L{"stale", "save"} << "script" << scp;
  QTest::newRow("stale, cancelled") << true << "script"
                                    << "" << scp << cancel << yes << true << L{"stale"} << "-"
                                    << "";
  QTest::newRow("over a file, yes")
      << false << "script"
      << "file" << scp << cancel << yes << true << L{"save", "ask"} << "script" << scp;
  QTest::newRow("over a file, no")
      << false << "script"
      << "file" << scp << cancel << no << true << L{"save", "ask"} << "-"
      << "";
  QTest::newRow("empty over a file, generate")
      << false << ""
      << "file" << scp << generate << yes << true << L{"save", "ask", "generate"} << "generated"
      << scp;
  QTest::newRow("empty over a file, cancelled")
      << false << ""
      << "file" << scp << as_is << yes << true << L{"save", "ask", "generate"} << "-"
      << "";
  QTest::newRow("empty over a file, Generate fails")
      << false << ""
      << "file" << scp << generate << yes << false << L{"save", "ask", "generate"} << "-"
      << "";
  QTest::newRow("empty, new file: saved empty")
      << false << ""
      << "" << scp << cancel << yes << true << L{"save"} << "" << scp;
  QTest::newRow("a folder as target")
      << false << "script"
      << "folder" << scp << cancel << yes << true << L{"save", "error"} << "-"
      << "";
}

void SaveQuestionsTest::Sequence() {
  QFETCH(bool, stale);
  QFETCH(QString, preview);
  QFETCH(QString, target);
  QFETCH(QString, chosen);
  QFETCH(int, stale_answer);
  QFETCH(int, overwrite);
  QFETCH(bool, generates);
  QFETCH(QStringList, asked);
  QFETCH(QString, written);
  QFETCH(QString, written_name);

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("set1.scp"));
  if (target == QLatin1String("file")) WriteFile(path, SavedSuit("Old", "src.str += 5"));
  if (target == QLatin1String("folder"))
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("set1.scp")));

  TFakeDialogs dialogs;
  dialogs.stale = static_cast<TStaleAnswer>(stale_answer);
  dialogs.answer = static_cast<TAnswer>(overwrite);
  std::string shown_preview = preview.toStdString();
  int generated = 0;
  TSaveQuestions questions(dialogs, nullptr,
                           {[&] {
                              ++generated;
                              if (generates) shown_preview = "generated";
                              return generates;
                            },
                            [&]() -> std::optional<std::string> {
                              if (shown_preview == "refused") return std::nullopt;
                              return shown_preview;
                            },
                            [&] {
                              dialogs.shown << QStringLiteral("save: ");
                              return chosen.isEmpty() ? QString() : folder.filePath(chosen);
                            },
                            {},
                            {},
                            {}});
  const TUnsavedWork work = Work(stale);
  const std::optional<TSaveChoice> choice = questions.Ask(work, shown_preview.empty());

  QCOMPARE(Kinds(dialogs.shown), asked);
  if (written == QLatin1String("-")) {
    QVERIFY(!choice);
  } else {
    QVERIFY(choice);
    QCOMPARE(QString::fromStdString(choice->preview), written);
    QCOMPARE(QString::fromStdString(choice->path), QDir(folder.path()).filePath(written_name));
  }
  // Generate runs once when the answer to a question asked is Generate.
  const bool answered_generate =
      (asked.contains(QStringLiteral("stale")) || asked.contains(QStringLiteral("generate"))) &&
      stale_answer == static_cast<int>(TStaleAnswer::Generate);
  QCOMPARE(generated, answered_generate ? 1 : 0);
}

void SaveQuestionsTest::OverwriteQuestionTellsWhatTheFileHolds() {
  struct {
    const char* title;
    std::string file;     // what the file holds
    std::string preview;  // what is saved over it
    bool says_no_suit;    // the question says the file stores no suit
    bool warns_live_set;  // it warns of the set in play
    bool stops = false;   // findings stop the set being saved
  } const cases[] = {
      {"the same set, the same lines", SavedSuit("Dark", "src.str += 5"),
       SavedSuit("Dark", "src.str += 5"), false, false},
      {"findings that stop the set", SavedSuit("Dark", "src.str += 5"),
       SavedSuit("Dark", "src.str += 5"), false, false, true},
      {"the same set, other full-set lines", SavedSuit("Dark", "src.str += 5"),
       SavedSuit("Dark", "src.str += 9"), false, true},
      {"another set", SavedSuit("Dark", "src.str += 5"), SavedSuit("Light", "src.str += 9"), false,
       false},
      {"a script SetArmour did not write", "[ITEMDEF i_other]\r\nID=0eed\r\n",
       SavedSuit("Dark", "src.str += 5"), true, false},
  };
  for (const auto& c : cases) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("set1.scp"));
    WriteFile(path, c.file);
    TFakeDialogs dialogs;
    dialogs.answer = TAnswer::No;
    TSaveQuestions questions(dialogs, nullptr,
                             {[] { return true; },
                              [&] { return std::optional(c.preview); },
                              [&] { return path; },
                              {},
                              {},
                              [&] { return c.stops ? QStringLiteral("Stops: x") : QString(); }});
    QVERIFY2(!questions.Ask(Work(false), false), c.title);
    QCOMPARE(dialogs.shown.size(), 1);
    const QString& question = dialogs.shown.front();
    // Over a set live on the shard, asked as a warning.
    QVERIFY2(question.startsWith(c.warns_live_set
                                     ? QStringLiteral("live: Please Confirm | Overwrite file")
                                     : QStringLiteral("ask: Please Confirm | Overwrite file")),
             c.title);
    QCOMPARE(question.contains(QStringLiteral("The file stores no suit")), c.says_no_suit);
    QCOMPARE(question.contains(QStringLiteral("Warning: ")), c.warns_live_set);
    // The findings that stop the set end the question.
    QCOMPARE(question.endsWith(QStringLiteral("\n\nStops: x")), c.stops);
  }
}

QTEST_GUILESS_MAIN(SaveQuestionsTest)
#include "save_questions_test.moc"
