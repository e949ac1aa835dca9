#pragma once
// The pages a print produces, ready to paint: every length in tenths of a
// millimetre from the paper's top left, texts already filled. Painting needs
// nothing else, and a text dump of it is what the tests compare.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/project.h"

namespace bex::report {
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct TextItem {
  Rect rect;
  int size = 100;  // tenths of a point
  bool bold = false;
  Align align = Align::Left;
  bool clip = true;  // nothing is painted outside rect
  std::string text;
  bool fixedPitch = false;  // a typewriter font, for lines laid out with blanks
};

struct LineItem {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int width = 2;  // tenths of a millimetre
};

struct BoxItem {
  Rect rect;
  int width = 2;
};

struct Page {
  int number = 1;
  int width = 2100;
  int height = 2970;
  std::vector<TextItem> texts;
  std::vector<LineItem> lines;
  std::vector<BoxItem> boxes;
};

// Millimetres to tenths, rounded.
int tenths(double mm);

// Adds the text item, its text cut to what one line of its box can show
// (unclipped: of the page's width), keeping the side its alignment shows. So a
// cell of thousands of characters costs no more to hold and paint than a full one.
void addText(Page& page, TextItem item);

// One line per page and item:
//   PAGE 1 2100x2970
//   TEXT 150,100 1200x70 13pt B L "Buchungsjournal"
//   LINE 150,200 1950,200 w3
//   BOX 150,240 1800x2580 w2
std::string dumpPage(const Page& page);
std::string dumpPages(const std::vector<Page>& pages);

// Where finished pages go. A printer or PDF target paints and drops each; a
// preview keeps them. Failures throw ReportError(kErrNotWritable).
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void addPage(Page page) = 0;
  // The job ended well: the output is complete (a file gets its final name).
  virtual void finish() {}
  // The job was cancelled or failed: nothing half-written is left. Never throws.
  virtual void abort() noexcept {}
};

// Keeps every page (the preview, tests).
class KeepingSink : public PageSink {
 public:
  void addPage(Page page) override { pages.push_back(std::move(page)); }
  std::vector<Page> pages;
};
}  // namespace bex::report
