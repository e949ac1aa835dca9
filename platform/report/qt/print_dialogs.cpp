/*
 * Builds the windows around a print and turns what was picked in them back into PrinterSettings.
 * The options and the set-up dialog each keep a copy of the settings they are given, fill their
 * widgets from it, and lay the widgets' values over that copy in chosen(), which the caller reads
 * after the dialog was accepted. fillPrinters() and printerName() are the two directions of one
 * translation between stored printer names and combo box entries. The preview paints the caller's
 * pages on demand and can send the same pages to a PDF output.
 */
#include "platform/report/qt/print_dialogs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/qt/outputs.h"
#include "platform/report/qt/page_painter.h"
#include "platform/base/error.h"
#include "platform/report/report_error.h"
#include "platform/ui/message_service.h"

namespace bex::report {
namespace {
QString u(const std::string& s) { return QString::fromStdString(s); }

// Selects the entry for a stored name. With printers A and B the entries are A, B, "PDF-Datei":
// the stored PDF name gives index 2, "B" gives 1, and an empty or no longer installed name falls
// through to the system's default printer. Without printers the PDF entry is alone and gets index
// 0 whatever was stored.
void fillPrinters(QComboBox& box, const std::string& current) {
  for (const std::string& p : printerChoices()) box.addItem(u(p));
  const bool hasPrinters = box.count() > 1;
  int index = -1;
  if (current == kPdfPrinterName || !hasPrinters) index = box.count() - 1;
  else if (!current.empty()) index = box.findText(u(current));
  if (index < 0) {
    const QString def = QPrinterInfo::defaultPrinterName();
    // findText() gives -1 for a default printer that is not in the list; max() turns that into the
    // first entry, so the box never stays without a selection.
    index = def.isEmpty() ? 0 : std::max(0, box.findText(def));
  }
  box.setCurrentIndex(index);
}

// The way back from fillPrinters(). The default printer is stored as an empty name, so such
// settings follow the system's default when it changes instead of being tied to today's printer.
std::string printerName(const QComboBox& box) {
  const std::string t = box.currentText().toStdString();
  if (t == kPdfChoice) return kPdfPrinterName;
  if (t == QPrinterInfo::defaultPrinterName().toStdString()) return {};
  return t;
}

// The buttons belong to the dialog, but the returned row has no parent yet: the caller must add it
// to a layout, which then owns it. ok and cancel are out parameters, so the dialogs can keep the
// buttons in their public members.
QHBoxLayout* buttonRow(QDialog& d, QPushButton*& ok, QPushButton*& cancel, const char* okText) {
  ok = new QPushButton(QString::fromUtf8(okText), &d);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  cancel = new QPushButton(QString::fromUtf8("&Abbruch"), &d);
  cancel->setObjectName("CancelButton");
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
}  // namespace

std::vector<std::string> printerChoices() {
  std::vector<std::string> out;
  for (const QString& p : QPrinterInfo::availablePrinterNames()) out.push_back(p.toStdString());
  // The PDF entry must stay last: fillPrinters() finds it by count() - 1 and takes a single entry
  // to mean that there is no printer.
  out.push_back(kPdfChoice);
  return out;
}

PrintOptionsDialog::PrintOptionsDialog(QWidget* parent, const std::string& title, const PrinterSettings& settings)
    : QDialog(parent), m_settings(settings) {
  setObjectName("PrintOptionsDialog");
  setWindowTitle(u(title));
  Printer = new QComboBox(this);
  Printer->setObjectName("Printer");
  fillPrinters(*Printer, settings.name);
  Copies = new QSpinBox(this);
  Copies->setObjectName("Copies");
  // The range comes before the value, because setValue() clamps to it: 0 stored copies show as 1,
  // 250 as 99.
  Copies->setRange(1, 99);
  Copies->setValue(settings.copies);
  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("Drucker:"), Printer);
  form->addRow(QString::fromUtf8("Exemplare:"), Copies);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttonRow(*this, OkButton, CancelButton, "&Drucken"));
}

// Starts from the settings handed in, so what this dialog does not show, such as paper,
// orientation and offsets, comes back unchanged.
PrinterSettings PrintOptionsDialog::chosen() const {
  PrinterSettings s = m_settings;
  s.name = printerName(*Printer);
  s.copies = Copies->value();
  return s;
}

PrinterSetupDialog::PrinterSetupDialog(QWidget* parent, const PrinterSettings& settings)
    : QDialog(parent), m_settings(settings) {
  setObjectName("PrinterSetupDialog");
  setWindowTitle(QString::fromUtf8("Druckereinrichtung"));
  Printer = new QComboBox(this);
  Printer->setObjectName("Printer");
  fillPrinters(*Printer, settings.name);
  Paper = new QComboBox(this);
  Paper->setObjectName("Paper");
  for (const char* p : {"A4", "A5", "A3", "Letter", "Legal"}) Paper->addItem(p);
  // A paper name that is not in the list gives -1 and so falls back to the first entry, A4.
  Paper->setCurrentIndex(std::max(0, Paper->findText(u(settings.paper))));
  Orientation = new QComboBox(this);
  Orientation->setObjectName("Orientation");
  Orientation->addItems({QString::fromUtf8("Hochformat"), QString::fromUtf8("Querformat")});
  // The index carries the meaning, not the text: 1 is landscape, and chosen() tests for the same
  // 1. Reordering the entries would swap the orientations.
  Orientation->setCurrentIndex(settings.landscape ? 1 : 0);
  OffsetX = new QDoubleSpinBox(this);
  OffsetY = new QDoubleSpinBox(this);
  OffsetX->setObjectName("OffsetX");
  OffsetY->setObjectName("OffsetY");
  for (QDoubleSpinBox* s : {OffsetX, OffsetY}) {
    // Must precede the setValue() calls below: a QDoubleSpinBox starts with a minimum of 0 and
    // would turn a stored offset of -2.5 into 0. With one decimal, 2.54 is rounded to 2.5.
    s->setRange(-50, 50);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(" mm");
  }
  OffsetX->setValue(settings.offsetX);
  OffsetY->setValue(settings.offsetY);
  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("Drucker:"), Printer);
  form->addRow(QString::fromUtf8("Papier:"), Paper);
  form->addRow(QString::fromUtf8("Ausrichtung:"), Orientation);
  form->addRow(QString::fromUtf8("Versatz nach rechts:"), OffsetX);
  form->addRow(QString::fromUtf8("Versatz nach unten:"), OffsetY);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttonRow(*this, OkButton, CancelButton, "&OK"));
}

// Copies and the PDF file are not offered here and keep the values from the constructor's
// settings.
PrinterSettings PrinterSetupDialog::chosen() const {
  PrinterSettings s = m_settings;
  s.name = printerName(*Printer);
  s.paper = Paper->currentText().toStdString();
  s.landscape = Orientation->currentIndex() == 1;
  s.offsetX = OffsetX->value();
  s.offsetY = OffsetY->value();
  return s;
}

JobWindow::JobWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("JobWindow");
  setWindowTitle(QString::fromUtf8("Drucken"));
  Text = new QLabel(this);
  Text->setObjectName("Text");
  Text->setMinimumWidth(260);
  CancelButton = new QPushButton(QString::fromUtf8("Abbruch"), this);
  CancelButton->setObjectName("CancelButton");
  // The click just sets a flag and leaves the window open. The running job has to poll cancelled()
  // and let Qt process events, or the click is never delivered.
  connect(CancelButton, &QPushButton::clicked, this, [this] { m_cancelled = true; });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text);
  layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
}

void JobWindow::setText(const std::string& text) { Text->setText(u(text)); }

std::string askPdfFile(QWidget* parent, const std::string& suggestion) {
  QFileDialog dialog(parent, QString::fromUtf8("Als PDF speichern"), u(suggestion),
                     QString::fromUtf8("PDF-Dateien (*.pdf)"));
  dialog.setObjectName("PdfFileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Appended when the user types a name without an extension: "liste" becomes "liste.pdf".
  dialog.setDefaultSuffix("pdf");
  if (bex::ui::messages().execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

// Blocks until the preview is closed, which is why the lambdas below may hold pages by reference.
void showPreviewDialog(QWidget* parent, const std::string& title, const std::vector<Page>& pages) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  if (!pages.empty()) {
    // Pages are measured in tenths of a millimetre, so 2100 x 2970 becomes 210 x 297 mm. The first
    // page sets the paper for the whole preview.
    printer.setPageSize(QPageSize(QSizeF(pages[0].width / 10.0, pages[0].height / 10.0), QPageSize::Millimeter));
  }
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName("PreviewDialog");
  dialog.setWindowTitle(QString::fromUtf8("Druckvorschau - ") + u(title));
  // Qt emits this whenever the preview needs its pages again, for instance after a change of
  // paper, and also for the real print, so the handler must paint the full set from the start each
  // time.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&pages](QPrinter* p) {
    QPainter painter(p);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // The painter begins on an open first page; a newPage() before page 0 would put a blank
      // sheet in front.
      if (i > 0) p->newPage();
      paintPage(painter, pages[i]);
    }
  });
  // The save action is added to the toolbar that Qt builds inside its own dialog; if none is
  // found, the preview opens without it.
  if (QToolBar* bar = dialog.findChild<QToolBar*>()) {
    QAction* save = bar->addAction(QString::fromUtf8("Als PDF speichern"));
    save->setObjectName("SaveAsPdf");
    QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &pages, title] {
      // "LISTE.LST" is suggested as "LISTE.pdf". A title without a dot is kept whole, since
      // substr() accepts npos as a length.
      const std::string path = askPdfFile(&dialog, title.substr(0, title.find_last_of('.')) + ".pdf");
      if (path.empty() || pages.empty()) return;
      // Errors are shown here because an exception must not travel through Qt's signal delivery.
      // The preview stays open and the user can try another file.
      try {
        auto out = openPdfOutput(path, pages[0].width / 10.0, pages[0].height / 10.0, 0, 0);
        for (const Page& p : pages) out->addPage(p);
        out->finish();
      } catch (const std::exception& e) {
        bex::ui::messages().showMessage(bex::userMessage(e));
      }
    });
  }
  bex::ui::messages().execModal(dialog);
}
}  // namespace bex::report
