/*
 * Runs a suit through a server on a background thread and shows the outcome in a non-modal report
 * window. TryInServer reads the controls, keeps a copy of the suit and starts the thread; stage
 * messages and the result come back to the window's thread as queued calls, where ShowResult fills
 * the report. A non-null thread_ marks a proof in progress: it blocks a second start and holds off
 * the comparison with the controls. cancel_ is the flag shared with the running proof, set by
 * closing the report or by destruction. The kept copy is later compared with the controls to tell
 * whether the report still applies.
 */
#include "proof/ServerTrial.h"

#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include <new>

#include "SetArmourUnit1.h"
#include "files/ServerProof.h"
#include "prove/ProofReport.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"
#include "toolkit/Fields.h"

namespace setarmour::ui {

namespace {

const QString kFolderKey = QStringLiteral("proof/serverFolder");

// The file name the suit's script takes in the scratch copy: the suit's
// key in small letters, as the examples are named ("knight_plate.scp").
std::string ScriptFileName(const SuitState& suit) {
  // "Knight Plate" gives "knight_plate.scp"; an empty key falls back to "suit.scp".
  std::string key = ReplaceChar(Trim(suit.Edit1), ' ', '_');
  for (char& c : key) {
    // Just A to Z are lowered, so accented code page letters keep their bytes whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return (key.empty() ? std::string("suit") : key) + ".scp";
}

// Gives seconds with two decimals: 1234 ms becomes "1.23".
QString Seconds(std::chrono::milliseconds time) {
  return QString::number(static_cast<double>(time.count()) / 1000.0, 'f', 2);
}

// A finding's line for a person: where it stands, then the message.
QString FindingText(const Finding& finding) {
  QString message = DecodeCp1252(finding.message);
  // The row number means a grid row or a memo line, depending on the place. The message is put in
  // last, so a percent sign in it is not taken for a placeholder.
  switch (finding.place) {
    case Finding::Place::kGrid:
      return QStringLiteral("Row %1, %2").arg(finding.row).arg(message);
    case Finding::Place::kMemo1:
    case Finding::Place::kMemo2:
    case Finding::Place::kMemo3:
    case Finding::Place::kMemo4:
    case Finding::Place::kMemo5:
      return QStringLiteral("Line %1 of %2").arg(finding.row).arg(message);
    default:
      return message;
  }
}

}  // namespace

TServerTrial::TServerTrial(TSetArmourForm& form) : QObject(&form), form_(form) {
  button_ = new QPushButton(QStringLiteral("&Try in the Server"), form_.Controls().TabSheet5);
  button_->setToolTip(
      QStringLiteral("Play the suit in a scratch copy of the shard's own server "
                     "(Ctrl+T)"));
  button_->setAccessibleName(QStringLiteral("Try in the Server"));
  folder_button_ = new QPushButton(QStringLiteral("..."), form_.Controls().TabSheet5);
  folder_button_->setToolTip(QStringLiteral("Choose the shard's server folder"));
  folder_button_->setAccessibleName(QStringLiteral("Server folder"));
  connect(button_, &QPushButton::clicked, this, &TServerTrial::TryInServer);
  connect(folder_button_, &QPushButton::clicked, this, &TServerTrial::ChooseServerFolder);

  // It stands over the save button wherever the window's growth puts it.
  form_.Controls().BitBtn3->installEventFilter(this);
  // The filter answers later moves and resizes, so the first placement is made here.
  PlaceButton();
  button_->show();
  folder_button_->show();
  // Must come before the loop below, which needs report_window_ to exist.
  BuildReportWindow();
  // The key works in the window and in the report's own.
  for (QWidget* window : {static_cast<QWidget*>(&form_), static_cast<QWidget*>(report_window_)}) {
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), window);
    connect(key, &QShortcut::activated, this, &TServerTrial::TryInServer);
  }
  // The lambda reads folder_ when called, so the dialog opens at the folder then in use.
  choose_ = [this] {
    return QFileDialog::getExistingDirectory(
        &form_, QStringLiteral("The shard's server folder (with sphere.ini)"), folder_);
  };
}

TServerTrial::~TServerTrial() {
  // The flag is set before the wait so that the proof can end early. The wait itself is needed
  // because the thread holds pointers to this object.
  cancel_ = true;
  if (thread_ != nullptr) {
    thread_->wait();
    delete thread_;
  }
}

void TServerTrial::RememberIn(QSettings& settings) {
  settings_ = &settings;
  folder_ = settings.value(kFolderKey).toString();
}

void TServerTrial::UseFolderChooser(std::function<QString()> choose) {
  choose_ = std::move(choose);
}

QString TServerTrial::Progress() const { return progress_->text(); }

QString TServerTrial::ReportText() const {
  // isVisible() is also false while the report window is hidden, so the notice is included only
  // when it is really on screen.
  QString text = older_->isVisible() ? older_->text() + QLatin1Char('\n') : QString();
  return text + report_->toPlainText();
}

void TServerTrial::BuildReportWindow() {
  report_window_ = new QDialog(&form_);
  report_window_->setWindowTitle(QStringLiteral("Try in the Server"));
  report_window_->setModal(false);
  progress_ = new QLabel(report_window_);
  progress_->setTextFormat(Qt::PlainText);
  older_ = new QLabel(QStringLiteral("This proof is of an older version of the suit: the suit "
                                     "has changed since."),
                      report_window_);
  older_->setTextFormat(Qt::PlainText);
  older_->setStyleSheet(QStringLiteral("color: #a00000"));
  older_->hide();
  report_ = new QPlainTextEdit(report_window_);
  report_->setReadOnly(true);
  report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  report_->setAccessibleName(QStringLiteral("What the server said"));
  auto* layout = new QVBoxLayout(report_window_);
  layout->addWidget(progress_);
  layout->addWidget(older_);
  layout->addWidget(report_);
  report_window_->resize(760, 360);
  report_window_->installEventFilter(this);
}

void TServerTrial::PlaceButton() {
  const QRect save = form_.Controls().BitBtn3->geometry();
  const int height = save.height();
  // The two buttons share the save button's width. For a save button at x 100, y 200, 120 wide and
  // 25 high, this one gets x 100, y 172 and width 95, and the folder button starts at 195, since
  // right() is 219.
  button_->setGeometry(save.x(), save.y() - height - 3, save.width() - height, height);
  folder_button_->setGeometry(save.right() - height + 1, save.y() - height - 3, height, height);
}

bool TServerTrial::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_.Controls().BitBtn3 &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    PlaceButton();
  }
  if (watched == report_window_ && event->type() == QEvent::WindowActivate) MarkIfOlder();
  // Closing the report's window while the server runs ends the proof.
  if (watched == report_window_ && event->type() == QEvent::Close && thread_ != nullptr) {
    // This only asks the proof to stop: thread_ stays set until the thread has finished, and a new
    // try is ignored until then.
    cancel_ = true;
  }
  return QObject::eventFilter(watched, event);
}

void TServerTrial::ChooseServerFolder() {
  const QString chosen = choose_ ? choose_() : QString();
  // A cancelled choice keeps the folder already in use.
  if (chosen.isEmpty()) return;
  folder_ = chosen;
  if (settings_ != nullptr) settings_->setValue(kFolderKey, folder_);
}

void TServerTrial::ShowProgress(const QString& words) { progress_->setText(words); }

void TServerTrial::TryInServer() {
  if (thread_ != nullptr) return;
  if (folder_.isEmpty()) ChooseServerFolder();
  if (folder_.isEmpty()) return;
  // Without a readable suit the try stops here, before the previous report is cleared.
  std::optional<SuitState> suit = form_.ReadControls();
  if (!suit) return;
  proved_ = *suit;
  // Closing the report during an earlier proof leaves the flag set, which would cancel this one at
  // once.
  cancel_ = false;
  older_->hide();
  report_->clear();
  report_window_->show();
  report_window_->raise();
  ShowProgress(QString::fromUtf8(ProofStageWords(ProofStage::kPreparing).data()));
  ProofRequest request;
  request.server_folder = EngineFileName(folder_);
  request.file_name = ScriptFileName(*suit);
  request.cancel = &cancel_;
  request.progress = [this](ProofStage stage) {
    const QString words = QString::fromUtf8(ProofStageWords(stage).data());
    // The callback is handed to the proof's thread, and widgets may be touched only on the
    // window's thread, so the words are queued.
    QMetaObject::invokeMethod(
        this, [this, words] { ShowProgress(words); }, Qt::QueuedConnection);
  };
  // Shared by the thread, which writes it, and the finished handler, which reads it after the
  // wait, so neither depends on the other's lifetime.
  auto result = std::make_shared<ProofResult>();
  thread_ = QThread::create([suit = std::move(*suit), request, result] {
    // Memory that runs out in the background is told as the proof's error;
    // nothing may leave the thread.
    try {
      *result = ProveInServer(suit, request);
    } catch (const std::bad_alloc&) {
      result->error = FileError{request.server_folder, "not enough memory for the proof"};
    }
  });
  // With this object as context the handler runs on the window's thread. The signal is sent just
  // before the thread really ends, hence the wait before the delete. thread_ is cleared before
  // ShowResult because MarkIfOlder does nothing while it is set.
  connect(thread_, &QThread::finished, this, [this, result] {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    ShowResult(*result);
    emit Finished();
  });
  thread_->start();
}

void TServerTrial::ShowResult(const ProofResult& result) {
  if (result.error) {
    ShowProgress(QStringLiteral("The proof could not run"));
    report_->setPlainText(ShownFileName(result.error->path) + QStringLiteral(": ") +
                          ReasonText(result.error->reason));
    return;
  }
  const ProofOutcome& outcome = result.outcome;
  // Both parts must be good: a proof without findings still counts as having something to say when
  // the behaviour is not as it should be.
  const bool clean = outcome.findings.empty() && outcome.behaviour.AsItShould();
  ShowProgress(clean ? QStringLiteral("Done: the server had nothing to say")
                     : QStringLiteral("Done: the server had something to say"));
  QString text;
  for (const Finding& finding : outcome.findings) text += FindingText(finding) + QLatin1Char('\n');
  if (!outcome.findings.empty()) text += QLatin1Char('\n');
  text += DecodeCp1252(BehaviourText(outcome.behaviour));
  for (const std::string& file : result.left_out) {
    text += QStringLiteral("Left out of the scratch copy, as this script replaces it: %1\n")
                .arg(ShownFileName(file));
  }
  text +=
      QStringLiteral("The server loaded and played it in %1 s; the proof's own work took %2 s.\n")
          .arg(Seconds(result.server_time), Seconds(result.tool_time));
  report_->setPlainText(text);
  // The controls stay editable during the proof, so the report may be outdated on arrival.
  MarkIfOlder();
}

void TServerTrial::MarkIfOlder() {
  if (!proved_ || thread_ != nullptr) return;
  const std::optional<SuitState> now = form_.ReadControls();
  SuitState proved = *proved_;
  // Controls that cannot be read as a suit count as changed.
  bool same = now.has_value();
  if (same) {
    SuitState current = *now;
    // The preview and the status line are no part of what was proved.
    current.Memo6 = proved.Memo6;
    current.Edit2 = proved.Edit2;
    same = current == proved;
  }
  older_->setVisible(!same);
}

}  // namespace setarmour::ui
