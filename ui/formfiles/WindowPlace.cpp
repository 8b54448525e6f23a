#include "formfiles/WindowPlace.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QWidget>

namespace setarmour::ui {
namespace {

// The settings key of the window's size, position and maximised state.
QString PlaceKey() { return QStringLiteral("window/geometry"); }

}  // namespace

void TWindowPlace::RememberIn(QSettings& settings) {
  settings_ = &settings;
  const QByteArray place = settings.value(PlaceKey()).toByteArray();
  if (!place.isEmpty()) window_.restoreGeometry(place);
}

void TWindowPlace::Forget() {
  if (settings_) settings_->remove(PlaceKey());
  settings_ = nullptr;
}

void TWindowPlace::Store() {
  if (settings_) settings_->setValue(PlaceKey(), window_.saveGeometry());
}

}  // namespace setarmour::ui
