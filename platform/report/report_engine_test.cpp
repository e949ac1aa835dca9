/*
 * Drives the engine through print jobs against a FakeHost and checks what reached the host, what
 * the engine still holds and which error it gives. Each test has its own directory with a small
 * list project; jobs that print rows go through printList(), which takes the number of records.
 * Fields set on the host beforehand choose its answers, and its log, outputs and messages are read
 * afterwards.
 */
#include "platform/report/report_engine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/base/utf8.h"
#include "platform/report/fake_host.h"
#include "platform/report/project_text.h"
#include "platform/report/test_projects.h"

namespace bex::report {
namespace {
namespace fs = std::filesystem;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("bex_report_engine_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same process id would get in the way: mkfifo() fails
    // on a name that exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    list = write("LISTE.LST", test::kSmallList);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // its path is returned.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Uses list as it is at the call, so a test prints another project by assigning list first.
  int printList(Engine& e, int target, int records) { return test::printSmallList(e, list, target, records); }

  fs::path dir;
  std::string list;
  test::FakeHost host;
};

TEST_F(EngineTest, StartFailuresGiveTheirNumberAndText) {
  Engine e(host);
  const std::string broken = write("KAPUTT.LST", "BEXREPORT 1 LIST\nTABLE 1 1 1\n");
  // A FIFO once froze the program in open(), a link to /dev/zero read until memory ran out.
  const std::string fifo = (dir / "ROHR.LST").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = (dir / "NULL.LST").string();
  fs::create_symlink("/dev/zero", zero);
  // The 17 bytes of the first line push the file past kMaxProjectBytes.
  const std::string big = write("GROSS.LST", "BEXREPORT 1 LIST\n" + std::string(kMaxProjectBytes, '#'));
  // From here on the projects themselves are good; the bad file is the printer file beside each,
  // with the same name and the ending LSP.
  const std::string fifoPrinter = write("DRUCK.LST", test::kSmallList);
  ASSERT_EQ(::mkfifo((dir / "DRUCK.LSP").c_str(), 0600), 0);
  const std::string zeroPrinter = write("NULL2.LST", test::kSmallList);
  fs::create_symlink("/dev/zero", dir / "NULL2.LSP");
  const std::string bigPrinter = write("VIEL.LST", test::kSmallList);
  write("VIEL.LSP", "[Drucker]\n" + std::string(kMaxPrinterFileBytes, ';'));
  struct Case {
    const char* name;
    int type;
    std::string file;
    int code;
    std::string text;
  };
  const Case cases[] = {
      {"missing", 2, (dir / "FEHLT.LST").string(), kErrMissing,
       "Die Projektdatei " + (dir / "FEHLT.LST").string() + " kann nicht gelesen werden."},
      {"syntax", 2, broken, kErrSyntax, "Fehler in Zeile 2: Höhe erwartet"},
      {"wrong type", 3, list, kErrWrongType, "Das Projekt " + list + " ist keine Karte."},
      {"unknown type", 7, list, kErrWrongType, "Unbekannter Projekttyp 7."},
      {"FIFO", 2, fifo, kErrMissing, "Die Projektdatei " + fifo + " ist keine gewöhnliche Datei."},
      {"link to /dev/zero", 2, zero, kErrMissing, "Die Projektdatei " + zero + " ist keine gewöhnliche Datei."},
      {"too large", 2, big, kErrSyntax, "Fehler in Zeile 1: die Datei ist zu groß"},
      {"printer file a FIFO", 2, fifoPrinter, kErrMissing,
       "Die Druckerdatei " + (dir / "DRUCK.LSP").string() + " ist keine gewöhnliche Datei."},
      {"printer file a link to /dev/zero", 2, zeroPrinter, kErrMissing,
       "Die Druckerdatei " + (dir / "NULL2.LSP").string() + " ist keine gewöhnliche Datei."},
      {"printer file too large", 2, bigPrinter, kErrMissing,
       "Die Druckerdatei " + (dir / "VIEL.LSP").string() + " ist zu groß."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Defined anew for each case, so that the check for empty variables below proves that this
    // failed start cleared them.
    e.defineVariable("TITEL", "alt");
    EXPECT_EQ(e.printStart(c.type, c.file, kTargetPrinter, 0), c.code);
    EXPECT_EQ(e.getErrorText(), c.text);
    EXPECT_FALSE(e.jobOpen());
    EXPECT_TRUE(e.variables().empty());
  }
  EXPECT_EQ(e.printStart(2, list, kTargetPrinter, 0), 0);
  // The second start is refused without harm to the first job, which printEnd() can still end with
  // 0.
  EXPECT_EQ(e.printStart(2, list, kTargetPrinter, 0), kErrJobOpen);
  EXPECT_EQ(e.getErrorText(), "Es läuft schon ein Druckauftrag.");
  EXPECT_EQ(e.printEnd(0), 0);
}

TEST_F(EngineTest, ErrorTextIsCutTo200Characters) {
  Engine e(host);
  // The file name alone has 307 characters (150 + 3 + 150 + 4), so a message that quotes it has to
  // be cut. Umlauts take two bytes each in UTF-8, hence the count by characters below.
  const std::string longName = (dir / (std::string(150, 'a') + "äöü" + std::string(150, 'b') + ".LST")).string();
  EXPECT_EQ(e.printStart(2, longName, kTargetPrinter, 0), kErrMissing);
  const std::string text = e.getErrorText();
  EXPECT_EQ(characterCount(text), 200u);
}

TEST_F(EngineTest, UsedNamesComeFromTheLoadedProject) {
  Engine e(host);
  EXPECT_EQ(e.printIsVariableUsed("TITEL"), 0);
  ASSERT_EQ(e.loadProject(list), 0);
  // TITEL is a variable and NR a field of the small list; neither is found in the other set, and
  // upper or lower case makes no difference.
  EXPECT_EQ(e.printIsVariableUsed("titel"), 1);
  EXPECT_EQ(e.printIsVariableUsed("NR"), 0);
  EXPECT_EQ(e.printIsFieldUsed("Nr"), 1);
  EXPECT_EQ(e.printIsFieldUsed("TITEL"), 0);
  EXPECT_EQ(e.loadProject((dir / "FEHLT.LST").string()), kErrMissing);
  EXPECT_EQ(e.printIsVariableUsed("TITEL"), 0);
}

TEST_F(EngineTest, APrintGoesToTheOutputAndEndsClean) {
  Engine e(host);
  ASSERT_EQ(printList(e, kTargetPrinter, 4), 0);
  ASSERT_EQ(host.outputs.size(), 1u);
  // The small list takes three records on a page, so the fourth begins page 2.
  EXPECT_EQ(host.outputs[0]->pages.size(), 2u);
  EXPECT_TRUE(host.outputs[0]->finished);
  EXPECT_EQ(host.outputs[0]->job.target, kTargetPrinter);
  EXPECT_EQ(host.outputs[0]->pages[1].texts.back().text, "10,00");
  EXPECT_TRUE(e.previewPages().empty());
  // Definitions of a finished job are gone.
  EXPECT_TRUE(e.variables().empty());
  EXPECT_TRUE(e.fields().empty());
  EXPECT_EQ(host.log.front(), "options Drucken");
}

TEST_F(EngineTest, APreviewKeepsItsPagesUntilDeleted) {
  Engine e(host);
  ASSERT_EQ(printList(e, kTargetPreview, 4), 0);
  EXPECT_EQ(e.previewPages().size(), 2u);
  EXPECT_EQ(e.previewDisplay(list, dir.string(), nullptr), 0);
  EXPECT_EQ(host.log.back(), "preview 2");
  e.previewDelete(list, dir.string());
  EXPECT_TRUE(e.previewPages().empty());
}

TEST_F(EngineTest, CancelInTheJobWindowStopsAndDropsTheOutput) {
  Engine e(host);
  host.cancelAfterBoxes = 5;  // after page 1 went out
  EXPECT_EQ(printList(e, kTargetPreview, 10), kErrCancelled);
  EXPECT_EQ(e.getErrorText(), "Der Druck wurde abgebrochen.");
  // A preview job opens an output at the host too, besides the pages the engine keeps; the cancel
  // drops both.
  ASSERT_EQ(host.outputs.size(), 1u);
  EXPECT_TRUE(host.outputs[0]->aborted);
  EXPECT_FALSE(host.outputs[0]->finished);
  EXPECT_TRUE(e.previewPages().empty());
  EXPECT_FALSE(e.jobOpen());
}

TEST_F(EngineTest, AnOutputThatCannotBeOpenedEndsTheJob) {
  Engine e(host);
  // The output is opened only with the first finished page, so printStart() still succeeds and the
  // error comes from a later step.
  host.outputFails = true;
  EXPECT_EQ(printList(e, kTargetPrinter, 5), kErrNotWritable);
  EXPECT_EQ(e.getErrorText(), "Die Ausgabe kann nicht geschrieben werden.");
  EXPECT_FALSE(e.jobOpen());
}

TEST_F(EngineTest, AJobPastItsBoundOnPagesStops) {
  // Row and table are both 20 high, so each record fills a page and 10001 records need one page
  // more than allowed.
  list = write("SEITE.LST", "BEXREPORT 1 LIST\nTABLE 10 10 100 20 ROW 20\nCOLUMN 50 \"\" \"{NR}\"\nEND\n");
  Engine e(host);
  EXPECT_EQ(printList(e, kTargetPrinter, kMaxJobPages + 1), kErrTooLong);
  EXPECT_EQ(e.getErrorText(), "Der Druck wurde nach 10000 Seiten abgebrochen: mehr Seiten druckt ein Auftrag nicht.");
  ASSERT_EQ(host.outputs.size(), 1u);
  EXPECT_EQ(host.outputs[0]->pages.size(), static_cast<std::size_t>(kMaxJobPages));
  EXPECT_TRUE(host.outputs[0]->aborted);
  EXPECT_FALSE(e.jobOpen());
}

TEST_F(EngineTest, APreviewPastItsBoundOnMemoryStops) {
  // 64 KiB for the kept pages with the usual bound on pages, so the memory bound is the one that
  // is hit.
  Engine e(host, JobLimits{kMaxJobPages, 64 * 1024});
  EXPECT_EQ(printList(e, kTargetPreview, 2000), kErrTooLong);
  const std::string text = e.getErrorText();
  // The number of pages in the text is not compared, since it depends on the sizes of the page
  // types and the capacities of their strings.
  EXPECT_EQ(text.substr(0, 24), "Die Vorschau wurde nach ");
  EXPECT_EQ(text.substr(text.find(" Seiten")),
            " Seiten abgebrochen: mehr Seiten fasst sie nicht. Bitte drucken Sie auf einen Drucker oder in eine "
            "PDF-Datei.");
  EXPECT_TRUE(e.previewPages().empty());
  EXPECT_FALSE(e.jobOpen());
  Engine roomy(host);
  EXPECT_EQ(printList(roomy, kTargetPreview, 2000), 0);
  // 2000 records at three a page make 666 full pages and one with the last two.
  EXPECT_EQ(roomy.previewPages().size(), 667u);
}

TEST_F(EngineTest, ACutRowIsReportedOnceAtTheEnd) {
  // A row 30 high does not fit a table 20 high, so each of the three records is cut on a page of
  // its own, yet there is one message.
  list = write("HOCH.LST", "BEXREPORT 1 LIST\nTABLE 10 10 100 20 ROW 30\nCOLUMN 50 \"\" \"{NR}\"\nEND\n");
  Engine e(host);
  ASSERT_EQ(printList(e, kTargetPrinter, 3), 0);
  EXPECT_EQ(host.outputs[0]->pages.size(), 3u);
  EXPECT_EQ(host.messages,
            std::vector<std::string>{"Ein Datensatz war zu hoch für die Seite und wurde abgeschnitten gedruckt."});
}

TEST_F(EngineTest, CancelledOptionsPrintNothing) {
  Engine e(host);
  host.optionsAnswer = 1;
  EXPECT_EQ(printList(e, kTargetPrinter, 3), 1);
  EXPECT_TRUE(host.outputs.empty());
  EXPECT_FALSE(e.jobOpen());
}

TEST_F(EngineTest, PrinterSetupWritesThePrinterFile) {
  Engine e(host);
  host.setupResult.name = "PDF";
  host.setupResult.offsetX = 2.5;
  EXPECT_EQ(e.printerSetup(nullptr, 2, list), 0);
  EXPECT_EQ(readPrinterSettings((dir / "LISTE.LSP").string()), host.setupResult);
  // Now the dialog is cancelled: the call still gives 0, but the new name must not reach the file.
  host.setupAnswer = 1;
  host.setupResult.name = "anders";
  EXPECT_EQ(e.printerSetup(nullptr, 2, list), 0);
  EXPECT_EQ(readPrinterSettings((dir / "LISTE.LSP").string()).name, "PDF");
}

TEST_F(EngineTest, DesignGetsTheDefinitions) {
  Engine e(host);
  e.defineVariableStart();
  e.defineFieldStart();
  e.defineVariable("A", "1");
  // The same name in lower case replaces A, so the host logs one variable and one field.
  e.defineVariable("a", "2");
  e.defineField("B", "3");
  EXPECT_EQ(e.design(nullptr, "Titel entwerfen", 2, list), 0);
  EXPECT_EQ(host.log.back(), "design Titel entwerfen 1/1");
}
}  // namespace
}  // namespace bex::report
