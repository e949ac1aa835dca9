/*
 * Turns finished pages into plain text and rounds millimetres to the tenths used in it. Within a
 * page the items come out grouped by kind, boxes first, then lines, then texts, each group in its
 * stored order.
 */
#include "platform/report/display_list.h"

#include <cmath>

namespace bex::report {
// Rounds to the nearest tenth instead of cutting off: 10.26 mm gives 103, not 102.
int tenths(double mm) { return static_cast<int>(std::lround(mm * 10.0)); }

namespace {
// Drops a zero decimal: 130 gives 13pt, 135 gives 13.5pt.
std::string pt(int tenthsOfPoint) {
  std::string s = std::to_string(tenthsOfPoint / 10);
  if (tenthsOfPoint % 10 != 0) s += "." + std::to_string(tenthsOfPoint % 10);
  return s + "pt";
}

char alignChar(Align a) { return a == Align::Left ? 'L' : a == Align::Center ? 'C' : 'R'; }
}  // namespace

std::string dumpPage(const Page& page) {
  std::string out = "PAGE " + std::to_string(page.number) + " " + std::to_string(page.width) + "x" +
                    std::to_string(page.height) + "\n";
  for (const BoxItem& b : page.boxes) {
    out += "BOX " + std::to_string(b.rect.x) + "," + std::to_string(b.rect.y) + " " + std::to_string(b.rect.w) +
           "x" + std::to_string(b.rect.h) + " w" + std::to_string(b.width) + "\n";
  }
  for (const LineItem& l : page.lines) {
    out += "LINE " + std::to_string(l.x1) + "," + std::to_string(l.y1) + " " + std::to_string(l.x2) + "," +
           std::to_string(l.y2) + " w" + std::to_string(l.width) + "\n";
  }
  // clip is left out of the dump, so a change to it alone does not show in a comparison.
  for (const TextItem& t : page.texts) {
    out += "TEXT " + std::to_string(t.rect.x) + "," + std::to_string(t.rect.y) + " " + std::to_string(t.rect.w) +
           "x" + std::to_string(t.rect.h) + " " + pt(t.size) + (t.bold ? " B " : " ") + (t.fixedPitch ? "M " : "") +
           alignChar(t.align) +
           " \"" + t.text + "\"\n";
  }
  return out;
}

std::string dumpPages(const std::vector<Page>& pages) {
  std::string out;
  for (const Page& p : pages) out += dumpPage(p);
  return out;
}
}  // namespace bex::report
