/*
 * Places lines of text one below the other and hands each full page to the sink; finish must
 * follow the last line to send the page still open.
 */
#include "platform/report/text_pages.h"

#include <cmath>

namespace bex::report {
TextPages::TextPages(PageSink& sink, const TextPageSetup& setup) : m_sink(sink), m_setup(setup) {}

void TextPages::beginPage() {
  m_page = Page{};
  m_page.number = ++m_pageCount;
  m_page.width = tenths(m_setup.pageWidth);
  m_page.height = tenths(m_setup.pageHeight);
  m_open = true;
  m_lines = 0;
}

void TextPages::writeLine(const std::string& line) {
  const double bottom = m_setup.pageHeight - m_setup.margin;
  // With the default setup 59 lines fit: 59 times 4.5 is 265.5 of the 267 mm between the margins.
  // The small tolerance absorbs rounding.
  if (m_open && m_setup.margin + (m_lines + 1) * m_setup.lineHeight > bottom + 1e-9) {
    // Closed before the page is moved out, so finish does not send it again if addPage throws.
    m_open = false;
    m_sink.addPage(std::move(m_page));
  }
  if (!m_open) beginPage();
  const double top = m_setup.margin + m_lines * m_setup.lineHeight;
  TextItem item;
  item.rect = {tenths(m_setup.margin), tenths(top), tenths(m_setup.pageWidth - 2 * m_setup.margin),
               tenths(m_setup.lineHeight)};
  item.size = static_cast<int>(std::lround(m_setup.fontSize * 10));
  item.fixedPitch = true;
  item.text = line;
  m_page.texts.push_back(std::move(item));
  ++m_lines;
}

void TextPages::finish() {
  if (!m_open && m_pageCount == 0) beginPage();
  if (m_open) {
    m_open = false;
    m_sink.addPage(std::move(m_page));
  }
}
}  // namespace bex::report
