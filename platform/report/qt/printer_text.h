#pragma once
// The printer text device: a print job of plain fixed-pitch lines, one printed
// line per written line, on a printer or into a PDF file. The job begins when
// the device opens and ends with end(); abort() drops it. No margin, header,
// footer or page number is added: the text starts at the top-left corner of the
// printable area.
//
// Layout: a written line advances by its text height plus 2 device pixels, an
// empty line by the font's height; a line wider than the page breaks at the last
// character that fits; a new page begins when the next line would pass the page
// height, and only once something is drawn on it, so no job ends in a blank page.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <memory>
#include <string>

class QPagedPaintDevice;
class QWidget;

namespace bex::report {

// What a text print writes to. Failures throw bex::Error with a German text;
// after one the writer calls abort().
class TextLineDevice {
 public:
  virtual ~TextLineDevice() = default;
  virtual void writeLine(const std::string& line) = 0;
  virtual void end() = 0;
  virtual void abort() = 0;
};

// "Courier New" 15 screen pixels high (11.25 pt), black; where that font is
// missing, its metric twin Liberation Mono.
QFont printerTextFont();

class PrinterText : public TextLineDevice {
 public:
  // Begins the job on device, which must outlive this. Throws bex::Error
  // "Der Druckauftrag kann nicht begonnen werden." when the device refuses.
  PrinterText(QPagedPaintDevice& device, const QFont& font);
  // Ends the painter of a job neither ended nor aborted; a subclass that owns
  // the device aborts in its own destructor.
  ~PrinterText() override;

  void writeLine(const std::string& line) override;
  void end() override;
  void abort() override;

  int pageCount() const { return m_pages; }

 protected:
  // Called by end() after the painter finished, while nothing went wrong.
  virtual void finished() {}
  // Called by abort(): before the painter ends, and after.
  virtual void aborting() {}
  virtual void dropped() {}

 private:
  void place(const QString& text);

  QPagedPaintDevice& m_device;
  QPainter m_painter;
  int m_y = 0;
  int m_pages = 1;
  bool m_breakPending = false;
  bool m_open = false;
};

// The printer choice (PrintDialog1: the print options of every report, a
// printer or "PDF-Datei" with its file) and the job it starts, named jobName,
// in font. nullptr when the user cancels: no job starts. With
// BEX_VODI_PRINT_TO=<dir> no dialog opens and the job becomes
// <dir>/<jobName>-<n>.pdf, n counting up from 1. A PDF is written under a temporary name and takes its own at end(),
// so an aborted job leaves no file. Throws bex::Error when the job cannot begin.
std::unique_ptr<TextLineDevice> choosePrinterText(QWidget* parent, const std::string& jobName,
                                                  const QFont& font = printerTextFont());

}  // namespace bex::report
