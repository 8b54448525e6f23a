#pragma once

// Characters the window's controls refuse, typed or pasted. Every control
// refuses what Windows-1252 cannot hold, so nothing is replaced when a
// script is generated or saved; some also refuse characters that the saved
// script could not carry back.

#include <QString>
#include <QStringView>
#include <QValidator>

#include <vector>

class QKeyEvent;
class QLineEdit;

namespace setarmour::ui {

// Characters refused for one reason, given as the end of the status line.
struct TRefusal {
  QString Chars;
  QString Reason;
};

using TRefusals = std::vector<TRefusal>;

// One-line boxes and grid cells: a line break would end the script line.
[[nodiscard]] TRefusal LineBreakRefusal();
// Grid cells: a comma would split the cell in the saved row.
[[nodiscard]] TRefusal CommaRefusal();
// Suit name, category, subsection: the saved setting is cut at ";" or "=".
[[nodiscard]] TRefusal SettingRefusal(const QString& what);

// Returns the status line for the first character of `text` that
// Windows-1252 cannot hold or that `refusals` names, or an empty text.
[[nodiscard]] QString RefusalMessage(QStringView text, const TRefusals& refusals);

// Returns the status line for a paste of `text`, refused whole: which
// character refused it, by its place in the text (from 1, a surrogate pair
// counting once) and why; an empty text when nothing in it is refused.
//   RefusedPasteMessage(u"ab,c", {CommaRefusal()}) ==
//       "Nothing pasted: character 3, \",\" not accepted: a comma ..."
[[nodiscard]] QString RefusedPasteMessage(QStringView text, const TRefusals& refusals);

// Returns the status line for the first block marker of the saved script
// ("[#Items]", "[#Memo4 End]" ..., in any letter case) that `text` holds, or
// an empty text: opening the script would take the value for the marker.
// A paste is refused whole with "Nothing pasted: " before it.
[[nodiscard]] QString MarkerRefusalMessage(QStringView text, bool pasted = false);

// Text a key types, when it types a visible character (not Tab, Return or
// a shortcut); otherwise an empty text. Ctrl with Alt is AltGr, which
// Windows reports so, and types its character.
[[nodiscard]] QString TypedText(const QKeyEvent& event);

// Whether the key redoes an edit: the platform's Redo key, and Ctrl+Y and
// Ctrl+Shift+Z on every platform, as users of either habit press them.
[[nodiscard]] bool IsRedoKey(const QKeyEvent& event);

// Keeps a line edit free of refused characters and block markers: an edit
// that brings one in is undone, and Refused says which it was. An edit that would
// make the text longer than kShownLength (text/LongText.h) is refused too.
class TGuardValidator : public QValidator {
  Q_OBJECT
 public:
  // `refuses_markers`: block markers too (not for the status line, which
  // shows messages that name them).
  TGuardValidator(TRefusals refusals, QObject* parent, bool refuses_markers = true);
  State validate(QString& input, int& pos) const override;
  [[nodiscard]] const TRefusals& Refusals() const { return refusals_; }

 signals:
  void Refused(const QString& message) const;

 private:
  TRefusals refusals_;
  bool refuses_markers_;
};

// Makes `edit` refuse `refusals` and what Windows-1252 lacks; the returned
// validator, owned by the edit, reports each refusal.
TGuardValidator* GuardLineEdit(QLineEdit& edit, TRefusals refusals, bool refuses_markers = true);

// Sets `edit`'s text as the window's own, not as typing: its guard
// refuses none of it. The start of a long value, one character longer than the
// box takes from the user, or a long status line, is shown as it is.
void SetUntoldText(QLineEdit& edit, const QString& text);

}  // namespace setarmour::ui
