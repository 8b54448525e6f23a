#pragma once

// The window's help: the list of every keyboard shortcut, the About box,
// and what `setarmour --version` and `--help` print.

#include <QString>

#include <memory>
#include <span>

class QMessageBox;
class QWidget;

namespace setarmour::ui {

// One line of the shortcuts' list: the keys and what they do.
struct TShortcutLine {
  const char* keys;
  const char* does;
};

// Every keyboard shortcut of the window, the window's own first.
[[nodiscard]] std::span<const TShortcutLine> ShortcutLines();

// The program's version, "1.0.0".
[[nodiscard]] QString ProgramVersion();

// What `setarmour --version` prints: "setarmour 1.0.0" and a line break.
[[nodiscard]] QString VersionText();
// What `setarmour --help` prints: how to start it, and its options.
[[nodiscard]] QString HelpText();

// The About box's text: the version, what the program does, the licence,
// the version of Qt it runs on, and `settings_place`, where the settings
// are kept.
[[nodiscard]] QString AboutText(const QString& settings_place);

// The box listing ShortcutLines, with an OK button.
[[nodiscard]] std::unique_ptr<QMessageBox> MakeShortcutsBox(QWidget* parent);
// The About box: AboutText, with Reset Settings (QMessageBox::ResetRole)
// and OK, OK the default.
[[nodiscard]] std::unique_ptr<QMessageBox> MakeAboutBox(QWidget* parent,
                                                        const QString& settings_place);

}  // namespace setarmour::ui
