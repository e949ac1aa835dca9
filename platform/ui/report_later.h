#pragma once
// Reports an exception once control is back in the event loop. Used where a box
// must not open in the middle of Qt's own work (an editor being committed, the
// focus moving between widgets). after runs once the report is shown.
#include <QObject>
#include <QTimer>

#include <exception>
#include <functional>

#include "platform/ui/message_service.h"

namespace bex::ui {
inline void reportLater(QObject* context, std::exception_ptr error, std::function<void()> after = {}) {
  QTimer::singleShot(0, context, [error, after = std::move(after)] {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      reportCurrentException();
    }
    if (after) after();
  });
}
}  // namespace bex::ui
