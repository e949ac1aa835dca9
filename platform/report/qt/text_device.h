#pragma once
// The printer as a text device, for the statements that print plain lines:
// opening asks for the printer (or a PDF file) and the copies with the same
// print options as every report, each written line is a printed line, a new
// page begins when the next line would pass the page's bottom, closing ends
// the job. With BEX_VODI_PRINT_TO set nothing is asked and the job becomes
// "<dir>/<name>-<n>.pdf" with its dump.
#include <QWidget>

#include <memory>
#include <string>

#include "platform/report/text_pages.h"

namespace bex::report {
class PrinterTextDevice {
 public:
  explicit PrinterTextDevice(std::string name, TextPageSetup setup = {});
  // A device that was opened and not closed drops its output.
  ~PrinterTextDevice();
  PrinterTextDevice(const PrinterTextDevice&) = delete;
  PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

  // False when the options were not confirmed (nothing is printed). Throws
  // ReportError(kErrNotWritable) when the output cannot be opened.
  bool open(QWidget* parent);
  // Throws ReportError(kErrNotWritable) when the output fails.
  void writeLine(const std::string& line);
  // Ends the job; the output is complete. Throws ReportError(kErrNotWritable).
  void close();

 private:
  std::string m_name;
  TextPageSetup m_setup;
  std::unique_ptr<PageSink> m_out;
  std::unique_ptr<TextPages> m_pages;
};
}  // namespace bex::report
