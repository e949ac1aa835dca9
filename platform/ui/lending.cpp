#include "platform/ui/lending.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include "platform/ui/write_guard.h"

namespace bex::ui {
namespace {
bool keptOnTop(const QWidget* w) {
  return w->isWindow() && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint);
}

bool isModalWindow(const QObject* object) {
  const auto* w = qobject_cast<const QWidget*>(object);
  return w && w->isWindow() && w->windowModality() != Qt::NonModal;
}

void reparent(QWidget& window, QWidget* parent) {
  const bool visible = window.isVisible();
  window.setParent(parent, window.windowFlags());
  if (visible) {
    window.show();
    window.raise();
  }
}
}  // namespace

QWidget* windowInFront() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QWidget* windowAbove() {
  QWidget* base = windowInFront();
  if (!base) return nullptr;
  for (QWidget* child : base->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (keptOnTop(child)) return child;
  }
  return base;
}

LentWindow::LentWindow(QWidget& window, QWidget* borrower) : m_window(&window) {
  if (!borrower || borrower == &window || borrower == window.parentWidget() || window.isAncestorOf(borrower)) return;
  m_before = window.parentWidget();
  m_lent = true;
  reparent(window, borrower);
}

LentWindow::~LentWindow() {
  if (m_lent && m_window) reparent(*m_window, m_before);
}

ModalFollower::ModalFollower(QWidget& window) : QObject(&window), m_window(window), m_home(window.parentWidget()) {
  qApp->installEventFilter(this);
}

void ModalFollower::place() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && (modal == &m_window || m_window.isAncestorOf(modal) || qobject_cast<QMessageBox*>(modal))) return;
  moveTo(modal && modal->isVisible() ? modal : m_home.data());
}

void ModalFollower::moveTo(QWidget* parent) {
  if (m_window.parentWidget() == parent) return;
  WriteGuard moving(m_moving);
  reparent(m_window, parent);
}

void ModalFollower::follow() {
  m_queued = false;
  if (m_window.isVisible()) place();
}

bool ModalFollower::eventFilter(QObject* watched, QEvent* event) {
  if (m_moving) return false;
  const QEvent::Type type = event->type();
  if (watched == &m_window) {
    if (type == QEvent::Hide) moveTo(m_home);
    return false;
  }
  if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::DeferredDelete) return false;
  if (!isModalWindow(watched)) return false;
  if (type != QEvent::Show && watched == m_window.parentWidget()) {
    // Off the window that goes, before it takes the window with it; on to the
    // next modal window once that one is gone from the stack.
    moveTo(m_home);
  }
  if (m_window.isVisible() && !m_queued) {
    m_queued = true;
    QTimer::singleShot(0, this, [this] { follow(); });
  }
  return false;
}
}  // namespace bex::ui
