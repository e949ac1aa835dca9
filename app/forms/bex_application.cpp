#include "app/forms/bex_application.h"

#include "platform/ui/message_service.h"

namespace bex::app {
BexApplication::BexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BexApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    bex::ui::reportCurrentException();
    return false;
  }
}
}  // namespace bex::app
