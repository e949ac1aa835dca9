/*
 * Converts millimetres to the whole tenths that page items use, appends texts after cutting off
 * what cannot show, and writes pages as text. The layouter sends its lengths through tenths() and
 * its texts through addText(), so an overlong text is cut before a page stores it.
 */
#include "platform/report/display_list.h"

#include <algorithm>
#include <cmath>

#include "platform/base/utf8.h"

namespace bex::report {
// Halves round away from zero: 0.25 mm gives 3, 12.34 mm gives 123.
int tenths(double mm) { return static_cast<int>(std::lround(mm * 10.0)); }

namespace {
// No glyph of a text font is narrower than a tenth of its size; the margin
// covers the padding the painter leaves.
constexpr double kNarrowestGlyph = 0.1;
constexpr std::size_t kMarginCharacters = 16;

}  // namespace

void addText(Page& page, TextItem item) {
  const double width = item.clip ? item.rect.w : page.width;            // tenths of a millimetre
  const double size = std::max(1, item.size) / 10.0 * 254.0 / 72.0;   // the font's size in the same unit
  // At 9 pt the narrowest glyph takes 3.175 tenths of a millimetre, so a box 200 wide gives 62 +
  // 16 = 78 characters.
  const auto fits = static_cast<std::size_t>(std::max(0.0, width) / (size * kNarrowestGlyph)) + kMarginCharacters;
  // UTF-8 never has fewer bytes than characters, so a short text passes without being counted.
  if (item.text.size() > fits) {
    const std::size_t characters = characterCount(item.text);
    if (characters > fits) {
      // With 500 characters and room for 78, right alignment skips 422 and centre 211.
      const std::size_t skip = item.align == Align::Left ? 0
                               : item.align == Align::Right ? characters - fits
                                                            : (characters - fits) / 2;
      // The cut is counted in characters but made at byte offsets, so it does not split a
      // multi-byte character.
      const std::size_t from = characterOffset(item.text, skip);
      const std::size_t to = characterOffset(item.text, skip + fits);
      item.text = item.text.substr(from, to - from);
    }
  }
  page.texts.push_back(std::move(item));
}

namespace {
// 95 gives "9.5pt", 90 gives "9pt".
std::string pt(int tenthsOfPoint) {
  std::string s = std::to_string(tenthsOfPoint / 10);
  if (tenthsOfPoint % 10 != 0) s += "." + std::to_string(tenthsOfPoint % 10);
  return s + "pt";
}

char alignChar(Align a) { return a == Align::Left ? 'L' : a == Align::Center ? 'C' : 'R'; }
}  // namespace

// Items come out by kind (boxes, lines, texts), within a kind in the order they were added. Quotes
// and line breaks in a text are not escaped, and clip is not shown.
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
