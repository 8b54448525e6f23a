// Where the window's files are: the title that names the file, the folder
// and name the dialogs start at, and the open button's recent files.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "SetArmourUnit1.h"
#include "text/FileNames.h"

void TSetArmourForm::RememberFilesIn(QSettings& settings) { history_.UseSettings(settings); }

void TSetArmourForm::SetFile(const std::string& path) {
  file_ = path;
  history_.Remember(QFileInfo(setarmour::ui::DecodedFileName(path)).absoluteFilePath());
  ShowTitle();
}

void TSetArmourForm::ShowTitle() {
  // "[*]" shows where Qt marks a suit with changes not yet saved.
  if (file_.empty()) {
    setWindowTitle(QStringLiteral("SetArmour[*] - writes set armour scripts for Sphere shards"));
  } else {
    setWindowTitle(QFileInfo(setarmour::ui::DecodedFileName(file_)).fileName() +
                   QStringLiteral("[*] - ") + setarmour::ui::ProgramTitle());
  }
}

namespace {

// The last folder where it still exists, otherwise the dialogs' default.
QString StartFolder(setarmour::ui::TFileHistory& history) {
  const QString last = history.LastFolder();
  if (!last.isEmpty() && QDir(last).exists()) return last;
  return setarmour::ui::DefaultScriptFolder();
}

}  // namespace

void TSetArmourForm::PrepareOpenDialog() {
  OD1.InitialDir = StartFolder(history_);
  OD1.FileName.clear();
}

void TSetArmourForm::PrepareSaveDialog() {
  if (!file_.empty()) {
    const QFileInfo file(setarmour::ui::DecodedFileName(file_));
    SD1.InitialDir = file.absolutePath();
    SD1.FileName = file.fileName();
    return;
  }
  SD1.InitialDir = StartFolder(history_);
  SD1.FileName = setarmour::ui::SuggestedFileName(Edit1->text());
}

void TSetArmourForm::BindRecentMenu() {
  recent_menu_ = new QMenu(this);
  recent_menu_->setObjectName(QStringLiteral("RecentFiles"));
  connect(recent_menu_, &QMenu::aboutToShow, this, &TSetArmourForm::FillRecentMenu);
  // A narrow arrow beside the open button, in the gap before the suit
  // name's label, drops the menu down; the button itself opens the dialog
  // as before, and its context menu is the same list.
  recent_button_ = new QToolButton(Panel1);
  recent_button_->setObjectName(QStringLiteral("RecentButton"));
  recent_button_->setArrowType(Qt::DownArrow);
  recent_button_->setGeometry(55, 8, 10, 22);
  recent_button_->setFocusPolicy(Qt::NoFocus);
  recent_button_->setToolTip(QStringLiteral("Open a recent script"));
  recent_button_->setAccessibleName(recent_button_->toolTip());
  connect(recent_button_, &QToolButton::clicked, this, [this] {
    recent_menu_->popup(recent_button_->mapToGlobal(recent_button_->rect().bottomLeft()));
  });
  SpeedButton1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SpeedButton1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { recent_menu_->popup(SpeedButton1->mapToGlobal(at)); });
}

void TSetArmourForm::FillRecentMenu() {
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
    const auto escaped = [](QString text) {
      return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    const QString text =
        QStringLiteral("%1 %2  (%3)")
            .arg(number < 10 ? QStringLiteral("&") + QString::number(number)
                             : QString::number(number),
                 escaped(info.fileName()), escaped(QDir::toNativeSeparators(info.absolutePath())));
    QAction* action = recent_menu_->addAction(text);
    action->setData(file);
    action->setToolTip(QDir::toNativeSeparators(file));
    connect(action, &QAction::triggered, this, [this, file] {
      if (!QFileInfo::exists(file)) history_.Forget(file);
      OpenFile(file);
    });
  }
}
