/*
 * Turns Qt's request to commit data at session end into the window's own question: the signal's
 * session manager is wrapped in an adapter, which EndSession asks for interaction, then releases
 * and, if need be, cancels.
 */
#include "unsaved/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <utility>

namespace setarmour::ui {

namespace {

class TQtSessionEnd final : public TSessionEnd {
 public:
  explicit TQtSessionEnd(QSessionManager& manager) : manager_(manager) {}
  bool AllowsInteraction() override { return manager_.allowsInteraction(); }
  void Release() override { manager_.release(); }
  void Cancel() override { manager_.cancel(); }

 private:
  QSessionManager& manager_;
};

}  // namespace

void EndSession(TSessionEnd& session, bool must_ask, const std::function<bool()>& may_end) {
  if (!must_ask || !session.AllowsInteraction()) return;
  const bool ends = may_end();
  // Reached only after `may_end` has returned, so no question is still open when the interaction
  // is given back.
  session.Release();
  if (!ends) session.Cancel();
}

void OnSessionEnd(QObject& context, std::function<void(TSessionEnd&)> end) {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &context,
                   [end = std::move(end)](QSessionManager& manager) {
                     // Lives only for this call and refers to Qt's manager, so `end` must not keep
                     // it.
                     TQtSessionEnd session(manager);
                     end(session);
                   });
}

}  // namespace setarmour::ui
