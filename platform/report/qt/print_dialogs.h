#pragma once
// The engine's own windows around a print: the print options, the printer
// set-up of a project, the job window with its "Abbruch", the preview. The
// options and the set-up offer the system's printers and "PDF-Datei"; without
// any printer, "PDF-Datei" is the choice.
#include <QDialog>

#include <string>
#include <vector>

#include "platform/report/display_list.h"
#include "platform/report/printer_file.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace bex::report {
inline constexpr const char* kPdfChoice = "PDF-Datei";

// The printers of the system followed by "PDF-Datei".
std::vector<std::string> printerChoices();

class PrintOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  PrintOptionsDialog(QWidget* parent, const std::string& title, const PrinterSettings& settings);
  // The settings as chosen (printer and copies).
  PrinterSettings chosen() const;

  QComboBox* Printer;
  QSpinBox* Copies;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 private:
  PrinterSettings m_settings;
};

class PrinterSetupDialog : public QDialog {
  Q_OBJECT
 public:
  PrinterSetupDialog(QWidget* parent, const PrinterSettings& settings);
  PrinterSettings chosen() const;

  QComboBox* Printer;
  QComboBox* Paper;
  QComboBox* Orientation;
  QDoubleSpinBox* OffsetX;
  QDoubleSpinBox* OffsetY;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 private:
  PrinterSettings m_settings;
};

// Shown while a job runs; "Abbruch" asks the job to stop.
class JobWindow : public QDialog {
  Q_OBJECT
 public:
  explicit JobWindow(QWidget* parent);
  void setText(const std::string& text);
  bool cancelled() const { return m_cancelled; }

  QLabel* Text;
  QPushButton* CancelButton;

 private:
  bool m_cancelled = false;
};

// Asks where a PDF goes (through the message service); "" when cancelled.
std::string askPdfFile(QWidget* parent, const std::string& suggestion);
// The print preview of the pages, with "Als PDF speichern".
void showPreviewDialog(QWidget* parent, const std::string& title, const std::vector<Page>& pages);
}  // namespace bex::report
