#pragma once
// Lays a project out into pages, one call per engine step: a page with the page
// objects, a field line, the end. Row heights are fixed and texts are clipped
// to their boxes, so whether a row fits is arithmetic and needs no fonts.
//
// The trap: a row taller than the whole table area would never fit. On a page
// that has no field line yet a row is therefore always printed, cut at the
// table's bottom, and somethingCut() reports it; the same holds for a footer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/definitions.h"
#include "platform/report/display_list.h"
#include "platform/report/project.h"
#include "platform/report/template_text.h"

namespace bex::report {
class Layouter {
 public:
  // decimalSeparator is the one sums are printed with.
  Layouter(const Project& project, PageSink& sink, char decimalSeparator);

  // The current page, if any, goes to the sink; a new one begins with the page
  // objects filled from the variables.
  void printPage(const Definitions& variables);
  // One field line: 0 when printed, kPageFull when it did not fit (nothing
  // printed; print a page and send the line again). Begins a page when none is open.
  int printRow(const Definitions& variables, const Definitions& fields);
  // The footer (on a new page when it does not fit) and the last page to the sink.
  void finish(const Definitions& variables);

  int pageCount() const { return m_pageCount; }
  bool somethingCut() const { return m_cut; }
  // Names that page objects, heads, conditions and footer read (compareName form),
  // and names that cells read.
  static std::vector<std::string> variableNames(const Project& project);
  static std::vector<std::string> fieldNames(const Project& project);

 private:
  struct CompiledText {
    const TextObject* object;
    TemplateText text;
  };
  void beginPage(const Definitions& variables);
  void endPage();
  bool conditionHolds(const Condition& c, const Definitions& variables) const;
  std::string fillVariables(const TemplateText& t, const Definitions& variables) const;
  int fontOf(double size) const;
  std::string sumText(std::int64_t cents) const;

  const Project& m_project;
  PageSink& m_sink;
  char m_decimalSeparator;
  std::vector<CompiledText> m_texts;
  std::vector<TemplateText> m_heads;
  std::vector<TemplateText> m_cells;
  TemplateText m_footer;
  std::vector<std::int64_t> m_sums;  // cents per column
  std::vector<int> m_columnX;        // tenths
  std::vector<int> m_columnW;
  std::size_t m_rowsPerPage = 0;
  std::optional<Page> m_page;
  int m_pageCount = 0;
  int m_rowsOnPage = 0;
  bool m_cut = false;
  std::string m_pageNumberText;
};

// A cell's text as a number of cents ("1.234" and "1,5" read either separator;
// a text that is no number gives nothing).
std::optional<std::int64_t> centsOfText(const std::string& text);
}  // namespace bex::report
