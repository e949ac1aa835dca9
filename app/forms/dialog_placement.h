#pragma once
// Sizing and placing the small dialogs: their designed size is at 96 pixels
// per inch and is scaled to the screen's resolution, and they open centred
// on the screen.
#include <QWidget>

namespace bex::app {
// The kit's designedSize, for the forms not yet moved onto the kit.
void scaleDesignedSize(QWidget& form, int width, int height);
// Moves the form to the centre of its screen.
void centreOnScreen(QWidget& form);
}  // namespace bex::app
