#pragma once
// Sizing and placing dialogs by the form kit's rules, under the names the
// posting forms still call.
#include <QWidget>

namespace bex::app {
// The kit's designedSize, for the forms not yet moved onto the kit.
void scaleDesignedSize(QWidget& form, int width, int height);
// The kit's openCentred, for the forms not yet moved onto the kit.
void centreOnScreen(QWidget& form);
}  // namespace bex::app
