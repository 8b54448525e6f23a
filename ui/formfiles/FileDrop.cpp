#include "formfiles/FileDrop.h"

#include <QDropEvent>
#include <QMetaObject>

#include <utility>

#include "text/FileNames.h"

namespace setarmour::ui {

TFileDrop::TFileDrop(QObject& context, std::function<void(const std::string&)> open)
    : context_(context), open_(std::move(open)) {}

bool TFileDrop::Take(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::string path = DroppedPath(drop->mimeData());
      if (path.empty()) return false;
      drop->acceptProposedAction();
      // Opened once the drop is over, so that a message box does not hold
      // up the program the file was dragged from.
      QMetaObject::invokeMethod(
          &context_, [open = open_, path] { open(path); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace setarmour::ui
