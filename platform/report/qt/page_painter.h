#pragma once
// Paints a page of the display list with QPainter on any device: printer, PDF
// writer, image. Tenths of a millimetre become device pixels by the device's
// resolution, so the same page comes out the same size everywhere.
#include <QPainter>

#include "platform/report/display_list.h"

namespace bex::report {
// offsetX/offsetY in millimetres move everything (the printer's register).
void paintPage(QPainter& painter, const Page& page, double offsetX = 0, double offsetY = 0);
// The page as an image at dpi dots per inch (designer preview, tests).
QImage renderPage(const Page& page, int dpi);
}  // namespace bex::report
