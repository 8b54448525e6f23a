/*
 * Delays the recheck of a suit until the user stops typing, and words the findings that stop the
 * set for the tab, the overwrite question and the status line. An edit of a memo or a call of
 * Schedule starts one shared timer; when it runs out, Run calls the recheck it was given and then
 * emits Rechecked. The text functions hold no state and work from the findings or count passed in.
 */
#include "findings/LiveFindings.h"

#include <QTimer>

#include <algorithm>

#include "memo/Memo.h"
#include "text/Cp1252.h"

namespace setarmour::ui {

namespace {

// A moment after the last keystroke: long enough not to check between the
// keys of a word.
constexpr int kQuietMilliseconds = 400;

bool Stops(const Finding& finding) { return finding.severity == Finding::Severity::kBreaksSet; }

}  // namespace

QString FindingsTabText(std::size_t count) {
  if (count == 0) return QStringLiteral("&Findings");
  return QStringLiteral("&Findings (%1)").arg(count);
}

QString StopsQuestion(const std::vector<Finding>& findings) {
  QStringList lines;
  for (const Finding& finding : findings) {
    if (Stops(finding)) lines << QStringLiteral("- ") + DecodeCp1252(finding.message);
  }
  if (lines.isEmpty()) return {};
  // The size is read before the heading goes in, so it counts findings alone: one line gives "This
  // finding stops", two give "These findings stop".
  lines.prepend(lines.size() == 1 ? QStringLiteral("This finding stops the set from working:")
                                  : QStringLiteral("These findings stop the set from working:"));
  return lines.join(QLatin1Char('\n'));
}

QString SavedWithStopsStatus(const std::vector<Finding>& findings) {
  const auto count = std::count_if(findings.begin(), findings.end(), Stops);
  if (count == 0) return {};
  if (count == 1) return QStringLiteral("saved, with 1 finding that stops the set");
  return QStringLiteral("saved, with %1 findings that stop the set").arg(count);
}

TLiveFindings::TLiveFindings(const std::array<TMemo*, 5>& memos, std::function<void()> recheck,
                             QObject* parent)
    : QObject(parent), recheck_(std::move(recheck)), quiet_(new QTimer(this)) {
  // Single shot, so a burst of edits leads to one recheck and the timer then rests until the next
  // edit.
  quiet_->setSingleShot(true);
  quiet_->setInterval(kQuietMilliseconds);
  connect(quiet_, &QTimer::timeout, this, &TLiveFindings::Run);
  for (TMemo* memo : memos) {
    // Starting a running timer begins its wait anew: with edits at 0, 200 and 350 ms and a quiet
    // time of 400 ms, the recheck comes at about 750 ms.
    connect(memo, &TMemo::Edited, quiet_, qOverload<>(&QTimer::start));
  }
}

void TLiveFindings::SetQuietTime(int milliseconds) { quiet_->setInterval(milliseconds); }

void TLiveFindings::Schedule() { quiet_->start(); }

void TLiveFindings::Run() {
  // Runs before the signal, so that whoever listens to Rechecked finds the new findings in place.
  // The function given to the constructor must not be empty, as calling an empty std::function
  // throws.
  recheck_();
  emit Rechecked();
}

}  // namespace setarmour::ui
