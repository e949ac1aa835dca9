#pragma once
// A button handler of the exchange forms that lets no exception into the Qt
// event loop: what escapes is shown as the frame shows errors.
#include <functional>

#include "platform/ui/message_service.h"

namespace bex::exchange {
inline std::function<void()> guarded(std::function<void()> handler) {
  return [handler = std::move(handler)] {
    try {
      handler();
    } catch (...) {
      ui::reportCurrentException();
    }
  };
}
}  // namespace bex::exchange
