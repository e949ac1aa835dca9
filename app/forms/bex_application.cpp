/*
 * Puts a net under the event loop: what an event handler throws ends in notify(), and live scans
 * are released whenever the loop is about to wait.
 */
#include "app/forms/bex_application.h"

#include <QAbstractEventDispatcher>
#include <QLibraryInfo>
#include <QLocale>

#include "platform/db/engine.h"
#include "platform/ui/message_service.h"

namespace bex::app {
BexApplication::BexApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // If the translation cannot be loaded, Qt's own texts simply stay untranslated.
  if (m_qtTexts.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(&m_qtTexts);
  // No cursor's read lock outlasts the moment the program waits for the user.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [] { bex::db::releaseLiveScans(); });
}

bool BexApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // Must be called inside the handler, while the exception is still the current one.
    bex::ui::reportCurrentException();
    return false;
  }
}
}  // namespace bex::app
