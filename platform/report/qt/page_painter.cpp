/*
 * Draws the boxes, lines and texts of a page on any paint device, scaling tenths of a millimetre
 * by the device's resolution. renderPage() prepares an image of matching size and resolution and
 * hands it to paintPage(). Texts are drawn last and so lie on top.
 */
#include "platform/report/qt/page_painter.h"

#include <QImage>

namespace bex::report {
namespace {
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr const char* kFixedFontFamily = "DejaVu Sans Mono";
}

void paintPage(QPainter& painter, const Page& page, double offsetX, double offsetY) {
  QPaintDevice* device = painter.device();
  const double dx = device->logicalDpiX() / 254.0;  // pixels per tenth of a millimetre
  const double dy = device->logicalDpiY() / 254.0;
  // Millimetres become tenths, the unit of the page. The offset moves positions but not widths and
  // heights.
  const double ox = offsetX * 10.0;
  const double oy = offsetY * 10.0;
  auto rectOf = [&](const Rect& r) {
    return QRectF((r.x + ox) * dx, (r.y + oy) * dy, r.w * dx, r.h * dy);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setBrush(Qt::NoBrush);
  for (const BoxItem& b : page.boxes) {
    painter.setPen(QPen(Qt::black, b.width * dx));
    painter.drawRect(rectOf(b.rect));
  }
  for (const LineItem& l : page.lines) {
    painter.setPen(QPen(Qt::black, l.width * dx));
    painter.drawLine(QPointF((l.x1 + ox) * dx, (l.y1 + oy) * dy), QPointF((l.x2 + ox) * dx, (l.y2 + oy) * dy));
  }
  painter.setPen(Qt::black);
  QFont font(kFontFamily);
  QFont fixed(kFixedFontFamily);
  fixed.setStyleHint(QFont::TypeWriter);
  for (const TextItem& t : page.texts) {
    if (t.text.empty()) continue;
    // Pixel size from the device's resolution, not the screen's.
    QFont& f = t.fixedPitch ? fixed : font;
    // The size is in tenths of a point: 100 at 600 dpi is 10 / 72 * 600 = 83.3, so 83 pixels. The
    // minimum of 1 is needed because Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, static_cast<int>(t.size / 10.0 / 72.0 * device->logicalDpiY() + 0.5)));
    f.setBold(t.bold);
    painter.setFont(f);
    // A little air inside the box, so that neighbouring cells never touch.
    const double pad = std::min(8.0, t.rect.w / 4.0) * dx;
    const QRectF box = rectOf(t.rect);
    // The air is 8 tenths per side, or a quarter of the width in boxes under 32 tenths, so at
    // least half stays for the text. Centred text needs none.
    const QRectF r = t.align == Align::Center ? box : box.adjusted(pad, 0, -pad, 0);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= t.align == Align::Left ? Qt::AlignLeft : t.align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    if (t.clip) {
      painter.save();
      // Clips to the full box, not to the padded one. The inner save and restore keep this clip
      // from affecting the next text.
      painter.setClipRect(box, Qt::IntersectClip);
      painter.drawText(r, flags, QString::fromStdString(t.text));
      painter.restore();
    } else {
      painter.drawText(r, flags | Qt::TextDontClip, QString::fromStdString(t.text));
    }
  }
  painter.restore();
}

QImage renderPage(const Page& page, int dpi) {
  const int w = static_cast<int>(page.width / 254.0 * dpi + 0.5);
  const int h = static_cast<int>(page.height / 254.0 * dpi + 0.5);
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  // paintPage() takes its scale from the image's resolution, so this must be set before painting:
  // 50 dpi gives 1969 dots per metre.
  const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, page);
  return image;
}
}  // namespace bex::report
