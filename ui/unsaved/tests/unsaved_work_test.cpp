// The unsaved work on its own, without a window: what each event does to
// the mark, to the preview's age and to the questions asked.

#include <QtTest>

#include "unsaved/UnsavedWork.h"

using namespace setarmour::ui;

namespace {

// Takes the text in one piece. Empty text has to give the same print as TPrint(), since steps such
// as "edit:0=" stand for a control that is back to empty.
TPrint PrintOf(std::string_view text) {
  TPrint print;
  print.Add(text);
  return print;
}

// The controls of a fresh suit: every part empty.
TPrints Fresh() { return {}; }

struct TState {
  bool modified;
  bool stale;
  bool hand_edited;
};

// Runs the steps of a row, each "event" or "event:argument".
void Run(TUnsavedWork& work, const QStringList& steps) {
  // What the controls hold as the steps go by, kept here because a save has to be told the print
  // of the preview at that moment. It starts fresh on every call, so a row cannot carry on from an
  // earlier Run.
  TPrints shown = Fresh();
  const TPrint script = PrintOf("the opened script");
  for (const QString& step : steps) {
    const QString event = step.section(QLatin1Char(':'), 0, 0);
    // Everything after the first colon: "edit:0=Changed" gives the event "edit" and the argument
    // "0=Changed". A step without a colon gives an empty argument.
    const QString argument = step.section(QLatin1Char(':'), 1);
    // An argument that doesn't start with a number, such as "no items", gives part 0. That does no
    // harm, as only "edit" and "fill" read the part and the value. The number isn't checked, so a
    // row must name a real part.
    const auto part = static_cast<TPart>(argument.section(QLatin1Char('='), 0, 0).toUInt());
    const TPrint value = PrintOf(argument.section(QLatin1Char('='), 1).toStdString());
    if (event == QLatin1String("new")) {
      shown = Fresh();
      work.NewSuit(shown);
    } else if (event == QLatin1String("open")) {
      shown = Fresh();
      shown[0] = PrintOf("Opened");
      // A plain "open" passes true for both flags; the argument can turn off one of them.
      work.Opened(shown, script, argument != QLatin1String("no suit"),
                  argument != QLatin1String("no items"));
    } else if (event == QLatin1String("edit")) {
      shown[static_cast<std::size_t>(part)] = value;
      work.Edited(part, value);
    } else if (event == QLatin1String("fill")) {
      // The window's own filling: no edit.
      const TUnsavedWork::TFilling filling(work);
      work.Edited(part, value);
    } else if (event == QLatin1String("generate")) {
      // "opened bytes" reuses the very print given to Opened, which is how a row says that
      // Generate gave back the file's own text.
      const TPrint preview =
          argument == QLatin1String("opened bytes") ? script : PrintOf(argument.toStdString());
      shown[static_cast<std::size_t>(TPart::Memo6)] = preview;
      work.Generated(preview);
    } else if (event == QLatin1String("save")) {
      // The preview is what gets saved, so its print comes from the last "generate" or "edit:11"
      // step, or is empty if there was none.
      work.Saved(shown[static_cast<std::size_t>(TPart::Memo6)],
                 argument != QLatin1String("without suit"));
    } else {
      // QFAIL returns from Run only. The calling test goes on to its own checks, with the steps
      // before the unknown one already applied.
      QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
  }
}

QStringList Steps(std::initializer_list<const char*> steps) {
  QStringList list;
  for (const char* step : steps) list << QLatin1String(step);
  return list;
}

}  // namespace

// Qt Test pairs states with states_data and questions with questions_data by name, and runs the
// test once for each row. Each run builds its own TUnsavedWork, so the rows don't depend on their
// order.
class TestUnsavedWorkPolicy : public QObject {
  Q_OBJECT
 private slots:
  void states_data();
  void states();
  void questions_data();
  void questions();
  void prints();
  void printsTakenWhenNeeded();
};

void TestUnsavedWorkPolicy::states_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<bool>("modified");
  QTest::addColumn<bool>("stale");
  QTest::addColumn<bool>("handEdited");
  QTest::addColumn<bool>("leftOut");
  const auto row = [](const char* tag, std::initializer_list<const char*> steps, bool modified,
                      bool stale, bool hand_edited, bool left_out) {
    // The values must follow the order and the types of the columns added above.
    QTest::newRow(tag) << Steps(steps) << modified << stale << hand_edited << left_out;
  };
  // Parts by number: 0 the suit name, 5 the grid, 6 Memo1, 11 the preview.
  row("new suit", {"new"}, false, false, false, false);
  row("name typed", {"new", "edit:0=Changed"}, true, true, false, false);
  row("name typed back", {"new", "edit:0=Changed", "edit:0="}, false, false, false, false);
  // The mark comes from comparing with the saved state and not from the fact of an edit: Memo1
  // goes from empty to "say" and back, and both answers return to false.
  row("memo undone to the saved text",
      {"new", "edit:5=helm", "generate:script", "save", "edit:6=say", "edit:6="}, false, false,
      false, false);
  row("filling is no edit", {"new", "fill:0=Filled"}, false, false, false, false);
  row("generated", {"new", "edit:5=helm", "generate:script"}, true, false, false, false);
  row("saved after Generate", {"new", "edit:5=helm", "generate:script", "save"}, false, false,
      false, false);
  row("changed after Generate, saved as it is",
      {"new", "edit:5=helm", "generate:script", "edit:0=Changed", "save:without suit"}, true, true,
      false, true);
  // The two answers part here. With the name empty again the controls match what the preview was
  // generated from, so it isn't stale, but the saved file still lacks the suit, so the work stays
  // modified.
  row("saved as it is, then changed back",
      {"new", "edit:5=helm", "generate:script", "edit:0=Changed", "save:without suit", "edit:0="},
      true, false, false, true);
  row("left out, then saved whole",
      {"new", "edit:5=helm", "save:without suit", "generate:script", "save"}, false, false, false,
      false);
  // Saving without the suit loses nothing here, as the other controls are still fresh, so leftOut
  // stays false. The preview still counts as typed by hand after the save.
  row("a fresh suit's hand-typed preview saved", {"new", "edit:11=hand", "save:without suit"},
      false, false, true, false);
  // Opening a suit with items leaves the preview stale but the work unmodified, so a stale preview
  // alone doesn't set the mark.
  row("opened", {"open"}, false, true, false, false);
  row("opened, no items", {"open:no items"}, false, false, false, false);
  row("opened, generated back its bytes", {"open", "generate:opened bytes"}, false, false, false,
      false);
  // Generating after an open sets the mark only if the text differs from the opened script;
  // compare the row above.
  row("opened, generated other bytes", {"open", "generate:other"}, true, false, false, false);
  row("opened, preview typed, generated back", {"open", "edit:11=hand", "generate:opened bytes"},
      false, false, false, false);
  row("opened, preview typed", {"open", "edit:11=hand"}, true, true, true, false);
  // No control was edited, yet the work becomes modified, because the save left the suit out.
  row("opened, saved without suit", {"open", "save:without suit"}, true, true, false, true);
  row("new suit after a loss", {"open", "save:without suit", "new"}, false, false, false, false);
}

void TestUnsavedWorkPolicy::states() {
  QFETCH(QStringList, steps);
  QFETCH(bool, modified);
  QFETCH(bool, stale);
  QFETCH(bool, handEdited);
  QFETCH(bool, leftOut);
  TUnsavedWork work;
  Run(work, steps);
  QCOMPARE(work.Modified(), modified);
  QCOMPARE(work.PreviewStale(), stale);
  QCOMPARE(work.PreviewHandEdited(), handEdited);
  QCOMPARE(work.SuitLeftOut(), leftOut);
  // The guard of a "fill" step must have ended the filling when it went out of scope.
  QVERIFY(!work.Filling());
}

void TestUnsavedWorkPolicy::questions_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<TSetAside>("command");
  QTest::addColumn<TUnsavedAnswer>("answer");
  QTest::addColumn<bool>("asks");
  QTest::addColumn<TGoOn>("goOn");
  QTest::addColumn<bool>("closeAsks");  // after the answer
  // The shortest steps that leave something to lose: the name goes from empty to "Changed".
  const QStringList changed = Steps({"new", "edit:0=Changed"});
  QTest::newRow("nothing to lose") << Steps({"new"}) << TSetAside::Close << TUnsavedAnswer::Cancel
                                   << false << TGoOn::Now << false;
  QTest::newRow("save") << changed << TSetAside::NewSuit << TUnsavedAnswer::Save << true
                        << TGoOn::AfterSave << true;
  // Discard lets the command go on but doesn't clear the mark by itself, so a close asked about
  // right after it still asks.
  QTest::newRow("discard") << changed << TSetAside::Open << TUnsavedAnswer::Discard << true
                           << TGoOn::Now << true;
  QTest::newRow("cancel") << changed << TSetAside::Close << TUnsavedAnswer::Cancel << true
                          << TGoOn::No << true;
  // Discard as the session ends: the close that follows asks no more.
  QTest::newRow("session end, discard")
      << changed << TSetAside::SessionEnd << TUnsavedAnswer::Discard << true << TGoOn::Now << false;
  QTest::newRow("session end, discard, changed again")
      << (changed + Steps({"edit:0=Again"})) << TSetAside::SessionEnd << TUnsavedAnswer::Discard
      << true << TGoOn::Now << false;
}

void TestUnsavedWorkPolicy::questions() {
  QFETCH(QStringList, steps);
  QFETCH(TSetAside, command);
  QFETCH(TUnsavedAnswer, answer);
  QFETCH(bool, asks);
  QFETCH(TGoOn, goOn);
  QFETCH(bool, closeAsks);
  TUnsavedWork work;
  Run(work, steps);
  QCOMPARE(work.MustAsk(command), asks);
  // Answer is called only where a question was due; in the "nothing to lose" row the answer and
  // goOn columns go unused.
  if (asks) QCOMPARE(work.Answer(command, answer), goOn);
  QCOMPARE(work.MustAsk(TSetAside::Close), closeAsks);
  // The tag is matched in full, so this part runs for that one row and not for the longer tag that
  // begins the same way.
  if (qstrcmp(QTest::currentDataTag(), "session end, discard") == 0) {
    // A change after the answer asks again.
    work.Edited(TPart::Edit3, PrintOf("more"));
    QVERIFY(work.MustAsk(TSetAside::Close));
  }
}

// The texts of the questions, and a print that tells neighbouring fields
// apart.
// An edit told for later costs nothing until a question needs its print,
// which is then taken once, its last state only.
void TestUnsavedWorkPolicy::printsTakenWhenNeeded() {
  TUnsavedWork work;
  work.NewSuit(Fresh());
  work.Edited(TPart::Memo1, PrintOf("a"));
  QVERIFY(work.Modified());
  int taken = 0;
  for (int edit = 0; edit < 3; ++edit) {
    work.EditedLater(TPart::Memo1, [&taken] {
      ++taken;
      return TPrint();  // an empty memo: as the new suit had it
    });
  }
  QCOMPARE(taken, 0);
  // Modified needs the print, so it calls the function now. Three edits were told but taken rises
  // only to 1, and the empty print matches the new suit, which undoes the "a" from above.
  QVERIFY(!work.Modified());
  QCOMPARE(taken, 1);
  QVERIFY(!work.Modified());
  QCOMPARE(taken, 1);
  // An edit told now replaces one told for later.
  work.EditedLater(TPart::Memo2, [&taken] {
    ++taken;
    return PrintOf("never taken");
  });
  work.Edited(TPart::Memo2, TPrint());
  // Memo2 is empty as in the new suit. Had the waiting function been called, taken would be 2 and
  // the work modified.
  QVERIFY(!work.Modified());
  QCOMPARE(taken, 1);
}

void TestUnsavedWorkPolicy::prints() {
  QCOMPARE(TUnsavedWork::UnsavedQuestion(TSetAside::Close),
           QStringLiteral("The suit has changes that are not saved.\n"
                          "Save the previewed script before closing?"));
  // The text is compared whole, spacing included, so a change of wording in the question has to be
  // made here too.
  QCOMPARE(TUnsavedWork::OverwriteQuestion(QStringLiteral("/a/b.scp"), true),
           QStringLiteral("Overwrite file/a/b.scp ?"));
  QVERIFY(TUnsavedWork::OverwriteQuestion(QStringLiteral("/a/b.scp"), false)
              .startsWith(QStringLiteral("Overwrite file/a/b.scp ?\n\nThe file stores no suit")));
  // The reason is passed without a full stop; the question puts "Warning: " before it and the stop
  // after it.
  QCOMPARE(TUnsavedWork::OverwriteQuestion(QStringLiteral("/a/b.scp"), true, "it runs twice"),
           QStringLiteral("Overwrite file/a/b.scp ?\n\nWarning: it runs twice."));
  TUnsavedWork work;
  work.NewSuit(Fresh());
  // A new suit's preview isn't stale, so there is no question at all. After the open below there
  // is one, and the argument picks its wording.
  QVERIFY(!work.StaleQuestion(true).has_value());
  work.Opened(Fresh(), PrintOf("x"), true, true);
  QVERIFY(work.StaleQuestion(true)->startsWith(QStringLiteral("The preview is empty.")));
  QVERIFY(work.StaleQuestion(false)->startsWith(QStringLiteral("The preview is older")));

  // Both prints get the letters "abc" in two fields, and only the border between the fields
  // differs. AddField must make that border count, while Add below must not.
  TPrint ab_c;
  ab_c.AddField(u"ab");
  ab_c.AddField(u"c");
  TPrint a_bc;
  a_bc.AddField(u"a");
  a_bc.AddField(u"bc");
  QVERIFY(ab_c != a_bc);
  TPrint joined;
  joined.Add(std::string_view("abc"));
  TPrint pieces;
  pieces.Add(std::string_view("a"));
  pieces.Add(std::string_view("bc"));
  QVERIFY(joined == pieces);
  QVERIFY(joined != TPrint());

  // Bytes fed in any three pieces print as joined, across the steps of
  // eight bytes; one byte changed, added or dropped prints otherwise.
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz!?-+";
  const TPrint whole = PrintOf(text);
  const std::string_view view(text);
  // Both ends are included, so empty pieces at the start, middle and end are tried too. The text
  // has 40 bytes, which makes five steps of eight.
  for (std::size_t first = 0; first <= text.size(); ++first) {
    for (std::size_t second = first; second <= text.size(); ++second) {
      TPrint cut;
      cut.Add(view.substr(0, first));
      cut.Add(view.substr(first, second - first));
      cut.Add(view.substr(second));
      QVERIFY2(cut == whole, qPrintable(QStringLiteral("cut at %1 and %2").arg(first).arg(second)));
    }
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    // The text has no full stop, so this is a real change at every position.
    changed[at] = '.';
    QVERIFY2(PrintOf(changed) != whole, qPrintable(QStringLiteral("byte %1 changed").arg(at)));
    // The first at bytes alone, from none up to 39, so every shorter beginning must differ from
    // the whole.
    QVERIFY(PrintOf(view.substr(0, at)) != whole);
  }
  // The 41st byte starts a new step of eight, just past a length that fills its steps exactly.
  QVERIFY(PrintOf(text + ".") != whole);
}

// Runs the tests without creating an application object, so the code tested here has to work
// without one.
QTEST_APPLESS_MAIN(TestUnsavedWorkPolicy)
#include "unsaved_work_test.moc"
