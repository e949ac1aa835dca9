#include "app/forms/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/form_kit.h"

namespace bex::app {
void scaleDesignedSize(QWidget& form, int width, int height) { ui::designedSize(form, width, height); }

void centreOnScreen(QWidget& form) {
  QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = form.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  form.move(frame.topLeft());
}
}  // namespace bex::app
