/*
 * Builds one page at a time in m_page and hands it to the sink when the next page begins or the
 * job finishes. The constructor compiles the project's texts once; beginPage() fills the page
 * objects and table head, printRow() adds cells below them, and finish() adds the footer with the
 * sums. m_rowsOnPage gives the next row's position and restarts with each page, while m_sums runs
 * through the whole job. A refused row changes neither, so the caller can print a page and send it
 * again.
 */
#include "platform/report/layouter.h"

#include <cmath>

#include "platform/report/report_error.h"

namespace bex::report {
namespace {
// Positions are sums of doubles, so a row ending exactly at the table's bottom may come out a hair
// below it; this slack still lets it fit.
constexpr double kEpsilon = 1e-9;

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }
}  // namespace

// Accepts blanks around the number, one sign and one separator, with digits on at least one side
// of it: ",5" is 50 cents and "5," is 500.
std::optional<std::int64_t> centsOfText(const std::string& text) {
  // Read as decimal digits, not through a double: 2.975 is 297.4999... in binary.
  std::size_t i = text.find_first_not_of(" \t");
  const std::size_t end = text.find_last_not_of(" \t");
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  // After a lone sign i lies past end; the loops below then read nothing and the digit count
  // rejects the text.
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  std::int64_t units = 0;
  int intDigits = 0;
  while (i <= end && text[i] >= '0' && text[i] <= '9') {
    // Thirteen digits, leading zeros included, keep units * 100 far inside 64 bits.
    if (++intDigits > 13) return std::nullopt;
    units = units * 10 + (text[i++] - '0');
  }
  int fracDigits = 0;
  int third = 0;
  std::int64_t frac = 0;
  if (i <= end && (text[i] == ',' || text[i] == '.')) {
    ++i;
    while (i <= end && text[i] >= '0' && text[i] <= '9') {
      // Only the third decimal decides the rounding; later digits are checked but ignored.
      if (fracDigits < 2) frac = frac * 10 + (text[i] - '0');
      else if (fracDigits == 2) third = text[i] - '0';
      ++fracDigits;
      ++i;
    }
  }
  // "1.234,56" stops at the comma with text left over and so is no number.
  if (i != end + 1 || intDigits + fracDigits == 0) return std::nullopt;
  // "10,5" has read 5 so far, which means 50 cents.
  if (fracDigits == 1) frac *= 10;
  // Rounding comes before the sign, so "2.975" gives 298 and "-2.975" gives -298.
  std::int64_t cents = units * 100 + frac + (third >= 5 ? 1 : 0);
  return negative ? -cents : cents;
}

// Keeps references to project and sink, and m_texts points into project.objects, so both must
// outlive the layouter and the objects must not move.
Layouter::Layouter(const Project& project, PageSink& sink, char decimalSeparator)
    : m_project(project), m_sink(sink), m_decimalSeparator(decimalSeparator) {
  for (const PageObject& o : project.objects) {
    if (o.kind == PageObject::Kind::Text) m_texts.push_back({&o.text, TemplateText(o.text.text)});
  }
  if (project.table) {
    for (const Column& c : project.table->columns) {
      m_heads.emplace_back(c.head);
      m_cells.emplace_back(c.cell);
    }
    m_sums.assign(project.table->columns.size(), 0);
    // Each column start is rounded from the exact running position, so rounding errors do not add
    // up: three columns of 10.04 mm from 0 start at 0, 100 and 201, not 200.
    double x = project.table->x;
    for (const Column& c : project.table->columns) {
      m_columnX.push_back(tenths(x));
      m_columnW.push_back(tenths(c.width));
      x += c.width;
    }
    const double body = project.table->h - std::min(project.table->headHeight, project.table->h);
    // An estimate used only to reserve room in beginPage(); whether a row fits is decided in
    // printRow().
    m_rowsPerPage = static_cast<std::size_t>(std::max(0.0, body / project.table->rowHeight)) + 1;
    if (project.table->footer) m_footer = TemplateText(project.table->footer->text);
  }
}

// A size of zero or less means the project's font size; 9 pt gives 90.
int Layouter::fontOf(double size) const {
  return static_cast<int>(std::lround((size > 0 ? size : m_project.fontSize) * 10.0));
}

std::string Layouter::fillVariables(const TemplateText& t, const Definitions& variables) const {
  std::string out;
  t.fill(variables, m_pageNumberText, out);
  return out;
}

// An undefined name reads as empty, so it satisfies <> "1" and fails the not-blank test. Names
// ignore case, but values are compared exactly, blanks included.
bool Layouter::conditionHolds(const Condition& c, const Definitions& variables) const {
  const std::string name = compareName(c.name);
  const std::string* v = name == kPageName ? &m_pageNumberText : variables.findCompared(name);
  const std::string value = v ? *v : std::string();
  switch (c.op) {
    case Condition::Op::NotBlank: return !blank(value);
    case Condition::Op::Equal: return value == c.value;
    case Condition::Op::NotEqual: return value != c.value;
  }
  return false;
}

void Layouter::beginPage(const Definitions& variables) {
  // The number must be set before any text or condition below is evaluated, since both can read
  // it.
  ++m_pageCount;
  m_pageNumberText = std::to_string(m_pageCount);
  m_rowsOnPage = 0;
  Page page;
  page.number = m_pageCount;
  page.width = tenths(m_project.pageWidth);
  page.height = tenths(m_project.pageHeight);
  for (const PageObject& o : m_project.objects) {
    if (o.kind == PageObject::Kind::Line) {
      // A very thin line, such as 0.04 mm, would round to width 0; it gets at least one tenth.
      page.lines.push_back({tenths(o.line.x1), tenths(o.line.y1), tenths(o.line.x2), tenths(o.line.y2),
                            std::max(1, tenths(o.line.width))});
    } else if (o.kind == PageObject::Kind::Box) {
      page.boxes.push_back({{tenths(o.box.x), tenths(o.box.y), tenths(o.box.w), tenths(o.box.h)},
                            std::max(1, tenths(o.box.width))});
    }
  }
  for (const CompiledText& t : m_texts) {
    const TextObject& o = *t.object;
    if (o.condition && !conditionHolds(*o.condition, variables)) continue;
    addText(page, TextItem{{tenths(o.x), tenths(o.y), tenths(o.w), tenths(o.h)}, fontOf(o.size), o.bold, o.align,
                          true, fillVariables(t.text, variables)});
  }
  if (m_project.table && m_project.table->headHeight > 0) {
    const Table& tb = *m_project.table;
    double x = tb.x;
    // A head taller than the table is held to the table's height, as in printRow() and finish(),
    // so that rows start right below it.
    const double h = std::min(tb.headHeight, tb.h);
    for (std::size_t i = 0; i < tb.columns.size(); ++i) {
      addText(page, TextItem{{tenths(x), tenths(tb.y), tenths(tb.columns[i].width), tenths(h)}, fontOf(tb.size), true,
                            tb.columns[i].align, true, fillVariables(m_heads[i], variables)});
      x += tb.columns[i].width;
    }
    page.lines.push_back({tenths(tb.x), tenths(tb.y + h), tenths(tb.x + tb.w), tenths(tb.y + h), 2});
  }
  // Room for the rows, one sum per column and the footer label, so that adding rows seldom moves
  // the texts already there.
  page.texts.reserve(page.texts.size() + m_rowsPerPage * m_cells.size() + m_cells.size() + 1);
  m_page = std::move(page);
}

void Layouter::endPage() {
  if (!m_page) return;
  Page page = std::move(*m_page);
  // A moved-from optional still holds a value. Resetting it marks the page as closed, and does so
  // before addPage(), so a throwing sink is not sent the same page again.
  m_page.reset();
  m_sink.addPage(std::move(page));
}

// On the first call no page is open, so endPage() does nothing.
void Layouter::printPage(const Definitions& variables) {
  endPage();
  beginPage(variables);
}

int Layouter::printRow(const Definitions& variables, const Definitions& fields) {
  if (!m_project.table) return kOk;
  if (!m_page) beginPage(variables);
  const Table& tb = *m_project.table;
  const double top = tb.y + std::min(tb.headHeight, tb.h) + m_rowsOnPage * tb.rowHeight;
  const double bottom = tb.y + tb.h;
  double height = tb.rowHeight;
  if (top + height > bottom + kEpsilon) {
    // Returning before any cell is filled or summed keeps a row that is sent twice from counting
    // twice.
    if (m_rowsOnPage > 0) return kPageFull;
    // A 30 mm row in a 20 mm table without a head is printed 20 mm high.
    height = std::max(0.0, bottom - top);
    m_cut = true;
  }
  const int font = fontOf(tb.size);
  const int y = tenths(top);
  const int h = tenths(height);
  std::string text;
  for (std::size_t i = 0; i < tb.columns.size(); ++i) {
    // Cells see the fields and the page number, not the variables.
    m_cells[i].fill(fields, m_pageNumberText, text);
    if (tb.columns[i].sum) {
      // The sum reads the full text, before addText() may shorten it. Text that is no number adds
      // nothing.
      if (std::optional<std::int64_t> c = centsOfText(text)) m_sums[i] += *c;
    }
    addText(*m_page, TextItem{{m_columnX[i], y, m_columnW[i], h}, font, false, tb.columns[i].align, true, text});
  }
  ++m_rowsOnPage;
  return kOk;
}

std::string Layouter::sumText(std::int64_t cents) const {
  const bool negative = cents < 0;
  // Negating as unsigned is defined even for the smallest 64-bit value. The sign is added at the
  // end because -5 cents has 0 whole units and must read "-0,05".
  const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  const std::uint64_t frac = a % 100;
  std::string s = std::to_string(a / 100) + m_decimalSeparator + (frac < 10 ? "0" : "") + std::to_string(frac);
  return negative ? "-" + s : s;
}

// Call it once, after the last row: with a footer, a second call would open and send another page.
// The sink's own finish() is left to the caller.
void Layouter::finish(const Definitions& variables) {
  // A job ended before its first page (options not confirmed) prints nothing.
  if (m_pageCount == 0) return;
  if (m_project.table && m_project.table->footer) {
    if (!m_page) beginPage(variables);
    const Table& tb = *m_project.table;
    const Footer& f = *tb.footer;
    const double headBottom = tb.y + std::min(tb.headHeight, tb.h);
    const double bottom = tb.y + tb.h;
    double top = headBottom + m_rowsOnPage * tb.rowHeight;
    // On a page without rows a new page would give no more room, so the footer stays and is cut
    // below.
    if (top + f.height > bottom + kEpsilon && m_rowsOnPage > 0) {
      printPage(variables);
      top = headBottom;
    }
    double height = f.height;
    if (top + height > bottom + kEpsilon) {
      height = std::max(0.0, bottom - top);
      m_cut = true;
    }
    const int font = fontOf(tb.size);
    m_page->lines.push_back({tenths(tb.x), tenths(top), tenths(tb.x + tb.w), tenths(top), 2});
    double labelWidth = 0;
    // The label spans the columns before the first summed one, or all of them when none is summed.
    // If the first column is summed there is no room and the label is left out.
    for (const Column& c : tb.columns) {
      if (c.sum) break;
      labelWidth += c.width;
    }
    if (labelWidth > 0)
      addText(*m_page, TextItem{{tenths(tb.x), tenths(top), tenths(labelWidth), tenths(height)}, font, f.bold,
                               Align::Left, true, fillVariables(m_footer, variables)});
    double x = tb.x;
    for (std::size_t i = 0; i < tb.columns.size(); ++i) {
      if (tb.columns[i].sum)
        addText(*m_page, TextItem{{tenths(x), tenths(top), tenths(tb.columns[i].width), tenths(height)}, font, f.bold,
                                 tb.columns[i].align, true, sumText(m_sums[i])});
      x += tb.columns[i].width;
    }
  }
  endPage();
}

namespace {
void addNames(const std::string& text, std::vector<std::string>& out) {
  const TemplateText t(text);
  out.insert(out.end(), t.names().begin(), t.names().end());
}
}  // namespace

// Names used in several places are listed several times. Cell names are left to fieldNames(),
// because cells are filled from the fields.
std::vector<std::string> Layouter::variableNames(const Project& project) {
  std::vector<std::string> out;
  for (const PageObject& o : project.objects) {
    if (o.kind != PageObject::Kind::Text) continue;
    addNames(o.text.text, out);
    if (o.text.condition) out.push_back(compareName(o.text.condition->name));
  }
  if (project.table) {
    for (const Column& c : project.table->columns) addNames(c.head, out);
    if (project.table->footer) addNames(project.table->footer->text, out);
  }
  return out;
}

std::vector<std::string> Layouter::fieldNames(const Project& project) {
  std::vector<std::string> out;
  if (project.table) {
    for (const Column& c : project.table->columns) addNames(c.cell, out);
  }
  return out;
}
}  // namespace bex::report
