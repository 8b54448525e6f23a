#pragma once

// The desktop session ending while the window holds work not yet saved:
// the window may ask its question, and keep the session going.

#include <functional>

class QObject;

namespace setarmour::ui {

// What the session manager lets the window do as the session ends: Qt's
// QSessionManager in the program, a fake in tests.
class TSessionEnd {
 public:
  virtual ~TSessionEnd() = default;
  // Whether the window may ask the user now.
  [[nodiscard]] virtual bool AllowsInteraction() = 0;
  // Done asking: other programs may ask theirs.
  virtual void Release() = 0;
  // The session does not end.
  virtual void Cancel() = 0;
};

// Nothing when `must_ask` is false or `session` lets no one ask; otherwise
// runs `may_end` (the user's answer: true lets the session end), then
// releases `session`, and cancels it when the answer keeps the window.
void EndSession(TSessionEnd& session, bool must_ask, const std::function<bool()>& may_end);

// Runs `end` each time Qt's session manager asks the program to commit its
// data, for as long as `context` lives.
void OnSessionEnd(QObject& context, std::function<void(TSessionEnd&)> end);

}  // namespace setarmour::ui
