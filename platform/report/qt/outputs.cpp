/*
 * Turns the pages of a print job into a PDF, a text dump or a printer job, behind the common
 * PageSink interface. A job calls addPage() per page and then finish(), or abort() to drop it. The
 * file sinks write to a ".part" file, which commit() renames at the end. The destructors call
 * abort(), so a sink destroyed in mid-job, for instance by an exception, is wound up as well;
 * m_done keeps a completed job from being aborted afterwards.
 */
#include "platform/report/qt/outputs.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/report/qt/page_painter.h"
#include "platform/report/report_error.h"

namespace bex::report {
namespace {
namespace fs = std::filesystem;

// Takes the subject of the sentence with its article, such as "Die Datei x.pdf" or "Der
// Druckauftrag".
[[noreturn]] void notWritable(const std::string& what) {
  throw ReportError(kErrNotWritable, what + " kann nicht geschrieben werden.");
}

// Uses the error_code form of rename so that the temporary file can be removed before the failure
// is reported as a ReportError.
void commit(const std::string& temp, const std::string& path) {
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    notWritable("Die Datei " + path);
  }
}

class PdfOutput : public PageSink {
 public:
  PdfOutput(const std::string& path, double w, double h, double ox, double oy)
      : m_path(path), m_temp(path + ".part"), m_ox(ox), m_oy(oy),
        m_writer(QString::fromStdString(m_temp)) {
    m_writer.setResolution(600);
    // With zero margins the origin is the corner of the paper, from which the page coordinates are
    // measured.
    m_writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    m_writer.setCreator("Bex-Vodi");
  }
  ~PdfOutput() override { abort(); }

  // The painter is started with the first page. begin() opens that page itself, so newPage() is
  // needed from the second one on.
  void addPage(Page page) override {
    if (!m_painter.isActive()) {
      if (!m_painter.begin(&m_writer)) notWritable("Die Datei " + m_path);
    } else if (!m_writer.newPage()) {
      notWritable("Die Datei " + m_path);
    }
    paintPage(m_painter, page, m_ox, m_oy);
  }
  void finish() override {
    // A job without pages gives no PDF. m_done stays false here, so abort() still runs from the
    // destructor.
    if (!m_painter.isActive()) return;
    if (!m_painter.end()) notWritable("Die Datei " + m_path);
    // Set between the two steps on purpose: if end() fails, abort() still has to remove the file,
    // while a failing commit() removes it itself.
    m_done = true;
    commit(m_temp, m_path);
  }
  // Can be called repeatedly, since m_done lets the first call through alone. The painter is ended
  // before the file under it is removed.
  void abort() noexcept override {
    if (m_done) return;
    m_done = true;
    if (m_painter.isActive()) m_painter.end();
    std::error_code ec;
    fs::remove(m_temp, ec);
  }

 private:
  std::string m_path;
  // Must stay declared before m_writer, which is constructed from it; members are initialised in
  // order of declaration.
  std::string m_temp;
  double m_ox, m_oy;
  QPdfWriter m_writer;
  // Declared after the writer and so destroyed before it, as a painter must not outlive its
  // device.
  QPainter m_painter;
  bool m_done = false;
};

class DumpOutput : public PageSink {
 public:
  // Opens the file at once, so a path that cannot be written is reported before the first page.
  explicit DumpOutput(const std::string& path) : m_path(path), m_temp(path + ".part"), m_out(m_temp) {
    if (!m_out) notWritable("Die Datei " + m_path);
  }
  ~DumpOutput() override { abort(); }
  void addPage(Page page) override {
    m_out << dumpPage(page);
    if (!m_out) notWritable("Die Datei " + m_path);
  }
  void finish() override {
    // Closing writes out what is still buffered, and a failure shows in the stream state tested
    // below.
    m_out.close();
    m_done = true;
    if (!m_out) notWritable("Die Datei " + m_path);
    commit(m_temp, m_path);
  }
  void abort() noexcept override {
    if (m_done) return;
    m_done = true;
    m_out.close();
    std::error_code ec;
    fs::remove(m_temp, ec);
  }

 private:
  std::string m_path;
  std::string m_temp;
  std::ofstream m_out;
  bool m_done = false;
};

// Knows the same names as the paper list of PrinterSetupDialog. "A4" and anything unknown end at
// the last line, so "B5" prints as A4.
QPageSize paperOf(const std::string& name) {
  if (name == "A5") return QPageSize(QPageSize::A5);
  if (name == "A3") return QPageSize(QPageSize::A3);
  if (name == "Letter") return QPageSize(QPageSize::Letter);
  if (name == "Legal") return QPageSize(QPageSize::Legal);
  return QPageSize(QPageSize::A4);
}

class PrinterOutput : public PageSink {
 public:
  explicit PrinterOutput(const PrinterSettings& s) : m_printer(QPrinter::HighResolution), m_settings(s) {
    // An empty name leaves QPrinter on the system's default printer.
    if (!s.name.empty()) m_printer.setPrinterName(QString::fromStdString(s.name));
    // Puts the origin at the paper's corner instead of the printable area, so the offsets count
    // from the edge of the sheet.
    m_printer.setFullPage(true);
    m_printer.setCopyCount(s.copies);
    m_printer.setPageSize(paperOf(s.paper));
    m_printer.setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer.setDocName("Bex-Vodi");
  }
  ~PrinterOutput() override { abort(); }
  void addPage(Page page) override {
    if (!m_painter.isActive()) {
      if (!m_printer.isValid() || !m_painter.begin(&m_printer)) notWritable("Der Druckauftrag");
    } else if (!m_printer.newPage()) {
      notWritable("Der Druckauftrag");
    }
    paintPage(m_painter, page, m_settings.offsetX, m_settings.offsetY);
  }
  void finish() override {
    m_done = true;
    if (m_painter.isActive() && !m_painter.end()) notWritable("Der Druckauftrag");
  }
  void abort() noexcept override {
    if (m_done) return;
    m_done = true;
    if (m_painter.isActive()) {
      // The job is aborted before the painter ends, because a normal end would hand it over for
      // printing.
      m_printer.abort();
      m_painter.end();
    }
  }

 private:
  QPrinter m_printer;
  PrinterSettings m_settings;
  QPainter m_painter;
  bool m_done = false;
};

class BothOutputs : public PageSink {
 public:
  BothOutputs(std::unique_ptr<PageSink> a, std::unique_ptr<PageSink> b) : m_a(std::move(a)), m_b(std::move(b)) {}
  void addPage(Page page) override {
    // The first sink gets a copy, the second the page itself; swapping the move to the first call
    // would leave the second an emptied page.
    m_a->addPage(page);
    m_b->addPage(std::move(page));
  }
  void finish() override {
    // The order counts: if the first sink throws, the second is not finished and is left to its
    // own destructor.
    m_a->finish();
    m_b->finish();
  }
  void abort() noexcept override {
    m_a->abort();
    m_b->abort();
  }

 private:
  std::unique_ptr<PageSink> m_a, m_b;
};
}  // namespace

std::optional<std::string> printToDirectory() {
  const char* dir = std::getenv("BEX_VODI_PRINT_TO");
  if (!dir || !*dir) return std::nullopt;
  return std::string(dir);
}

std::string nextPrintToBase(const std::string& dir, const std::string& projectFile) {
  const std::string stem = fs::path(projectFile).stem().string();
  for (int n = 1;; ++n) {
    const std::string base = (fs::path(dir) / (stem + "-" + std::to_string(n))).string();
    std::error_code ec;
    // A ".pdf.part" also occupies its number, so a job still being written keeps it. With
    // liste-1.pdf and liste-2.pdf.part present, the result ends in "liste-3".
    if (!fs::exists(base + ".pdf", ec) && !fs::exists(base + ".pdf.part", ec)) return base;
  }
}

std::unique_ptr<PageSink> openPdfOutput(const std::string& path, double w, double h, double ox, double oy) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  // Checked here because PdfOutput would notice a missing folder no earlier than its first page.
  // An empty parent means the current folder and passes.
  if (!parent.empty() && !fs::is_directory(parent, ec)) notWritable("Die Datei " + path);
  return std::make_unique<PdfOutput>(path, w, h, ox, oy);
}

std::unique_ptr<PageSink> openDumpOutput(const std::string& path) { return std::make_unique<DumpOutput>(path); }

std::unique_ptr<PageSink> openPrinterOutput(const PrinterSettings& settings) {
  return std::make_unique<PrinterOutput>(settings);
}

std::unique_ptr<PageSink> bothOutputs(std::unique_ptr<PageSink> a, std::unique_ptr<PageSink> b) {
  return std::make_unique<BothOutputs>(std::move(a), std::move(b));
}
}  // namespace bex::report
