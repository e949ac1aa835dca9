/*
 * Checks PrinterText and choosePrinterText with real PDF files in temporary directories. The
 * pagination cases print on a page sized for five lines of twenty characters and compare the job's
 * page count with the page objects in the file. The other jobs come either from the folder named
 * in BEX_VODI_PRINT_TO or from dialogs that RecordingMessageService answers. That variable belongs
 * to the whole process, so the dialog tests unset it first.
 */
#include "platform/report/printer_text.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFontInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

#include "platform/report/qt/print_dialogs.h"
#include "platform/ui/message_service_double.h"

using bex::report::PrinterText;
using bex::report::printerTextFont;

namespace {
// Pages of a PDF file as its page objects count them.
int pdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Latin-1 maps each byte to one character, so binary streams in the PDF cannot upset the search.
  const QString text = QString::fromLatin1(file.readAll());
  // The character after "/Page" must not be "s", which leaves out the "/Pages" tree nodes.
  return static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// A PDF page exactly `lines` printed lines high and `columns` characters wide.
struct SmallPage {
  QPdfWriter writer;
  int lineHeight;
  int charWidth;
  SmallPage(const QString& path, int lines, int columns) : writer(path) {
    // The resolution comes first because the metrics below are measured in the writer's device
    // pixels.
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QFontMetrics metrics(printerTextFont(), &writer);
    lineHeight = metrics.height() + 2;
    charWidth = metrics.horizontalAdvance('x');
    // Device pixels to points at 300 dpi; a little spare so rounding never loses a line.
    const double pointsPerPixel = 72.0 / 300.0;
    // With a line height of 50 pixels, five lines make 250 + 25 = 275 pixels, or 66 points. The
    // spare is half a line, so a sixth line does not fit.
    writer.setPageSize(QPageSize(QSizeF((columns * charWidth + charWidth / 2) * pointsPerPixel,
                                        (lines * lineHeight + lineHeight / 2) * pointsPerPixel),
                                 QPageSize::Point));
  }
};
}  // namespace

class PrinterTextTest : public QObject {
  Q_OBJECT

 private slots:
  void fontIsCourierOrItsTwin() {
    const QFont font = printerTextFont();
    QCOMPARE(font.families().value(0), QString("Courier New"));
    QCOMPARE(font.pointSizeF(), 11.25);
    // QFontInfo tells the family really used, which may differ from the one requested. Liberation
    // Mono has the same character widths as Courier New.
    const QString family = QFontInfo(font).family();
    QVERIFY2(family == "Courier New" || family == "Liberation Mono", qPrintable(family));
  }

  void pagination_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("pages");
    const QString full(20, 'x');
    QTest::newRow("a page full") << QStringList(5, "a") << 1;
    QTest::newRow("one more line") << QStringList(6, "a") << 2;
    QTest::newRow("empty lines past the end make no blank page")
        << (QStringList(5, "a") << "" << "" << "") << 1;
    QTest::newRow("a line filling the width stays one line") << QStringList(5, full) << 1;
    // The 21 characters take two lines, so four lines before them make six in all and the sixth
    // opens page two.
    QTest::newRow("a wider line breaks and continues below") << (QStringList(4, "a") << full + "y") << 2;
    QTest::newRow("three pages") << QStringList(11, "a") << 3;
  }
  void pagination() {
    QFETCH(QStringList, lines);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.pdf");
    int printed = 0;
    {
      // The block ends the job and then the writer, so the PDF is complete before pdfPages reads
      // it.
      SmallPage page(path, 5, 20);
      PrinterText job(page.writer, printerTextFont());
      for (const QString& line : lines) job.writeLine(line.toStdString());
      job.end();
      printed = job.pageCount();
    }
    QCOMPARE(printed, pages);
    QCOMPARE(pdfPages(path), pages);
  }

  void printToFolderEndsInAPdfAndAbortLeavesNothing() {
    QTemporaryDir dir;
    qputenv("BEX_VODI_PRINT_TO", dir.path().toUtf8());
    {
      auto job = bex::report::choosePrinterText(nullptr, "GVRECH");
      QVERIFY(job);
      job->writeLine("Gewinn- und Verlustrechnung");
      job->abort();
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    // Two jobs of the same title get the numbers 1 and 2; the aborted job before them has used up
    // none.
    for (int n = 1; n <= 2; ++n) {
      auto job = bex::report::choosePrinterText(nullptr, "GVRECH");
      job->writeLine("Jahresüberschuß : 390.00");
      job->end();
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"GVRECH-1.pdf", "GVRECH-2.pdf"}));
    QFile pdf(dir.filePath("GVRECH-1.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    qunsetenv("BEX_VODI_PRINT_TO");
  }

  void pdfFileChosenInThePrintOptions() {
    qunsetenv("BEX_VODI_PRINT_TO");
    QTemporaryDir dir;
    const QString path = dir.filePath("Bilanz 1997.pdf");
    bex::ui::RecordingMessageService messages;
    // Handlers are found by dialog name and stand in for the user; the cast relies on that name
    // belonging to a PrintOptionsDialog.
    messages.modalHandlers["PrintDialog1"] = [](QDialog& dialog) {
      auto& options = static_cast<bex::report::PrintOptionsDialog&>(dialog);
      options.Printer->setCurrentText("PDF-Datei");
      return int(QDialog::Accepted);
    };
    // Choosing the PDF entry leads to a second dialog, which asks for the file.
    messages.modalHandlers["PdfFileDialog"] = [&](QDialog& dialog) {
      static_cast<QFileDialog&>(dialog).selectFile(path);
      return int(QDialog::Accepted);
    };
    auto job = bex::report::choosePrinterText(nullptr, "BILANZ");
    QVERIFY(job);
    job->writeLine("Summe der Aktiva : 69.00");
    job->end();
    QCOMPARE(pdfPages(path), 1);
  }

  void cancelledChoiceStartsNoJob() {
    qunsetenv("BEX_VODI_PRINT_TO");
    bex::ui::RecordingMessageService messages;
    // No handler is registered, so the print dialog is not accepted and the choice yields no job.
    QVERIFY(!bex::report::choosePrinterText(nullptr, "BILANZ"));
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Modal), std::vector<std::string>{"PrintDialog1"});
  }
};

// Creates the application object that the dialogs and font metrics need.
QTEST_MAIN(PrinterTextTest)
#include "printer_text_test.moc"
