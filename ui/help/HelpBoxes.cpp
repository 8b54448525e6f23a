/*
 * Holds the fixed help texts and builds the two message boxes that show them. The shortcuts' table
 * is read through ShortcutLines, which MakeShortcutsBox turns into rows of markup, while
 * ProgramVersion feeds both VersionText and AboutText. The boxes are returned unshown and owned by
 * the caller, who shows them and reads which button was pressed.
 */
#include "help/HelpBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <array>

namespace setarmour::ui {
namespace {

// The size must match the number of entries: one entry too many does not compile, and one too few
// leaves a line with null keys and text. Write keys as QKeySequence's portable text does, since
// TestHelp searches the list for that spelling.
constexpr std::array<TShortcutLine, 30> kShortcuts = {{
    {"Ctrl+N", "New suit"},
    {"Ctrl+O", "Open a saved script"},
    {"Ctrl+S", "Save the previewed script"},
    {"F9", "Generate the script"},
    {"Ctrl+T", "Try the set in the server"},
    {"Ctrl+Q", "Close the window"},
    {"Ctrl+F1", "This list of shortcuts"},
    {"F1, Ctrl+click",
     "Where the shard defines the name at the caret or in the current cell, or the one clicked"},
    {"Ctrl+Shift+I", "New rows from the shard's items"},
    {"Ctrl+Shift+P", "Put the script on the shard"},
    {"F7", "The pieces as the game client shows them"},
    {"F8", "In a Colour cell: pick the colour from the client's hues"},
    {"Ctrl+PgDown, Ctrl+PgUp", "The next page, the page before"},
    {"Alt+letter", "The control whose caption has the letter underlined"},
    {"Tab, Shift+Tab", "The next control, the control before"},
    {"Ctrl+Tab, Ctrl+Shift+Tab",
     "Leave a memo or the grid, forward or back (in a memo Tab types a tab)"},
    {"Grid: typing, F2", "Edit the current cell"},
    {"Grid: Enter, Esc", "Store the cell typed in, or leave it as it was"},
    {"Grid: Tab, Shift+Tab", "The next cell, the cell before"},
    {"Grid: Shift+arrows", "Select a block of cells"},
    {"Grid: Ctrl+C, Ctrl+X, Ctrl+V", "Copy, cut, paste cells as spreadsheets do"},
    {"Grid: Delete", "Empty the selected cells"},
    {"Grid: Ctrl+Z, Ctrl+Y", "Undo, redo the grid's edits"},
    {"Grid: Menu key", "Insert, delete and move rows"},
    {"Memo: Ctrl+Z, Ctrl+Y", "Undo, redo"},
    {"Memo: Ctrl+C, Ctrl+X, Ctrl+V", "Copy, cut, paste"},
    {"Memo: Ctrl+A", "Select all"},
    {"Memo: Ctrl+Backspace, Ctrl+Delete", "Delete a word back or forward"},
    {"Findings: Enter", "Go to the finding's place, or take the name it suggests"},
    {"Questions: Alt+letter, Esc", "Answer with the underlined letter, or cancel"},
}};

}  // namespace

// The span views a constant of static storage, so it stays valid as long as the program runs.
std::span<const TShortcutLine> ShortcutLines() { return kShortcuts; }

QString ProgramVersion() { return QStringLiteral(SETARMOUR_VERSION); }

QString VersionText() { return QStringLiteral("setarmour %1\n").arg(ProgramVersion()); }

QString HelpText() {
  return QStringLiteral(
      "usage: setarmour [FILE]\n"
      "       setarmour --help | --version\n"
      "\n"
      "Opens the window that writes the Sphere server script of an armour set,\n"
      "on a fresh suit, or on the saved script FILE.\n"
      "\n"
      "  --help     print this and end\n"
      "  --version  print the version and end\n");
}

// One arg call with four values fills the places in a single pass, so a "%1" within settings_place
// stays as it is. qVersion is the Qt loaded at run time and QT_VERSION_STR the one compiled
// against; the two can differ.
QString AboutText(const QString& settings_place) {
  return QStringLiteral(
             "SetArmour %1\n"
             "Set armour scripts for Sphere shards.\n"
             "\n"
             "Licence: Apache License 2.0 (LICENSE and NOTICE beside the program).\n"
             "Runs on Qt %2, built with Qt %3.\n"
             "\n"
             "Settings (the window's place, the last folder, the recent files) are kept "
             "in:\n%4")
      .arg(ProgramVersion(), QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR),
           settings_place);
}

std::unique_ptr<QMessageBox> MakeShortcutsBox(QWidget* parent) {
  // A table, so that the keys and what they do stand in two columns.
  QString table = QStringLiteral("<table cellspacing=\"2\">");
  for (const TShortcutLine& line : ShortcutLines()) {
    // Escaped, so that a "<" or "&" in an entry shows as itself and is not read as markup.
    table += QStringLiteral("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                 .arg(QString::fromLatin1(line.keys).toHtmlEscaped(),
                      QString::fromLatin1(line.does).toHtmlEscaped());
  }
  table += QStringLiteral("</table>");
  // Destroy the box before its parent: the parent deletes its children, while the unique_ptr still
  // owns this one.
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Keyboard Shortcuts"),
                                    table, QMessageBox::Ok, parent);
  box->setTextFormat(Qt::RichText);
  box->button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
  return box;
}

std::unique_ptr<QMessageBox> MakeAboutBox(QWidget* parent, const QString& settings_place) {
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("About SetArmour"),
                                    AboutText(settings_place), QMessageBox::Ok, parent);
  // Plain text keeps the line breaks and shows a settings path as it is, whatever characters it
  // has.
  box->setTextFormat(Qt::PlainText);
  // Without a parent the null pixmap leaves the box with no icon.
  box->setIconPixmap(parent ? parent->windowIcon().pixmap(64, 64) : QPixmap());
  box->addButton(QStringLiteral("&Reset Settings"), QMessageBox::ResetRole);
  box->button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
  box->setDefaultButton(QMessageBox::Ok);
  // With two buttons and none of them a reject button, Qt finds no escape button by itself, and
  // Esc would do nothing. The shortcuts box has a single button, which Qt takes for Esc.
  box->setEscapeButton(QMessageBox::Ok);
  return box;
}

}  // namespace setarmour::ui
