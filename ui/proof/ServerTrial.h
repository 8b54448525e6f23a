#pragma once

// "Try in the Server": the suit in the controls proved in a scratch copy
// of the shard's own server, off the window's thread, and the server's
// words shown in a window of their own. The server folder is chosen once
// and remembered.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "suit/SuitState.h"

class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QThread;
class TSetArmourForm;

namespace setarmour {
struct ProofResult;
}

namespace setarmour::ui {

class TServerTrial : public QObject {
  Q_OBJECT
 public:
  // Adds the button "Try in the Server" above the save button of the
  // Generate page, and its key Ctrl+T, to `form`, which must outlive it.
  explicit TServerTrial(TSetArmourForm& form);
  // Ends a proof that is still running, its server with it, and waits.
  ~TServerTrial() override;

  // Keeps the server folder in `settings`, which must outlive this.
  void RememberIn(QSettings& settings);
  // Replaces the folder dialog that asks for the server folder; it returns
  // the folder, or an empty text when the user cancels.
  void UseFolderChooser(std::function<QString()> choose);
  // The server folder in use; empty until chosen.
  [[nodiscard]] QString ServerFolder() const { return folder_; }

  [[nodiscard]] QPushButton* button() const { return button_; }
  // The report's window, its line telling how far the proof got, and its
  // text.
  [[nodiscard]] QDialog* reportWindow() const { return report_window_; }
  [[nodiscard]] QString Progress() const;
  [[nodiscard]] QString ReportText() const;
  [[nodiscard]] bool Running() const { return thread_ != nullptr; }

  // Marks the report as being of an older version when the controls no
  // longer hold the suit it proved; the report's window does so each time
  // it comes to the front.
  void MarkIfOlder();

 public slots:
  // Proves the suit in the controls; asks for the server folder first when
  // none is known. A proof still running is left to finish; closing the
  // report's window ends it, and its server.
  void TryInServer();
  // Asks for the server folder again.
  void ChooseServerFolder();

 signals:
  // A proof ended, with a report or with why it could not run.
  void Finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildReportWindow();
  void PlaceButton();
  void ShowProgress(const QString& words);
  void ShowResult(const ProofResult& result);

  TSetArmourForm& form_;
  QPushButton* button_ = nullptr;
  QPushButton* folder_button_ = nullptr;
  QDialog* report_window_ = nullptr;
  QLabel* progress_ = nullptr;
  QLabel* older_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
  QSettings* settings_ = nullptr;
  std::function<QString()> choose_;
  QString folder_;
  QThread* thread_ = nullptr;
  std::atomic<bool> cancel_{false};
  // The suit the report is of.
  std::optional<SuitState> proved_;
};

}  // namespace setarmour::ui
