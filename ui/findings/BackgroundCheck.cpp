#include "findings/BackgroundCheck.h"

#include <QThread>

#include <new>
#include <utility>

namespace setarmour::ui {

TBackgroundCheck::TBackgroundCheck(std::function<void(std::vector<Finding>)> show, QObject* parent)
    : QObject(parent), show_(std::move(show)) {}

TBackgroundCheck::~TBackgroundCheck() {
  if (thread_ != nullptr) {
    thread_->wait();
    delete thread_;
  }
}

void TBackgroundCheck::Start(SuitState suit, const CheckContext& context,
                             std::shared_ptr<const void> keep) {
  auto job = std::make_shared<TJob>(TJob{std::move(suit), context, std::move(keep), edits_});
  // The client's files are read on the window's thread; they bear on item
  // rows alone, whose findings the window keeps up to date itself.
  job->context.client = nullptr;
  if (thread_ != nullptr) {
    waiting_ = std::move(job);
    return;
  }
  Run(job);
}

void TBackgroundCheck::Run(const std::shared_ptr<TJob>& job) {
  auto result = std::make_shared<std::vector<Finding>>();
  auto checked = std::make_shared<bool>(false);
  thread_ = QThread::create([job, result, checked] {
    // No exception may leave the thread: out of memory, nothing is shown.
    try {
      *result = CheckSuit(job->suit, job->context);
      *checked = true;
    } catch (const std::bad_alloc&) {
    }
  });
  connect(thread_, &QThread::finished, this, [this, job, result, checked] {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    if (*checked) Finished(job, std::move(*result));
    if (waiting_) Run(std::exchange(waiting_, nullptr));
  });
  thread_->start();
}

void TBackgroundCheck::Finished(const std::shared_ptr<TJob>& job, std::vector<Finding> findings) {
  // Another check waits: this one is stale.
  if (waiting_) return;
  if (job->edits != edits_) {
    emit Dropped();
    return;
  }
  std::vector<Finding> memo_findings;
  for (Finding& finding : findings) {
    if (IsOnMemo(finding)) memo_findings.push_back(std::move(finding));
  }
  show_(std::move(memo_findings));
  emit Shown();
}

}  // namespace setarmour::ui
