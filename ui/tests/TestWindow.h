#pragma once

// The window as the window tests drive it: shown, its dialogs and boxes
// answered by a fake that records what each showed.

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "tests/FakeDialogs.h"

namespace setarmour::ui {

#ifdef SETARMOUR_WORKED_EXAMPLE
// The worked example suit, among the tests' files; its IDs "140a" on row 1
// and "eed" on row 2 trip the server.
inline QString ExamplePath() { return QStringLiteral(SETARMOUR_WORKED_EXAMPLE); }
#endif

// Settings of the test's own, in a folder that goes with them, so that no
// test reads or writes the user's settings.
struct TTestSettings {
  QTemporaryDir folder;
  QSettings settings{folder.filePath(QStringLiteral("setarmour.ini")), QSettings::IniFormat};
};

// A shown window on a fresh suit, its dialogs answered by a fake and its
// settings the test's own.
struct TWindow {
  TFakeDialogs dialogs;
  TTestSettings settings;
  TSetArmourForm form;
  TWindow() {
    form.UseDialogs(dialogs);
    form.RememberFilesIn(settings.settings);
    form.show();
  }
};

#ifdef Q_OS_WIN
// The shard's script folder "c:\sphere\scripts", where the file dialogs
// start when it exists, there for as long as this lives: made where the
// machine lacks it and removed again; a machine's own is never removed.
// The tests that make it or look where the dialogs start hold CTest's
// lock "shard_script_folder", so that none sees it come and go.
class TShardScriptFolder {
 public:
  static QString Path() { return QStringLiteral("c:\\sphere\\scripts"); }
  TShardScriptFolder() : made_(!QDir(Path()).exists() && QDir().mkpath(Path())) {}
  ~TShardScriptFolder() {
    if (made_ && QDir().rmdir(Path())) QDir().rmdir(QStringLiteral("c:\\sphere"));
  }
  TShardScriptFolder(const TShardScriptFolder&) = delete;
  TShardScriptFolder& operator=(const TShardScriptFolder&) = delete;

 private:
  bool made_;
};
#endif

// Where Snapshot puts each control's text: Edit1 to Edit4, CheckBox1 and
// CheckBox2, Memo1 to Memo6, then the grid's cells row by row from SG1.
namespace snapshot {
inline constexpr qsizetype kEdit1 = 0, kEdit2 = 1, kEdit3 = 2, kEdit4 = 3;
inline constexpr qsizetype kCheckBox1 = 4, kCheckBox2 = 5;
inline constexpr qsizetype kMemo1 = 6, kMemo5 = 10, kMemo6 = 11;
inline constexpr qsizetype kSG1 = 12;
}  // namespace snapshot

// Everything the controls show, one line per control, for comparing.
inline QStringList Snapshot(const TSetArmourForm& form) {
  QStringList s;
  s << form.Controls().Edit1->text() << form.Controls().Edit2->text()
    << form.Controls().Edit3->text() << form.Controls().Edit4->text()
    << QString::number(form.Controls().CheckBox1->isChecked())
    << QString::number(form.Controls().CheckBox2->isChecked());
  // A memo's lines: a final line break or none holds the same lines.
  for (const TMemo* m : {form.Controls().Memo1, form.Controls().Memo2, form.Controls().Memo3,
                         form.Controls().Memo4, form.Controls().Memo5}) {
    QString text = m->Text();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    s << text;
  }
  s << form.Controls().Memo6->Text();
  for (int r = 0; r < setarmour::ItemTable::kRows; ++r) {
    for (int c = 0; c < setarmour::ItemTable::kColumns; ++c) {
      s << form.Controls().SG1->Cell(c, r);
    }
  }
  return s;
}

// Driving the real widgets by keyboard and mouse.

// Through QFile, which hands Windows its names as UTF-16 whole; the 8-bit
// names of the standard streams are in the ANSI code page there, which
// cannot hold every name. A file that cannot be read reads as empty.
inline std::string ReadBytes(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return in.readAll().toStdString();
}

inline void WriteBytes(const QString& path, const std::string& bytes) {
  QFile out(path);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

// Types `text` into `widget` key by key, one code point a key.
inline void Type(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
    const QString typed = text.mid(i, n);
    i += n - 1;
    const QChar c = typed.front();
    const Qt::Key key = c.unicode() < 0x80 && c.isLetterOrNumber()
                            ? static_cast<Qt::Key>(c.toUpper().unicode())
                            : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, typed, Qt::NoModifier);
  }
}

// Replaces item cell (column, row) by typing into its editor.
inline void TypeCell(TSetArmourForm& form, int column, int row, const QString& text) {
  form.Controls().SG1->setCurrentCell(row - 1, column);
  QTest::keyClick(form.Controls().SG1, Qt::Key_F2);
  QWidget* editor = form.Controls().SG1->indexWidget(form.Controls().SG1->currentIndex());
  QVERIFY(editor != nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  Type(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the grid stores the cell queued
}

inline void Retype(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  Type(edit, text);
}

inline void Erase(QLineEdit* edit) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
}

inline void Retype(TMemo* memo, const QString& text) {
  memo->SelectAll();
  QTest::keyClick(memo, Qt::Key_Delete);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
    Type(memo, lines[i]);
  }
}

inline void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Shows the page that holds `widget`, if any.
inline void ShowPageOf(TSetArmourForm& form, QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const int page = form.Controls().PageControl1->indexOf(w);
    if (page >= 0) {
      form.Controls().PageControl1->setCurrentIndex(page);
      return;
    }
  }
}

// Makes the window the active one, as window-wide shortcuts need.
inline bool Activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

inline bool DragAndDrop(QWidget* target, QMimeData* mime) {
  const QPointF centre = QRectF(target->rect()).center();
  QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  QCoreApplication::processEvents();  // a dropped file opens queued
  return drop.isAccepted();
}

}  // namespace setarmour::ui
