#include "platform/ui/lending.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include "platform/ui/write_guard.h"

namespace bex::ui {
namespace {
// Minimised, it hides nothing; a window opened over it would go with it.
bool keptOnTop(const QWidget* w) {
  return w->isWindow() && w->isVisible() && !w->isMinimized() && (w->windowFlags() & Qt::WindowStaysOnTopHint);
}

bool followsModalWindows(const QWidget& w) {
  for (const QObject* child : w.children())
    if (dynamic_cast<const ModalFollower*>(child)) return true;
  return false;
}

QWidget* aboveWindowInFront(bool followersToo) {
  QWidget* base = windowInFront();
  if (!base) return nullptr;
  for (QWidget* child : base->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (keptOnTop(child) && (followersToo || !followsModalWindows(*child))) return child;
  }
  return base;
}

// Across windows too (isAncestorOf stops at a window): a window lent to one of
// its own children would make a cycle of parents.
bool holds(const QWidget& ancestor, const QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (widget == &ancestor) return true;
  return false;
}

bool isModalWindow(const QObject* object) {
  const auto* w = qobject_cast<const QWidget*>(object);
  return w && w->isWindow() && w->windowModality() != Qt::NonModal;
}

void reparent(QWidget& window, QWidget* parent) {
  const bool visible = window.isVisible();
  window.setParent(parent, window.windowFlags());
  // A window keeps the disabled state a former parent gave it (a form disabled
  // while it runs): it would stay disabled above a parent that takes input.
  if (!window.isEnabled() && !window.testAttribute(Qt::WA_ForceDisabled) && (!parent || parent->isEnabled()))
    window.setEnabled(true);
  if (visible) {
    window.show();
    window.raise();
  }
}
}  // namespace

QWidget* windowInFront() {
  QWidget* active = QApplication::activeWindow();
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // A window lent to the modal one (the search over a posting form) stands in front of it.
    if (active && !keptOnTop(active))
      for (QWidget* w = active->parentWidget(); w; w = w->parentWidget())
        if (w == modal) return active;
    return modal;
  }
  // A window kept on top stands above the window in front, it is none itself.
  while (active && keptOnTop(active) && active->parentWidget()) active = active->parentWidget()->window();
  if (active) return active;
  // Between a box closing and the window system activating the next window none is
  // active: what opens then still belongs with the window kept on top, not under it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (keptOnTop(w)) return w->parentWidget() ? w->parentWidget()->window() : w;
  return nullptr;
}

QWidget* windowAbove() { return aboveWindowInFront(true); }

QWidget* windowForForm() { return aboveWindowInFront(false); }

LentWindow::LentWindow(QWidget& window, QWidget* borrower) : m_window(&window) {
  if (!borrower || borrower == window.parentWidget() || holds(window, borrower)) return;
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
  if (modal && (holds(m_window, modal) || qobject_cast<QMessageBox*>(modal))) return;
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
  if (type == QEvent::WindowActivate && watched == m_window.parentWidget() && m_window.isVisible()) {
    // The window manager raises a form it has just mapped or activated over
    // the windows lent to it; they come back on top.
    m_window.raise();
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
