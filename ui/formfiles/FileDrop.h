#pragma once

// Files dragged onto the window from a file manager: a drag carrying a
// local file is taken wherever it lands, and its drop opens the file.

#include <functional>
#include <string>

class QEvent;
class QObject;

namespace setarmour::ui {

class TFileDrop {
 public:
  // `open` opens a dropped file's path; it runs in `context`'s thread once
  // the drop is over, and not at all after `context` is gone.
  TFileDrop(QObject& context, std::function<void(const std::string&)> open);

  // Takes a drag enter, drag move or drop event carrying a local file and
  // returns true; false for any other event, which the control under it
  // then handles.
  bool Take(QEvent* event);

 private:
  QObject& context_;
  std::function<void(const std::string&)> open_;
};

}  // namespace setarmour::ui
