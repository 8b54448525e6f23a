#pragma once

// The memo findings of a long suit worked out on a thread of their own, so
// that typing never waits for them: the check runs on a copy of the suit,
// and a result that a later edit made stale is dropped.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "checks/SuitCheck.h"
#include "suit/SuitState.h"

class QThread;

namespace setarmour::ui {

class TBackgroundCheck : public QObject {
  Q_OBJECT
 public:
  // `show` shows the memo findings of a check whose suit is still the one
  // edited.
  TBackgroundCheck(std::function<void(std::vector<Finding>)> show, QObject* parent);
  // Waits for a check in progress.
  ~TBackgroundCheck() override;

  // Checks `suit` with `context` on another thread, `keep` holding what
  // the context points to. A check asked for while one runs replaces any
  // other waiting one and starts when it ends.
  void Start(SuitState suit, const CheckContext& context, std::shared_ptr<const void> keep);

  // The suit was edited: a check in progress is stale.
  void SuitChanged() { ++edits_; }

  [[nodiscard]] bool Running() const { return thread_ != nullptr; }

 signals:
  // A check's memo findings were shown.
  void Shown();
  // A check's result was dropped as stale, and no other check waits: the
  // suit is to be checked again.
  void Dropped();

 private:
  struct TJob {
    SuitState suit;
    CheckContext context;
    std::shared_ptr<const void> keep;
    unsigned long long edits = 0;  // SuitChanged calls before it
  };
  void Run(const std::shared_ptr<TJob>& job);
  void Finished(const std::shared_ptr<TJob>& job, std::vector<Finding> findings);

  std::function<void(std::vector<Finding>)> show_;
  QThread* thread_ = nullptr;
  std::shared_ptr<TJob> waiting_;
  unsigned long long edits_ = 0;
};

}  // namespace setarmour::ui
