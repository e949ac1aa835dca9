#pragma once
// The guard of signal handlers: no exception crosses the Qt event loop. What
// escapes a handler is shown as the frame shows errors (its message in a stop
// box; the silent abort shows nothing).
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/ui/message_service.h"

namespace bex::ui {
// Runs step now; true when it finished, false when it threw (already shown).
inline bool runGuarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    reportCurrentException();
    return false;
  }
}

template <class Handler>
class Guarded {
 public:
  explicit Guarded(Handler handler) : m_handler(std::move(handler)) {}
  // Callable with the arguments the handler takes, so a signal may pass more
  // than the handler wants (clicked(bool) to a handler without arguments).
  template <class... Args>
  auto operator()(Args&&... args) const -> decltype(std::declval<const Handler&>()(std::forward<Args>(args)...), void()) {
    try {
      m_handler(std::forward<Args>(args)...);
    } catch (...) {
      reportCurrentException();
    }
  }

 private:
  Handler m_handler;
};

// The handler for connect(): handler behind the guard.
template <class Handler>
Guarded<std::decay_t<Handler>> guarded(Handler&& handler) {
  return Guarded<std::decay_t<Handler>>(std::forward<Handler>(handler));
}
}  // namespace bex::ui
