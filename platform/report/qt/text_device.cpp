/*
 * Turns plain lines into a print job. open chooses the page sink and sets TextPages on top of it,
 * writeLine passes lines to TextPages, and close finishes both. Before a successful open, and
 * again after close, writeLine and close do nothing.
 */
#include "platform/report/qt/text_device.h"

#include "platform/report/qt/outputs.h"
#include "platform/report/qt/print_dialogs.h"
#include "platform/ui/message_service.h"

namespace bex::report {
PrinterTextDevice::PrinterTextDevice(std::string name, TextPageSetup setup)
    : m_name(std::move(name)), m_setup(setup) {}

// close takes the sink out of m_out, so one that is still here belongs to a job that was not
// closed.
PrinterTextDevice::~PrinterTextDevice() {
  if (m_out) m_out->abort();
}

bool PrinterTextDevice::open(QWidget* parent) {
  if (const std::optional<std::string> dir = printToDirectory()) {
    const std::string base = nextPrintToBase(*dir, m_name);
    m_out = bothOutputs(openPdfOutput(base + ".pdf", m_setup.pageWidth, m_setup.pageHeight, 0, 0),
                        openDumpOutput(base + ".txt"));
  } else {
    PrintOptionsDialog dialog(parent, "Drucken", PrinterSettings{});
    if (bex::ui::messages().execModal(dialog) != QDialog::Accepted) return false;
    PrinterSettings chosen = dialog.chosen();
    if (chosen.name == kPdfPrinterName) {
      chosen.file = askPdfFile(parent, m_name + ".pdf");
      if (chosen.file.empty()) return false;
      m_out = openPdfOutput(chosen.file, m_setup.pageWidth, m_setup.pageHeight, 0, 0);
    } else {
      m_out = openPrinterOutput(chosen);
    }
  }
  m_pages = std::make_unique<TextPages>(*m_out, m_setup);
  return true;
}

void PrinterTextDevice::writeLine(const std::string& line) {
  if (m_pages) m_pages->writeLine(line);
}

void PrinterTextDevice::close() {
  if (!m_pages) return;
  m_pages->finish();
  // Taken out of the member before finish, which may throw: the device then already counts as
  // closed. TextPages was built on the sink and goes first.
  std::unique_ptr<PageSink> out = std::move(m_out);
  m_pages.reset();
  out->finish();
}
}  // namespace bex::report
