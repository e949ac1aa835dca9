/*
 * Forwards both calls unchanged to the form kit, with no rules of its own.
 */
#include "app/forms/dialog_placement.h"

#include "platform/ui/form_kit.h"

namespace bex::app {
void scaleDesignedSize(QWidget& form, int width, int height) { ui::designedSize(form, width, height); }

void centreOnScreen(QWidget& form) { ui::openCentred(form); }
}  // namespace bex::app
