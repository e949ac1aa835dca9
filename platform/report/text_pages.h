#pragma once
// Lines of text printed as they are written, the way a printer used as a text
// file prints them: each line one printed line in a typewriter font, a new page
// when the next line would pass the page's bottom.
#include <string>

#include "platform/report/display_list.h"

namespace bex::report {
struct TextPageSetup {
  double pageWidth = 210;   // mm
  double pageHeight = 297;
  double margin = 15;       // on every side
  double fontSize = 10;     // points
  double lineHeight = 4.5;  // mm
};

class TextPages {
 public:
  TextPages(PageSink& sink, const TextPageSetup& setup = {});
  // Throws ReportError(kErrNotWritable) when the sink fails.
  void writeLine(const std::string& line);
  // The last page to the sink (a job that wrote nothing sends one empty page).
  void finish();
  int pageCount() const { return m_pageCount; }

 private:
  void beginPage();

  PageSink& m_sink;
  TextPageSetup m_setup;
  Page m_page;
  bool m_open = false;
  int m_pageCount = 0;
  int m_lines = 0;
};
}  // namespace bex::report
