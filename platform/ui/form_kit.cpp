/*
 * Builds child controls for forms and fits form windows to the screen. Each control is created
 * with a parent widget, which owns and deletes it, and gets an object name by which it can be
 * found. Both sizing paths, at design time and for a shown form, compute their target through
 * shownAll, so one screen limit holds for both. openCentred grows first and then centres, since
 * the position depends on the final size.
 */
#include "platform/ui/form_kit.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

#include "platform/ui/report_later.h"
#include "platform/ui/write_guard.h"

namespace bex::ui {
void setHint(QWidget& widget, const char* hint) {
  widget.setToolTip(u(hint));
  widget.setStatusTip(u(hint));
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(u(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  // hint is dereferenced, so it must not be null; an empty one leaves both tips unset.
  if (*hint) setHint(*b, hint);
  return b;
}

QToolButton* toolButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(u(caption));
  if (*hint) setHint(*b, hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

bool isEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool leaves(QEvent* event) {
  // The type test comes first because the cast is valid only for focus events.
  return event->type() == QEvent::FocusOut && leavesForGood(static_cast<QFocusEvent*>(event)->reason());
}

DBNavigator* navigatorWith(QWidget* parent, const char* name, DataSource* source,
                           const std::vector<DBNavigator::Button>& buttons) {
  auto* n = new DBNavigator(parent);
  n->setObjectName(name);
  n->setDataSource(source);
  n->setVisibleButtons(buttons);
  return n;
}

DBNavigator* browseNavigator(QWidget* parent, const char* name, DataSource* source) {
  using B = DBNavigator::Button;
  return navigatorWith(parent, name, source, {B::First, B::Prior, B::Next, B::Last});
}

DBNavigator* editNavigator(QWidget* parent, const char* name, DataSource* source) {
  using B = DBNavigator::Button;
  return navigatorWith(parent, name, source, {B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh});
}

QLabel* nameLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // With the width hint ignored, a long name cannot widen the layout; the minimum below keeps room
  // for about 20 average characters.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 20);
  return label;
}

void showLookedUpName(QLabel& label, const std::function<std::optional<std::string>()>& lookup,
                      const QString& unknown) {
  try {
    const std::optional<std::string> name = lookup();
    label.setText(name ? QString::fromStdString(*name) : unknown);
  } catch (...) {
    label.setText(unknown);
    reportLater(&label, std::current_exception());
  }
}

namespace {
QScreen* screenOf(const QWidget& form) { return form.screen() ? form.screen() : QGuiApplication::primaryScreen(); }

// The form's size grown to what its layout asks for, within the screen's free area.
QSize shownAll(const QWidget& form, QSize size) {
  // Growing comes before bounding so that the screen wins: with 1920 x 1040 free, the result is at
  // most 1904 x 992, whatever the layout asks for.
  size = size.expandedTo(form.sizeHint());
  if (QScreen* screen = screenOf(form)) {
    // The frame and title bar take their part of the free area too.
    size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
  }
  return size;
}
}  // namespace

void designedSize(QWidget& form, int width, int height) {
  // At 120 dpi the scale is 1.25, so a 200 x 100 design becomes 250 x 125 before the layout is
  // considered.
  const double scale = form.logicalDpiX() / 96.0;
  form.resize(shownAll(form, QSize(static_cast<int>(width * scale), static_cast<int>(height * scale))));
}

void growToShowAll(QWidget& form) {
  if (form.isMaximized() || form.isFullScreen()) return;
  const QSize size = shownAll(form, form.size());
  if (size == form.size()) return;
  // Taken before the resize, which would shift the centre.
  const QPoint centre = form.frameGeometry().center();
  form.resize(size);
  QScreen* screen = screenOf(form);
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  QRect frame = form.frameGeometry();
  frame.moveCenter(centre);
  // Right and bottom are corrected before left and top, so a frame larger than the room still
  // keeps its top left corner, and with it the title bar, in sight.
  frame.moveRight(std::min(frame.right(), room.right()));
  frame.moveBottom(std::min(frame.bottom(), room.bottom()));
  frame.moveLeft(std::max(frame.left(), room.left()));
  frame.moveTop(std::max(frame.top(), room.top()));
  form.move(frame.topLeft());
}
void openCentred(QWidget& form) {
  growToShowAll(form);
  QScreen* screen = screenOf(form);
  if (!screen) return;
  QRect frame = form.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  form.move(frame.topLeft());
}
}  // namespace bex::ui
