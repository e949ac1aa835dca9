/*
 * Scales a designed size separately for each axis and centres a form on the usable part of its
 * screen.
 */
#include "app/forms/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/numbers.h"

namespace bex::app {
void scaleDesignedSize(QWidget& form, int width, int height) {
  form.resize(ScaleToScreen(static_cast<std::int16_t>(width), form.logicalDpiX()),
              ScaleToScreen(static_cast<std::int16_t>(height), form.logicalDpiY()));
}

void centreOnScreen(QWidget& form) {
  QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame includes title bar and borders, and move() places that same outer corner.
  QRect frame = form.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  form.move(frame.topLeft());
}
}  // namespace bex::app
