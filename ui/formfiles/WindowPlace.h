#pragma once

// The window's size, position and maximised state, kept across runs in the
// program's settings.

class QSettings;
class QWidget;

namespace setarmour::ui {

class TWindowPlace {
 public:
  // `window` outlives this.
  explicit TWindowPlace(QWidget& window) : window_(window) {}

  // Restores the window's place from `settings`, and keeps it there from
  // now on; `settings` must outlive this. A place stored by no window of
  // ours, or none stored, leaves the window where it is. Until this is
  // called nothing is remembered.
  void RememberIn(QSettings& settings);
  // The window closes: its place is stored, when remembered.
  void Store();
  // Removes the stored place, and stores none for the rest of this run.
  void Forget();

 private:
  QWidget& window_;
  QSettings* settings_ = nullptr;
};

}  // namespace setarmour::ui
