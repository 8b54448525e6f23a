#include "text/TextGuard.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalBlocker>

#include <limits>
#include <optional>

#include "suitfile/CompilerInfo.h"
#include "text/Cp1252.h"
#include "text/LongText.h"

namespace setarmour::ui {
namespace {

// How the status line names a character: itself where it shows, its code
// point where it does not.
QString Describe(char32_t c) {
  const bool shows =
      c > 0x20 && c != 0x7F && (c < 0x80 || c > 0xA0) && UnicodeToCp1252(c).has_value();
  if (shows) return QStringLiteral("\"%1\"").arg(QString::fromUcs4(&c, 1));
  return QStringLiteral("U+") +
         QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QChar(u'0'));
}

QString Message(char32_t c, const QString& reason) {
  return QStringLiteral("%1 not accepted: %2").arg(Describe(c), reason);
}

}  // namespace

QString TypedText(const QKeyEvent& event) {
  QString text = event.text();
  if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() == 0x7F) {
    return {};
  }
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool alt_gr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
  if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !alt_gr) return {};
  return text;
}

bool IsRedoKey(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Redo)) return true;
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return (modifiers == Qt::ControlModifier && event.key() == Qt::Key_Y) ||
         (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event.key() == Qt::Key_Z);
}

TRefusal LineBreakRefusal() {
  return {QStringLiteral("\r\n"), QStringLiteral("this box holds a single line")};
}

TRefusal CommaRefusal() {
  return {QStringLiteral(","), QStringLiteral("a comma would split the cell in the saved script")};
}

TRefusal SettingRefusal(const QString& what) {
  return {QStringLiteral(";="),
          QStringLiteral("the %1 would be cut there when the script is opened").arg(what)};
}

namespace {

// The first character of `text` that `refusals` names or Windows-1252
// cannot hold, with its place among the code points (from 1) and why.
struct TFirstRefused {
  char32_t c;
  qsizetype place;
  QString reason;
};

std::optional<TFirstRefused> FirstRefused(QStringView text, const TRefusals& refusals) {
  const qsizetype n = text.size();
  qsizetype place = 0;
  for (qsizetype i = 0; i < n; ++i) {
    ++place;
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    for (const TRefusal& r : refusals) {
      if (c <= 0xFFFF && r.Chars.contains(QChar(static_cast<char16_t>(c)))) {
        return TFirstRefused{c, place, r.Reason};
      }
    }
    if (!UnicodeToCp1252(c)) {
      return TFirstRefused{c, place,
                           QStringLiteral("Windows-1252 has no such character, "
                                          "so no script file can hold it")};
    }
  }
  return std::nullopt;
}

}  // namespace

QString RefusalMessage(QStringView text, const TRefusals& refusals) {
  const std::optional<TFirstRefused> refused = FirstRefused(text, refusals);
  return refused ? Message(refused->c, refused->reason) : QString();
}

QString RefusedPasteMessage(QStringView text, const TRefusals& refusals) {
  const std::optional<TFirstRefused> refused = FirstRefused(text, refusals);
  if (!refused) return {};
  return QStringLiteral("Nothing pasted: character %1, %2")
      .arg(refused->place)
      .arg(Message(refused->c, refused->reason));
}

QString MarkerRefusalMessage(QStringView text, bool pasted) {
  // The markers are ASCII: other characters may stand as anything else.
  const QByteArray bytes = text.toLatin1();
  const std::string_view marker =
      BlockMarkerIn(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (marker.empty()) return {};
  const QByteArray upper = bytes.toUpper();
  const qsizetype at =
      upper.indexOf(QByteArray(marker.data(), static_cast<qsizetype>(marker.size())));
  const QString typed = text.mid(at, static_cast<qsizetype>(marker.size())).toString();
  const QString message = QStringLiteral(
                              "\"%1\" not accepted: it is a block marker of the saved "
                              "script, which opening the script would take for the "
                              "marker; write it another way, such as \"[ #\"")
                              .arg(typed);
  return pasted ? QStringLiteral("Nothing pasted: ") + message : message;
}

TGuardValidator::TGuardValidator(TRefusals refusals, QObject* parent, bool refuses_markers)
    : QValidator(parent), refusals_(std::move(refusals)), refuses_markers_(refuses_markers) {}

QValidator::State TGuardValidator::validate(QString& input, int& /*pos*/) const {
  QString message = RefusalMessage(input, refusals_);
  if (message.isEmpty() && refuses_markers_) message = MarkerRefusalMessage(input);
  if (message.isEmpty() && input.size() > kShownLength) {
    // Longer than the box draws in good time, and than the server reads.
    message = QStringLiteral(
                  "Not accepted: the box would hold %1 characters, more than "
                  "the server reads in one line (%2)")
                  .arg(input.size())
                  .arg(kShownLength);
  }
  if (message.isEmpty()) return Acceptable;
  emit Refused(message);
  return Invalid;
}

TGuardValidator* GuardLineEdit(QLineEdit& edit, TRefusals refusals, bool refuses_markers) {
  // A line edit cuts longer text silently; opened files may hold more.
  edit.setMaxLength(std::numeric_limits<int>::max());
  auto* guard = new TGuardValidator(std::move(refusals), &edit, refuses_markers);
  edit.setValidator(guard);
  return guard;
}

void SetUntoldText(QLineEdit& edit, const QString& text) {
  // A line edit asks its guard about any new text, its own setText too.
  // The box holds its guard as const; blocking its signals for the moment
  // changes nothing of it.
  const QSignalBlocker quiet(const_cast<QValidator*>(edit.validator()));
  edit.setText(text);
}

}  // namespace setarmour::ui
