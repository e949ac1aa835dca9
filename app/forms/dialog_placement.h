#pragma once
// Sizing and placing the small dialogs: their designed size is at 96 pixels
// per inch and is scaled to the screen's resolution, and they open centred
// on the screen.
#include <QWidget>

namespace bex::app {
// Resizes the form to its designed size scaled to the screen.
void scaleDesignedSize(QWidget& form, int width, int height);
// Moves the form to the centre of its screen.
void centreOnScreen(QWidget& form);
}  // namespace bex::app
