/*
 * Prints plain text lines with a QPainter, breaking long lines and pages itself. writeLine() cuts
 * a line into pieces that fit and place() puts each piece on the page, so the vertical position
 * and a pending page break live on between calls. A job closes once, through end() or abort(), and
 * the hooks finished(), aborting() and dropped() let OwnedPrinterText settle the printer job or
 * the temporary PDF file. choosePrinterText() picks the device and starts the job.
 */
#include "platform/report/qt/printer_text.h"

#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <optional>

#include "platform/base/error.h"
#include "platform/report/printer_file.h"
#include "platform/report/qt/outputs.h"
#include "platform/report/qt/print_dialogs.h"
#include "platform/ui/message_service.h"

namespace bex::report {
namespace {

constexpr const char* kCannotBegin = "Der Druckauftrag kann nicht begonnen werden.";
constexpr const char* kPrintFailed = "Beim Drucken ist ein Fehler aufgetreten; der Druckauftrag wurde abgebrochen.";

// A job on a device the job owns: a chosen printer, or a PDF file written
// under a temporary name that becomes its own only at a good end.
class OwnedPrinterText : public PrinterText {
 public:
  // The base class is initialised first, so *device is read before the pointer is moved. The move
  // does not relocate the device itself, and the reference held by PrinterText stays valid.
  OwnedPrinterText(std::unique_ptr<QPagedPaintDevice> device, const QFont& font, QString tempPath, QString path)
      : PrinterText(*device, font), m_device(std::move(device)), m_tempPath(std::move(tempPath)),
        m_path(std::move(path)) {}
  // The painter must end while the device still lives.
  ~OwnedPrinterText() override { abort(); }

 protected:
  // A temporary path marks a PDF job; that one has no printer job to stop and is cleaned up in
  // dropped().
  void aborting() override {
    if (auto* printer = dynamic_cast<QPrinter*>(m_device.get()); printer && m_tempPath.isEmpty()) printer->abort();
  }
  void finished() override {
    if (m_tempPath.isEmpty()) return;
    // QFile::rename() does not overwrite, so an existing file of that name has to go first.
    QFile::remove(m_path);
    if (!QFile::rename(m_tempPath, m_path)) {
      dropped();
      throw Error("Die Datei " + m_path.toStdString() + " kann nicht geschrieben werden.");
    }
    // With the path cleared, a later dropped() has nothing left to delete.
    m_tempPath.clear();
  }
  void dropped() override {
    if (!m_tempPath.isEmpty()) QFile::remove(m_tempPath);
  }

 private:
  std::unique_ptr<QPagedPaintDevice> m_device;
  QString m_tempPath;
  QString m_path;
};

// The job for "liste.pdf" is written to "liste.pdf.part". The page size, resolution and margins
// are set before the constructor of PrinterText begins painting, which fixes the first page.
std::unique_ptr<TextLineDevice> pdfJob(const QString& path, const QFont& font) {
  const QString temp = path + ".part";
  auto writer = std::make_unique<QPdfWriter>(temp);
  writer->setPageSize(QPageSize(QPageSize::A4));
  writer->setResolution(300);
  writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  return std::make_unique<OwnedPrinterText>(std::move(writer), font, temp, path);
}

}  // namespace

QFont printerTextFont() {
  QFont font;
  font.setFamilies({"Courier New", "Liberation Mono"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(11.25);
  return font;
}

PrinterText::PrinterText(QPagedPaintDevice& device, const QFont& font) : m_device(device) {
  if (!m_painter.begin(&m_device)) throw Error(kCannotBegin);
  // Font and pen come after begin(), which resets the painter's state. m_open is set last, so a
  // refused device leaves no open job behind.
  m_painter.setFont(font);
  m_painter.setPen(Qt::black);
  m_open = true;
}

PrinterText::~PrinterText() {
  if (m_open) {
    m_open = false;
    m_painter.end();
  }
}

// A page break is only noted here and carried out when text follows. With a text height of 50 a
// line advances 52 pixels; on a page 3508 high, 67 lines reach 3484 and the 68th would reach 3536,
// so it moves to the next page. Empty lines after a break just move m_y down the coming page.
void PrinterText::place(const QString& text) {
  const QFontMetrics metrics = m_painter.fontMetrics();
  const int advance = text.isEmpty() ? metrics.height() : metrics.height() + 2;
  // The m_y > 0 test lets a line taller than the whole page be drawn at the top instead of asking
  // for another page.
  if (m_y > 0 && m_y + advance > m_device.height()) {
    m_y = 0;
    m_breakPending = true;
  }
  if (!text.isEmpty()) {
    if (m_breakPending) {
      if (!m_device.newPage()) throw Error(kPrintFailed);
      m_breakPending = false;
      ++m_pages;
    }
    // drawText() takes the baseline, so the ascent is added to put the top of the text at m_y.
    m_painter.drawText(0, m_y + metrics.ascent(), text);
  }
  m_y += advance;
}

void PrinterText::writeLine(const std::string& line) {
  if (!m_open) throw Error(kPrintFailed);
  QString rest = QString::fromStdString(line);
  const QFontMetrics metrics = m_painter.fontMetrics();
  const int width = m_device.width();
  do {
    // At least one character is taken per round, even on a page narrower than that character, so
    // the loop always ends. An empty line passes through once and still advances.
    int fits = rest.size();
    while (fits > 1 && metrics.horizontalAdvance(rest.left(fits)) > width) --fits;
    place(rest.left(fits));
    rest = rest.mid(fits);
  } while (!rest.isEmpty());
}

void PrinterText::end() {
  if (!m_open) return;
  // Cleared before anything can fail: the abort() that follows an error, or the destructor, then
  // finds the job closed and does nothing.
  m_open = false;
  if (!m_painter.end()) {
    dropped();
    throw Error(kPrintFailed);
  }
  finished();
}

void PrinterText::abort() {
  if (!m_open) return;
  m_open = false;
  // The printer must be told while the painter is still active, since ending the painter would
  // complete the job. The file is deleted after the painter has ended.
  aborting();
  m_painter.end();
  dropped();
}

std::unique_ptr<TextLineDevice> choosePrinterText(QWidget* parent, const std::string& jobName, const QFont& font) {
  if (const std::optional<std::string> dir = printToDirectory()) {
    return pdfJob(QString::fromStdString(nextPrintToBase(*dir, jobName) + ".pdf"), font);
  }
  PrintOptionsDialog dialog(parent, "Drucken", PrinterSettings{});
  dialog.setObjectName("PrintDialog1");
  if (ui::messages().execModal(dialog) != QDialog::Accepted) return nullptr;
  const PrinterSettings chosen = dialog.chosen();
  if (chosen.name == kPdfPrinterName) {
    const std::string file = askPdfFile(parent, jobName + ".pdf");
    if (file.empty()) return nullptr;
    return pdfJob(QString::fromStdString(file), font);
  }
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(QString::fromStdString(jobName));
  // An empty name means the default printer, which a new QPrinter already uses.
  if (!chosen.name.empty()) printer->setPrinterName(QString::fromStdString(chosen.name));
  printer->setCopyCount(chosen.copies);
  return std::make_unique<OwnedPrinterText>(std::move(printer), font, QString(), QString());
}

}  // namespace bex::report
