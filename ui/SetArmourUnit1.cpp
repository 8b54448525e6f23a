#include "ui/SetArmourUnit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QTabWidget>

#include <string>

#include "generator/Generator.h"
#include "generator/SuitCheck.h"
#include "suit/SuitState.h"
#include "suitfile/SuitFile.h"
#include "ui/ControlText.h"
#include "ui/Controls.h"

// Outside any namespace, as Qt's resource initialisation requires; the
// pictures live in a static library that nothing else references.
static void InitPictures() { Q_INIT_RESOURCE(setarmour); }

namespace {

using setarmour::SuitState;

std::string FilePath(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

QString ShownPath(const std::string& path) {
  return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
}

QString FileErrorText(const QString& what, const setarmour::FileError& error) {
  return QStringLiteral("%1 \"%2\". %3")
      .arg(what, ShownPath(error.path),
           QString::fromLocal8Bit(QByteArray::fromStdString(error.reason)));
}

// Where the file dialogs start: the shard's script folder where it exists.
QString ScriptsFolder() {
  const QString sphere = QStringLiteral("c:\\sphere\\scripts");
  return QDir(sphere).exists() ? sphere : QDir::homePath();
}

}  // namespace

TSetArmourForm::TSetArmourForm(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<setarmour::ui::TQtDialogs>()),
      dialogs_(own_dialogs_.get()) {
  InitPictures();
  setObjectName(QStringLiteral("SetArmourForm"));
  setWindowTitle(QStringLiteral(
      "SetArmour - writes set armour scripts for Sphere shards"));
  setWindowIcon(QIcon(QStringLiteral(":/setarmour/images/setarmour.png")));
  setAcceptDrops(true);
  // Narrow sans-serif faces first, so that the labels fit where they stand.
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"),
                    QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans Condensed"),
                    QApplication::font().family()});
  font.setPixelSize(11);
  setFont(font);
  move(9, 124);
  resize(746, 299);

  OD1 = {QStringLiteral("Choose the Generated Set Armour Edit"),
         QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
         ScriptsFolder()};
  SD1 = {QStringLiteral("Choose Where to Save the Script"),
         QStringLiteral("Script Files (*.Scp);;All Files (*.*)"),
         ScriptsFolder()};

  BuildPanel();
  BuildPages();
  BindEvents();
  BindShortcuts();
  FormCreate();
}

TSetArmourForm::~TSetArmourForm() = default;

void TSetArmourForm::UseDialogs(setarmour::ui::TFormDialogs& dialogs) {
  dialogs_ = &dialogs;
}

void TSetArmourForm::UseWriteCall(setarmour::WriteCall write_call) {
  write_call_ = write_call;
}

void TSetArmourForm::NewSuitCommand() {
  SuitState suit;
  setarmour::NewSuit(suit);
  ShowChecked(suit);
}

void TSetArmourForm::FormCreate() {
  NewSuitCommand();
  PageControl1->setCurrentIndex(0);
  Edit1->setFocus();
}

void TSetArmourForm::SpeedButton2Click() { NewSuitCommand(); }

void TSetArmourForm::SpeedButton1Click() {
  const QString name = dialogs_->ChooseOpenFile(this, OD1);
  if (!name.isEmpty()) OpenFile(name);
}

void TSetArmourForm::OpenStartupFile(const QStringList& arguments) {
  if (arguments.size() > 1) OpenFile(arguments.at(1));
}

void TSetArmourForm::OpenFile(const QString& name) {
  const std::string path = FilePath(name);
  if (!setarmour::FileExists(path)) {
    dialogs_->ShowMessage(this, QStringLiteral("Invalid Filename"));
    return;
  }
  const setarmour::OpenResult opened = setarmour::OpenSuitFile(path);
  if (opened.error) {
    dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot open file"),
                                            *opened.error));
    return;
  }
  ShowChecked(opened.suit);
}

void TSetArmourForm::BitBtn1Click() { close(); }

void TSetArmourForm::BitBtn2Click() {
  std::optional<SuitState> suit = ReadControls();
  if (!suit) return;
  setarmour::Generate(*suit);
  // Generate changes only the preview and the status line; the other
  // controls already hold the suit, and refilling long memos is not cheap.
  WritePreview(*suit);
  ShowFindings(setarmour::CheckSuit(*suit));
}

void TSetArmourForm::BitBtn3Click() {
  // Save writes the preview only.
  const std::optional<std::string> preview = ReadPreview();
  if (!preview) return;
  const QString chosen = dialogs_->ChooseSaveFile(this, SD1);
  if (chosen.isEmpty()) return;
  const std::string path = setarmour::ScriptFileName(FilePath(chosen));
  if (setarmour::FileExists(path)) {
    const QString full = QDir::toNativeSeparators(
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(path)))
            .absoluteFilePath());
    const setarmour::ui::TAnswer answer = dialogs_->AskYesNoCancel(
        this, QStringLiteral("Please Confirm"),
        QStringLiteral("Overwrite file") + full + QStringLiteral(" ?"));
    if (answer != setarmour::ui::TAnswer::Yes) return;
  }
  if (const std::optional<setarmour::FileError> error =
          setarmour::WriteFileAtomically(path, *preview, write_call_)) {
    dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot create file"),
                                            *error));
  }
}
