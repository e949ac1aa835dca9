/*
 * Runs the engine, the dialogs and the designer end to end against real files in a temporary
 * directory. A RecordingMessageService stands in for the user: a handler registered under a
 * dialog's object name gets that dialog, sets its widgets and returns the result, and the
 * service's entries show afterwards what was opened. Each test starts with a fresh directory
 * holding LISTE.LST and, where it prints, judges the result by the files left behind.
 */
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/report/layouter.h"
#include "platform/report/project_text.h"
#include "platform/report/qt/designer.h"
#include "platform/report/qt/page_painter.h"
#include "platform/report/qt/print_dialogs.h"
#include "platform/report/qt/qt_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/test_projects.h"
#include "platform/ui/message_service_double.h"

namespace fs = std::filesystem;
using namespace bex::report;

namespace {
// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison in the test.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the page objects in the PDF's text. "/Type /Page" is also the start of "/Type /Pages",
// the node that groups them, so twelve characters are compared to leave that out: one group and
// two pages give 2.
int pdfPages(const std::string& pdf) {
  int n = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++n;
  }
  return n;
}

// Prints the small list. With cancel set, the callback clicks "Abbruch" in each visible job
// window, as a user would in the middle of the job. The click sets the window's flag, which the
// engine gets to see through the host.
int printList(IEngine& e, const std::string& file, int target, int records, bool cancel = false) {
  return test::printSmallList(e, file, target, records, [cancel] {
    if (!cancel) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* job = qobject_cast<JobWindow*>(w); job && job->isVisible())
        QTest::mouseClick(job->CancelButton, Qt::LeftButton);
    }
  });
}

// The ".part" extension marks a PDF still being written; one left over means a job was neither
// finished nor cleaned up.
bool noPartFiles(const fs::path& dir) {
  for (const auto& f : fs::directory_iterator(dir)) {
    if (f.path().extension() == ".part") return false;
  }
  return true;
}
}  // namespace

class ReportQtTest : public QObject {
  Q_OBJECT
  fs::path dir;
  std::string list;

 private slots:
  // QtTest calls this before each test and cleanup() after it. The process id keeps parallel runs
  // apart, and the variable is cleared at both ends so that neither the caller's environment nor
  // an earlier test steers the output.
  void init() {
    dir = fs::temp_directory_path() / ("bex_report_qt_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    list = (dir / "LISTE.LST").string();
    // The stream is a temporary and closes at the end of the statement, so the project is on disk
    // before the engine reads it.
    std::ofstream(list) << test::kSmallList;
    ::unsetenv("BEX_VODI_PRINT_TO");
  }
  void cleanup() {
    ::unsetenv("BEX_VODI_PRINT_TO");
    fs::remove_all(dir);
  }

  void printToWritesNumberedPdfsWithoutWindows() {
    bex::ui::RecordingMessageService messages;
    ::setenv("BEX_VODI_PRINT_TO", (dir / "out").c_str(), 1);
    auto engine = createEngine();
    // The same engine prints twice, to the printer and to the preview; both must end up as files,
    // numbered 1 and 2. previewDisplay() still reports success although it shows nothing.
    for (int target : {kTargetPrinter, kTargetPreview}) {
      QCOMPARE(printList(*engine, list, target, 4), 0);
      QCOMPARE(engine->previewDisplay(list, dir.string(), nullptr), 0);
    }
    // No entry at all means that no dialog and no message came up on the way.
    QVERIFY(messages.entries.empty());
    for (const char* name : {"LISTE-1", "LISTE-2"}) {
      const std::string pdf = readAll(dir / "out" / (std::string(name) + ".pdf"));
      QCOMPARE(pdf.substr(0, 5), std::string("%PDF-"));
      QCOMPARE(pdfPages(pdf), 2);
      const std::string dump = readAll(dir / "out" / (std::string(name) + ".txt"));
      // The page size is in tenths of a millimetre: 2100x2970 is A4 upright. Four records are
      // enough to need this second page.
      QVERIFY(dump.find("PAGE 2 2100x2970") != std::string::npos);
      QVERIFY(dump.find("\"10,00\"") != std::string::npos);
    }
    QVERIFY(noPartFiles(dir / "out"));
  }

  void printerTargetAsPdfFileThroughTheOptions() {
    bex::ui::RecordingMessageService messages;
    const std::string target = (dir / "out" / "liste.pdf").string();
    // The handler runs in place of the modal loop. It picks the entry by its visible text, which
    // the dialog translates to the stored PDF name.
    messages.modalHandlers["PrintOptionsDialog"] = [](QDialog& d) {
      auto& o = static_cast<PrintOptionsDialog&>(d);
      o.Printer->setCurrentIndex(o.Printer->findText("PDF-Datei"));
      return int(QDialog::Accepted);
    };
    messages.modalHandlers["PdfFileDialog"] = [&](QDialog& d) {
      auto& f = static_cast<QFileDialog&>(d);
      // Qt's own dialog keeps the selection in its widgets, so selectFile() takes effect without a
      // native window of the platform.
      f.setOption(QFileDialog::DontUseNativeDialog);
      f.selectFile(QString::fromStdString(target));
      return int(QDialog::Accepted);
    };
    auto engine = createEngine();
    QCOMPARE(printList(*engine, list, kTargetPrinter, 2), 0);
    QCOMPARE(pdfPages(readAll(target)), 1);
    QVERIFY(noPartFiles(dir / "out"));
  }

  void cancelledJobLeavesNoFile() {
    bex::ui::RecordingMessageService messages;
    PrinterSettings pdf;
    pdf.name = "PDF";
    pdf.file = (dir / "out" / "abbruch.pdf").string();
    // The settings file sits beside the project, with the extension LSP. It makes PDF the preset
    // printer, so the options handler below can accept without changing a widget.
    writePrinterSettings((dir / "LISTE.LSP").string(), pdf);
    messages.modalHandlers["PrintOptionsDialog"] = [](QDialog&) { return int(QDialog::Accepted); };
    messages.modalHandlers["PdfFileDialog"] = [&](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(pdf.file));
      return int(QDialog::Accepted);
    };
    auto engine = createEngine();
    // Twenty records give the job time to be stopped part-way. Neither the final file nor its
    // temporary one may remain.
    QCOMPARE(printList(*engine, list, kTargetPrinter, 20, true), kErrCancelled);
    QVERIFY(!fs::exists(pdf.file));
    QVERIFY(noPartFiles(dir / "out"));
  }

  void setupOffersPrintersAndPdfAndWritesTheChoice() {
    bex::ui::RecordingMessageService messages;
    // One choice means just the PDF entry, so this machine has no printer. The preset can be
    // checked in that case alone; otherwise it depends on the system's default printer.
    const bool noPrinters = printerChoices().size() == 1;
    QString title, last, current;
    messages.modalHandlers["PrinterSetupDialog"] = [&](QDialog& d) {
      auto& s = static_cast<PrinterSetupDialog&>(d);
      title = s.windowTitle();
      last = s.Printer->itemText(s.Printer->count() - 1);
      current = s.Printer->currentText();
      s.Printer->setCurrentIndex(s.Printer->count() - 1);
      s.Paper->setCurrentIndex(s.Paper->findText("A5"));
      s.Orientation->setCurrentIndex(1);
      // Negative on purpose, to check that the spin box accepts a shift to the left. -2.5 and 4
      // have exact binary values, so they can be compared exactly after being written and read.
      s.OffsetX->setValue(-2.5);
      s.OffsetY->setValue(4);
      return int(QDialog::Accepted);
    };
    auto engine = createEngine();
    QCOMPARE(engine->printerSetup(nullptr, 2, list), 0);
    QCOMPARE(title, QString::fromUtf8("Druckereinrichtung"));
    QCOMPARE(last, QString::fromUtf8("PDF-Datei"));
    if (noPrinters) QCOMPARE(current, QString::fromUtf8("PDF-Datei"));
    const PrinterSettings written = readPrinterSettings((dir / "LISTE.LSP").string());
    QCOMPARE(written.name, std::string("PDF"));
    QCOMPARE(written.paper, std::string("A5"));
    QVERIFY(written.landscape);
    QCOMPARE(written.offsetX, -2.5);
    QCOMPARE(written.offsetY, 4.0);
    // Cancelled: the file stays as it was.
    messages.modalHandlers["PrinterSetupDialog"] = [](QDialog& d) {
      static_cast<PrinterSetupDialog&>(d).OffsetX->setValue(9);
      return int(QDialog::Rejected);
    };
    // Cancelling is not an error for the caller: the engine returns 0 again although the host
    // reported 1. That nothing was changed is seen from the file, which must not contain the 9.
    QCOMPARE(engine->printerSetup(nullptr, 2, list), 0);
    QCOMPARE(readPrinterSettings((dir / "LISTE.LSP").string()), written);
  }

  void previewSavesAsPdf() {
    bex::ui::RecordingMessageService messages;
    const std::string target = (dir / "out" / "vorschau.pdf").string();
    bool saved = false;
    messages.modalHandlers["PreviewDialog"] = [&](QDialog& d) {
      if (auto* save = d.findChild<QAction*>("SaveAsPdf")) {
        // trigger() runs the save at once, so the file dialog opens nested inside the preview's
        // handler and the file is complete when it returns.
        save->trigger();
        saved = true;
      }
      return int(QDialog::Accepted);
    };
    messages.modalHandlers["PdfFileDialog"] = [&](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(target));
      return int(QDialog::Accepted);
    };
    auto engine = createEngine();
    QCOMPARE(printList(*engine, list, kTargetPreview, 4), 0);
    QCOMPARE(engine->previewDisplay(list, dir.string(), nullptr), 0);
    // Tells a missing save action apart from a save that wrote nothing.
    QVERIFY(saved);
    QCOMPARE(pdfPages(readAll(target)), 2);
    // The order shows the nesting, and the absence of "PrintOptionsDialog" shows that a preview
    // job does not ask for a printer.
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Modal),
             (std::vector<std::string>{"PreviewDialog", "PdfFileDialog"}));
  }

  void renderedPageHasInk() {
    KeepingSink sink;
    const Project p = parseProject(test::kSmallList);
    Layouter l(p, sink, ',');
    Definitions v;
    l.printPage(v);
    // The layout has to be finished before the sink's first page is read below.
    l.finish(v);
    const QImage image = renderPage(sink.pages[0], 50);
    // A4 is 210 mm wide; 210 / 25.4 * 50 dpi is 413.4, cut to 413 pixels.
    QCOMPARE(image.width(), 413);
    int dark = 0;
    // Counts pixels darker than mid-grey; each comparison adds 0 or 1. The limit is low because
    // the exact number depends on the fonts of the machine, while a blank page would give 0.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY(dark > 50);
  }

  // A FIFO once froze the designer in open(), a link to /dev/zero read until memory ran out.
  void designerRefusesWhatIsNoProjectFile() {
    const std::string fifo = (dir / "ROHR.LST").string();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = (dir / "NULL.LST").string();
    fs::create_symlink("/dev/zero", zero);
    // Both names exist and can be opened, but neither is a regular file. Each must be refused with
    // exactly one message and the code for a missing project, before a designer is shown.
    for (const std::string& file : {fifo, zero}) {
      bex::ui::RecordingMessageService messages;
      auto engine = createEngine();
      QCOMPARE(engine->design(nullptr, "Buchungsjournal entwerfen", 2, file), kErrMissing);
      QCOMPARE(messages.entries.size(), std::size_t{1});
      QCOMPARE(messages.entries[0].text, "Die Projektdatei " + file + " ist keine gewöhnliche Datei.");
    }
  }

  void designerChecksMarksInsertsAndSaves() {
    bex::ui::RecordingMessageService messages;
    Definitions vars, fields;
    vars.define("FIRMA_Firma1", "Muster GmbH");
    fields.define("BUCHUNG_Brutto", "119,00");
    const std::string file = (dir / "NEU.LST").string();
    DesignRequest request{nullptr, "Buchungsjournal entwerfen", ProjectKind::List, file, vars, fields};
    TDesigner designer(nullptr, request);
    QCOMPARE(designer.windowTitle(), QString::fromUtf8("Buchungsjournal entwerfen"));
    // NEU.LST does not exist, so the designer offers a new project of the requested kind, which
    // must already be free of faults and give a picture.
    QVERIFY(designer.Editor->toPlainText().startsWith("BEXREPORT 1 LIST"));
    QVERIFY(!designer.fault());
    QCOMPARE(designer.Variablen->topLevelItemCount(), 1);
    QCOMPARE(designer.Felder->topLevelItem(0)->text(1), QString::fromUtf8("119,00"));
    QVERIFY(!designer.Picture->pixmap().isNull());

    designer.Editor->appendPlainText("KAPUTT 1");
    designer.check();
    QVERIFY(designer.fault());
    // The line number counts the editor's lines, an empty last one included: ten come before the
    // appended one.
    QCOMPARE(designer.Status->text(), QString::fromUtf8("Fehler in Zeile 11: unbekannte Anweisung 'KAPUTT'"));

    designer.Editor->setPlainText(QString::fromStdString(std::string(test::kSmallList)));
    designer.Editor->moveCursor(QTextCursor::End);
    // Leaves the quotation mark open with the cursor behind it, so that the double click on the
    // variable inserts its placeholder inside the text.
    designer.Editor->insertPlainText("TEXT 10 40 50 5 \"");
    emit designer.Variablen->itemDoubleClicked(designer.Variablen->topLevelItem(0), 0);
    designer.Editor->insertPlainText("\"\n");
    designer.check();
    QVERIFY(!designer.fault());
    QVERIFY(designer.Editor->toPlainText().contains("\"{FIRMA_Firma1}\""));
    // FIRMA_Firma1 is defined in the request and therefore missing from this list; the names from
    // the small list have no definition here and are reported, without making the project faulty.
    QCOMPARE(designer.Unknown->text(), QString::fromUtf8("Unbekannte Namen: TITEL, BERICHTIGT, NR, TEXT, BETRAG"));

    // Abbruch with changes asks; "No" closes without saving.
    messages.answers = {false};
    QTest::mouseClick(designer.Abbruch, Qt::LeftButton);
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Confirm),
             std::vector<std::string>{"Möchten Sie die Änderungen speichern ?"});
    QVERIFY(!fs::exists(file));

    // The designer object outlives its closing, so its editor still holds the text and can be
    // saved after all.
    QTest::mouseClick(designer.Speichern, Qt::LeftButton);
    QCOMPARE(readAll(file), designer.Editor->toPlainText().toStdString());
    QVERIFY(!designer.changed());
    designer.Editor->appendPlainText("# zweite Fassung");
    QTest::mouseClick(designer.Speichern, Qt::LeftButton);
    QVERIFY(readAll(file).find("# zweite Fassung") != std::string::npos);
    QVERIFY(readAll(dir / "NEU.BAK").find("# zweite Fassung") == std::string::npos);
  }

  void designerRefusesToSaveABrokenProject() {
    bex::ui::RecordingMessageService messages;
    Definitions none;
    const std::string file = (dir / "ALT.CRD").string();
    // A valid but minimal project, kept as the reference for the last comparison.
    std::ofstream(file) << "BEXREPORT 1 CARD\n";
    DesignRequest request{nullptr, "x", ProjectKind::Card, file, none, none};
    TDesigner designer(nullptr, request);
    designer.Editor->appendPlainText("BOX 1");
    QTest::mouseClick(designer.Speichern, Qt::LeftButton);
    const auto shown = messages.texts(bex::ui::RecordingMessageService::Kind::Message);
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(shown[0]), QString::fromUtf8("Das Projekt wird nicht gespeichert:\nFehler in Zeile 3: y erwartet"));
    // The refused save must not have touched the file on disk.
    QCOMPARE(readAll(file), std::string("BEXREPORT 1 CARD\n"));
  }
};

// Creates the QApplication that the widgets need and runs each private slot as a test. The class
// is declared in a source file, so its generated moc code has to be included below.
QTEST_MAIN(ReportQtTest)
#include "report_qt_test.moc"
