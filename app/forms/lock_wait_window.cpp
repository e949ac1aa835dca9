/*
 * Builds a screen-wide window one pixel high whose caption reports a lock wait, and hands it to
 * the database engine as its notice.
 */
#include "app/forms/lock_wait_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/db/engine.h"

namespace bex::app {
LockWaitWindow::LockWaitWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName("LockWait");
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int width = screen ? screen->availableGeometry().width() - 40 : 1000;
  setFixedSize(width, 1);
  if (screen) move(screen->availableGeometry().center().x() - width / 2, screen->availableGeometry().center().y());
  m_close.setSingleShot(true);
  connect(&m_close, &QTimer::timeout, this, &QWidget::hide);
}

QString lockWaitCaption(const std::string& file, int secondsWaited) {
  return QString::fromUtf8("Bitte warten (%1 s): ein anderer Arbeitsplatz schreibt gerade in die Datenbank %2")
      .arg(secondsWaited)
      .arg(QString::fromStdString(file));
}

void LockWaitWindow::waiting(const std::string& file, int secondsWaited) {
  setWindowTitle(lockWaitCaption(file, secondsWaited));
  if (!isVisible()) show();
  // Each notice restarts the 600 ms, so the window stays up between notices that follow closely.
  m_close.start(600);
}

void installLockWaitWindow() {
  // Created once and never deleted, so the notice can use it until the process ends.
  static LockWaitWindow* window = new LockWaitWindow;
  bex::db::setLockWaitNotice(
      [](const std::string& file, int secondsWaited) { window->waiting(file, secondsWaited); });
}
}  // namespace bex::app
