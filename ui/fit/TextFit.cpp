#include "fit/TextFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "text/LongText.h"

namespace setarmour::ui {
namespace {

constexpr int kDesignPixelSize = 11;

// The design's face first, then the faces made to its measure or Arial's.
constexpr std::initializer_list<const char*> kWindowFaces = {
    "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial", "Liberation Sans"};

constexpr std::initializer_list<const char*> kNarrowFaces = {
    "DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial Narrow",     "Nimbus Sans Narrow",
    "Noto Sans Condensed",   "Roboto Condensed",       "Ubuntu Condensed", "Fira Sans Condensed",
    "PT Sans Narrow",        "Open Sans Condensed"};

// The design's face and the faces made to its measure come first.
constexpr std::initializer_list<const char*> kMeasureFixedFaces = {"Courier New", "Liberation Mono",
                                                                   "Cousine"};
constexpr std::initializer_list<const char*> kOtherFixedFaces = {
    "DejaVu Sans Mono", "Noto Sans Mono", "Noto Mono", "FreeMono"};

constexpr QChar kEllipsis(0x2026);

// Letters of every width class, digits, blank and punctuation.
constexpr char kWidthSample[] = "iIl1|.: WMmw0_#";

int PixelSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

QFont Face(const QString& family, int pixel_size) {
  QFont font;
  font.setFamilies({family});
  font.setPixelSize(pixel_size);
  return font;
}

// `text` with its end replaced by an ellipsis as far as needed to be no
// wider than `width` in `metrics`: down to the ellipsis alone, then to
// nothing.
QString ElidedToWidth(const QFontMetrics& metrics, const QString& text, int width) {
  width = std::max(0, width);
  QString shown = metrics.elidedText(text, Qt::ElideRight, width, Qt::TextShowMnemonic);
  // Spaced letters can leave the elided text wider than asked.
  while (!shown.isEmpty() && TextSize(metrics, shown).width() > width) {
    if (shown.size() > 1 && shown.endsWith(kEllipsis)) {
      shown = shown.chopped(2) + kEllipsis;
    } else {
      shown.chop(1);
    }
  }
  return shown;
}

// What the font database answered, kept until fonts are added or removed:
// each answer asks fontconfig, which takes long enough to slow the window's
// start when every control and header asks again.
struct TFaceAnswers {
  std::vector<std::pair<QFont, QStringList>> narrow;
  std::vector<std::pair<int, QFont>> fixed;
};

TFaceAnswers& FaceAnswers() {
  static TFaceAnswers answers;
  static const bool cleared_on_change = [] {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QObject::connect(application, &QGuiApplication::fontDatabaseChanged, application,
                       [] { answers = {}; });
    }
    return true;
  }();
  Q_UNUSED(cleared_on_change);
  return answers;
}

QStringList AskNarrowFamilies(const QFont& design) {
  const QString own = QFontInfo(design).family();
  QStringList families;
  for (const char* face : kNarrowFaces) {
    const QString family = QLatin1String(face);
    if (family != own && QFontDatabase::hasFamily(family)) families << family;
  }
  // The narrow cut of the design's own face looks most like it.
  std::stable_partition(families.begin(), families.end(), [&own](const QString& family) {
    return !own.isEmpty() && family.startsWith(own);
  });
  return families;
}

}  // namespace

QFont WindowFont() {
  for (const char* face : kWindowFaces) {
    const QString family = QLatin1String(face);
    if (QFontDatabase::hasFamily(family)) return Face(family, kDesignPixelSize);
  }
  return Face(QGuiApplication::font().family(), kDesignPixelSize);
}

QStringList NarrowFamilies(const QFont& design) {
  auto& known = FaceAnswers().narrow;
  for (const auto& [font, families] : known) {
    if (font == design) return families;
  }
  QStringList families = AskNarrowFamilies(design);
  known.emplace_back(design, families);
  return families;
}

QList<QFont> FontLadder(const QFont& design, const QStringList& narrow) {
  const int largest = PixelSize(design);
  const int smallest = std::min(largest, kLegiblePixelSize);
  QList<QFont> ladder;
  for (int size = largest; size >= smallest; --size) {
    QFont own = design;
    own.setPixelSize(size);
    ladder << own;
    for (const QString& family : narrow) {
      QFont face = design;
      face.setFamilies({family});
      face.setPixelSize(size);
      ladder << face;
    }
  }
  return ladder;
}

QSize TextSize(const QFontMetrics& metrics, const QString& text) {
  const QSize size = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text);
  return {size.width(), std::max(size.height(), metrics.height())};
}

bool FitsRoom(const QFontMetrics& metrics, const QString& text, const QSize& room) {
  if (room.width() < 0 || room.height() < 0) return false;
  if (text.isEmpty()) return true;
  if (text.size() > kShownLength) return false;
  const QSize size = TextSize(metrics, text);
  return size.width() <= room.width() && size.height() <= room.height();
}

TTextFit FitText(const QString& text, const QSize& room, const QList<QFont>& ladder) {
  return FitText(
      text, [&room](const QFontMetrics&) { return room; }, ladder);
}

TTextFit FitText(const QString& text, const std::function<QSize(const QFontMetrics&)>& room,
                 const QList<QFont>& ladder) {
  if (ladder.isEmpty()) return {0, text, true};
  for (qsizetype i = 0; i < ladder.size(); ++i) {
    const QFontMetrics metrics(ladder[i]);
    if (FitsRoom(metrics, text, room(metrics))) return {i, text, true};
  }
  // No font holds the whole text: the one that shows most of it, of those
  // whose line is low enough for the room, the earlier on a tie, as it
  // stands nearer the design; the last font when none is low enough.
  // Shaping a longer text can take seconds.
  const QString measured = ShownPart(text);
  qsizetype best = -1;
  QString best_shown;
  for (qsizetype i = 0; i < ladder.size(); ++i) {
    const QFontMetrics metrics(ladder[i]);
    const QSize space = room(metrics);
    if (TextSize(metrics, QString()).height() > space.height()) continue;
    QString shown = ElidedToWidth(metrics, measured, space.width());
    if (best < 0 || shown.size() > best_shown.size()) {
      best = i;
      best_shown = std::move(shown);
    }
  }
  if (best < 0) {
    best = ladder.size() - 1;
    const QFontMetrics metrics(ladder[best]);
    best_shown = ElidedToWidth(metrics, measured, room(metrics).width());
  }
  return {best, best_shown, best_shown == text};
}

bool HasEqualWidths(const QFontMetricsF& metrics) {
  const qreal width = metrics.horizontalAdvance(QLatin1Char(kWidthSample[0]));
  if (width <= 0) return false;
  return std::all_of(std::begin(kWidthSample), std::end(kWidthSample) - 1, [&](char c) {
    return qAbs(metrics.horizontalAdvance(QLatin1Char(c)) - width) < 0.01;
  });
}

namespace {

QFont AskFixedWidthFont(int pixel_size) {
  QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  system.setPixelSize(pixel_size);
  QStringList families;
  for (const char* face : kMeasureFixedFaces) families << QLatin1String(face);
  families << system.family();
  for (const char* face : kOtherFixedFaces) families << QLatin1String(face);
  for (const QString& family : families) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont font = Face(family, pixel_size);
    font.setStyleHint(QFont::TypeWriter);
    if (HasEqualWidths(QFontMetricsF(font))) return font;
  }
  return system;
}

}  // namespace

QFont FixedWidthFont(int pixel_size) {
  auto& known = FaceAnswers().fixed;
  for (const auto& [size, font] : known) {
    if (size == pixel_size) return font;
  }
  QFont font = AskFixedWidthFont(pixel_size);
  known.emplace_back(pixel_size, font);
  return font;
}

}  // namespace setarmour::ui
