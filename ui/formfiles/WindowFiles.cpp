/*
 * Keeps the name and disk stamp of the file the window works on, and derives from them the title,
 * the save dialog's start and the check for outside changes. SetFile and ClearFile change name and
 * stamp together, then redo the title. SetFile also feeds the history, which refills the menu each
 * time it opens and gives the open dialog its folder.
 */
#include "formfiles/WindowFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <utility>

#include "text/FileNames.h"

namespace setarmour::ui {

TWindowFiles::TWindowFiles(QWidget& window, std::function<void(const QString&)> open)
    : window_(window), open_(std::move(open)) {}

void TWindowFiles::BindRecentMenu(QWidget& panel, QWidget& open_button) {
  recent_menu_ = new QMenu(&window_);
  recent_menu_->setObjectName(QStringLiteral("RecentFiles"));
  QObject::connect(recent_menu_, &QMenu::aboutToShow, &window_, [this] { FillRecentMenu(); });
  // A narrow arrow beside the open button, in the gap before the suit
  // name's label, drops the menu down; the button itself opens the dialog,
  // and its context menu is the same list.
  recent_button_ = new QToolButton(&panel);
  recent_button_->setObjectName(QStringLiteral("RecentButton"));
  recent_button_->setArrowType(Qt::DownArrow);
  const QRect open_place = open_button.geometry();
  // QRect::right() is the last column inside the button, so with 54 there the arrow starts at 55,
  // touching it.
  recent_button_->setGeometry(open_place.right() + 1, open_place.top(), 10, open_place.height());
  recent_button_->setFocusPolicy(Qt::NoFocus);
  recent_button_->setToolTip(QStringLiteral("Open a recent script"));
  recent_button_->setAccessibleName(recent_button_->toolTip());
  QObject::connect(recent_button_, &QToolButton::clicked, &window_, [this] {
    recent_menu_->popup(recent_button_->mapToGlobal(recent_button_->rect().bottomLeft()));
  });
  open_button.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&open_button, &QWidget::customContextMenuRequested, &window_,
                   [this, button = &open_button](const QPoint& at) {
                     recent_menu_->popup(button->mapToGlobal(at));
                   });
}

void TWindowFiles::SetFile(const std::string& path) {
  file_ = path;
  // The stamp is read here, so a save must have finished writing first, or the window's own write
  // would count as an outside change.
  stamp_ = StampOfFile(path);
  // Made absolute, so that the entry still names the same file from another working folder.
  history_.Remember(QFileInfo(DecodedFileName(path)).absoluteFilePath());
  ShowTitle();
}

bool TWindowFiles::ChangedOnDisk(const std::string& path) const {
  if (file_.empty() || path != file_ || !stamp_) return false;
  // A file that can no longer be stamped differs from the stored stamp too, and counts as changed.
  return StampOfFile(path) != stamp_;
}

void TWindowFiles::ClearFile() {
  file_.clear();
  stamp_.reset();
  ShowTitle();
}

void TWindowFiles::ShowTitle() {
  if (file_.empty()) {
    window_.setWindowTitle(
        QStringLiteral("SetArmour[*] - writes set armour scripts for Sphere shards"));
  } else {
    window_.setWindowTitle(QFileInfo(DecodedFileName(file_)).fileName() + QStringLiteral("[*] - ") +
                           ProgramTitle());
  }
}

std::string TWindowFiles::EngineNameOf(const QString& chosen) const {
  const std::string engine = EngineFileName(chosen);
#ifdef Q_OS_WIN
  // Windows names are UTF-16, which the dialog's text holds whole.
  return engine;
#else
  if (file_.empty()) return engine;
  const QFileInfo known(DecodedFileName(file_));
  const QFileInfo named(chosen);
  // Compared as decoded text, the only form the dialog can give back; on a match the original
  // bytes are returned.
  if (named.absoluteFilePath() == known.absoluteFilePath()) return file_;
  const std::size_t slash = file_.find_last_of('/');
  if (named.absolutePath() == known.absolutePath() && slash != std::string::npos) {
    // With file_ "/s/d\xff/a.scp" and "new.scp" chosen in the same folder, this gives
    // "/s/d\xff/new.scp": the folder's bytes come from file_, only the last part from the dialog.
    return file_.substr(0, slash + 1) + EngineFileName(named.fileName());
  }
  return engine;
#endif
}

QString TWindowFiles::StartFolder() {
  QString last = history_.LastFolder();
  // The test for empty is needed because QDir takes an empty path as the current folder, which
  // exists.
  if (!last.isEmpty() && QDir(last).exists()) return last;
  return DefaultScriptFolder();
}

void TWindowFiles::PrepareOpenDialog(TFileDialogSettings& dialog) {
  dialog.InitialDir = StartFolder();
  dialog.FileName.clear();
}

void TWindowFiles::PrepareSaveDialog(TFileDialogSettings& dialog, const QString& suit_name) {
  if (!file_.empty()) {
    const QFileInfo file(DecodedFileName(file_));
    dialog.InitialDir = file.absolutePath();
    dialog.FileName = file.fileName();
    return;
  }
  dialog.InitialDir = StartFolder();
  dialog.FileName = SuggestedFileName(suit_name);
}

void TWindowFiles::FillRecentMenu() {
  recent_menu_->clear();
  const QStringList files = history_.RecentFiles();
  if (files.isEmpty()) {
    recent_menu_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
    return;
  }
  int number = 0;
  for (const QString& file : files) {
    ++number;
    // The name first, as menus of recent files show it; the folder after.
    const QFileInfo info(file);
    // Controls escaped as every shown name, and "&" kept from making a
    // shortcut.
    const auto escaped = [](const QString& text) {
      // Doubled after the escaping, so that the menu shows one "&".
      return ShownFileName(EngineFileName(text)).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    // One arg() call fills all three places in a single pass, so a "%2" within a file name stays
    // as it is.
    const QString text = QStringLiteral("%1 %2  (%3)")
                             .arg(number < 10 ? QStringLiteral("&") + QString::number(number)
                                              : QString::number(number),
                                  escaped(info.fileName()), escaped(info.absolutePath()));
    QAction* action = recent_menu_->addAction(text);
    action->setData(file);
    action->setToolTip(ShownFileName(EngineFileName(file)));
    QObject::connect(action, &QAction::triggered, &window_, [this, file] {
      // A missing file or a folder leaves the history, yet open_ still runs, so that the user is
      // told why nothing opened.
      if (!QFileInfo(file).isFile()) history_.Forget(file);
      open_(file);
    });
  }
}

}  // namespace setarmour::ui
