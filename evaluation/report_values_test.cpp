/*
 * Checks value names and templates against a real MANDANT table and real files. The program
 * directory is built once and shared by all tests, while each test gets a fresh EvaluationState.
 * Files and client rows that one test adds remain for the next, so every test writes templates
 * under names of its own. Errors are compared by their full German text.
 */
#include "evaluation/report_values.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "platform/base/error.h"
#include "platform/db/db_test_support.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
using db::testing::errorOf;
using testing::EvaluationFixture;

// A program directory whose client 1 is "Müller & Söhne GmbH", year 1997.
class ReportValues : public ::testing::Test {
 protected:
  // Runs once for the suite. Mandant is not set here; client() relies on this first row having
  // number 1.
  static void SetUpTestSuite() {
    year = new EvaluationFixture;
    db::Table clients(year->programDir(), "MANDANT");
    clients.open();
    clients.append();
    clients.fieldByName("Firma1").setText("Müller & Söhne GmbH");
    clients.fieldByName("Steuernummer").setText("12/345/67890");
    clients.fieldByName("Buchungsjahr").setInteger(1997);
    clients.post();
  }
  static void TearDownTestSuite() { delete year; }
  ClientSource client() const { return ClientSource{year->programDir(), 1}; }
  std::string value(const std::string& name) const { return GetReportValue(name, state, client()); }
  void writeTemplate(const std::string& name, const std::string& bytes) const {
    std::ofstream(year->programDir() + "/" + name, std::ios::binary) << bytes;
  }
  std::vector<std::string> load(const std::string& name) const {
    // Starts with a stale line, so each comparison also proves that loading replaces the old
    // contents.
    std::vector<std::string> lines{"old"};
    LoadTemplateText(name, lines, state, client());
    return lines;
  }

  static EvaluationFixture* year;
  EvaluationState state;
};
EvaluationFixture* ReportValues::year = nullptr;

// Covers the name syntax in one table: case, blanks, widths of both signs, the limits of the box
// range and names that lead nowhere.
TEST_F(ReportValues, TheEdgeList) {
  state.VatTax[83] = 1234.5;
  // Without decimals the base 1234.5 is rounded up to 1235, while the tax keeps its two places.
  state.VatBase[83] = 1234.5;
  // Rounds to zero and must show as "0.00" without a minus sign.
  state.VatTax[7] = -0.004;
  state.PeriodText = "März 1997";
  state.CorrectedFlag = 1;
  const std::string tax = "   1234.50";
  // In "UST.83" the 83 is read as a width, which leaves the unknown name "UST" and so just the 46
  // fill blanks. "UST.0S" is a real box, but "UST.XS" is not, although X also reads as 0. Cuts
  // count characters, not bytes: "Mül" is three characters in four bytes.
  const std::pair<const char*, std::string> cases[] = {
      {"UST.83S", tax},
      {"UST.83N", "      1235"},
      {"ust.83s", tax},
      {" UST.83S ", tax},
      {"UST.83S.12", tax + "  "},
      {"UST.83S.5", "   12"},
      {"UST.83S.-12", "  " + tax},
      {"UST.83S.-5", "34.50"},
      {"UST.83", std::string(46, ' ')},
      {"UST.41N", "         0"},
      {"UST.0S", "      0.00"},
      {"UST.7S", "      0.00"},
      {"UST.100N", "         0"},
      {"UST.101S", ""},
      {"UST.-1S", ""},
      {"UST.XS", ""},
      {"UST.XS.4", "    "},
      {"UST.S", ""},
      {"FIRMA.BUCHUNGSJAHR", "1997"},
      {"firma.firma1", "Müller & Söhne GmbH"},
      {"FIRMA.FIRMA1.30", "Müller & Söhne GmbH           "},
      {"FIRMA.FIRMA1.3", "Mül"},
      {"FIRMA.FIRMA1.-21", "  Müller & Söhne GmbH"},
      {"FIRMA.FIRMA2", ""},
      {"ZEITRAUM", "März 1997"},
      {"ZEITRAUM.6", "März 1"},
      {"BERICHTIGT", "1"},
      {"UNBEKANNT", ""},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(value(name), expected) << name;
}

TEST_F(ReportValues, SuppressZeroEmptiesZeroVatValuesOnly) {
  state.SuppressZero = true;
  // Not zero as a number, but "0.00" once formatted, so it is expected to vanish too.
  state.VatTax[83] = 0.004;
  state.VatBase[86] = 100;
  EXPECT_EQ(value("UST.41N"), "");
  EXPECT_EQ(value("UST.83S"), "");
  EXPECT_EQ(value("UST.86N"), "       100");
  // Suppression concerns VAT values alone; the correction flag still shows its 0.
  EXPECT_EQ(value("BERICHTIGT"), "0");
}

TEST_F(ReportValues, ClientColumnsAreFoundByNameOnly) {
  EXPECT_EQ(errorOf([&] { value("FIRMA.NICHTDA"); }), "Feld 'NICHTDA' nicht gefunden.");
  // Everything after "FIRMA." is taken as one column name, quote and blanks included, and comes
  // back unchanged in the message.
  EXPECT_EQ(errorOf([&] { value("FIRMA.FIRMA1\" FROM MANDANT --"); }),
            "Feld 'FIRMA1\" FROM MANDANT --' nicht gefunden.");
  // A known column of a client without a row gives the empty text, not an error.
  EXPECT_EQ(GetReportValue("FIRMA.FIRMA1", state, ClientSource{year->programDir(), 99}), "");
}

TEST_F(ReportValues, TemplatesReplacePlaceholdersLineByLine) {
  state.VatTax[83] = 1234.5;
  state.PeriodText = "Gesamtjahr 1997";
  // Mixes CRLF and LF ends and leaves the last line open. "{ohne Ende}" is a complete placeholder
  // with an unknown name, so it disappears, while the lone braces in "offen {" and at the end of
  // the fourth line remain.
  writeTemplate("Kopf.txt",
                "Firma: {FIRMA.FIRMA1} ({FIRMA.BUCHUNGSJAHR})\r\n"
                "{ZEITRAUM}: {UST.83S}\r\n"
                "offen {\r\n"
                "{ohne Ende} und {\n"
                "last line without end");
  const std::vector<std::string> expected = {"Firma: Müller & Söhne GmbH (1997)", "Gesamtjahr 1997:    1234.50",
                                             "offen {", " und {", "last line without end"};
  EXPECT_EQ(load("Kopf.txt"), expected);
  EXPECT_EQ(load("KOPF.TXT"), expected);
  EXPECT_EQ(load("fehlt.txt"), std::vector<std::string>{});
}

TEST_F(ReportValues, TemplateLinesAreCutTo255Characters) {
  std::string umlauts;
  // The 240 umlauts take 480 bytes but count as 240 characters, which leaves room for 15 more:
  // "Müller & Söhne " with its trailing blank.
  for (int i = 0; i < 240; ++i) umlauts += "ä";
  writeTemplate("lang.txt", std::string(300, 'x') + "\n" + umlauts + "{FIRMA.FIRMA1}\n");
  const auto lines = load("lang.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], umlauts + "Müller & Söhne ");
}

TEST_F(ReportValues, Windows1252TemplatesAreRead) {
  // The bytes FC and DF are ü and ß in Windows-1252 and do not form valid UTF-8 here, which
  // triggers the conversion. The literal is split because the e would otherwise be read as a
  // further hex digit.
  writeTemplate("alt.txt", "Gr\xfc\xdf" "e an {FIRMA.FIRMA1}\r\n");
  EXPECT_EQ(load("alt.txt"), std::vector<std::string>{"Grüße an Müller & Söhne GmbH"});
}

TEST_F(ReportValues, AValueHoldingAPlaceholderIsExpandedAgainAndEnds) {
  db::Table clients(year->programDir(), "MANDANT");
  clients.open();
  clients.append();
  // Each expansion puts one more x in front of the same placeholder. Once the line has reached 255
  // characters, the next x pushes the closing brace off the end, and nothing is left to replace.
  clients.fieldByName("Firma1").setText("x{FIRMA.FIRMA1}");
  clients.post();
  // The table numbers the new client itself, so the number is read back after the post.
  const std::int32_t self = clients.fieldByName("Mandant").asInteger();
  std::vector<std::string> lines;
  writeTemplate("selbst.txt", "{FIRMA.FIRMA1}\n");
  LoadTemplateText("selbst.txt", lines, state, ClientSource{year->programDir(), self});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].substr(0, 5), "xxxxx");
}

// A FIFO once froze the program in open(), a link to /dev/zero read until memory ran out.
TEST_F(ReportValues, TemplatesThatAreNoFilesOrTooLargeAreRefused) {
  const std::string dir = year->programDir();
  std::filesystem::create_directory(dir + "/Ordner.txt");
  ASSERT_EQ(::mkfifo((dir + "/ROHR.TXT").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/NULL.TXT");
  // One byte above the limit must fail, while the next file, exactly 1048576 bytes long, must
  // load.
  writeTemplate("GROSS.TXT", std::string(1024 * 1024 + 1, 'x'));
  writeTemplate("GENAU.TXT", std::string(1024 * 1024, 'x'));
  // The names are partly spelled differently from the files on disk: "ordner.TXT" finds
  // "Ordner.txt", and the message repeats the spelling the caller asked for.
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {{"ordner.TXT", "Die Vorlage ordner.TXT ist keine gewöhnliche Datei."},
               {"ROHR.TXT", "Die Vorlage ROHR.TXT ist keine gewöhnliche Datei."},
               {"NULL.TXT", "Die Vorlage NULL.TXT ist keine gewöhnliche Datei."},
               {"GROSS.TXT", "Die Vorlage GROSS.TXT ist zu groß."},
               {"GENAU.TXT", "(no error)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    EXPECT_EQ(errorOf([&] { LoadTemplateText(c.name, lines, state, client()); }), c.message);
  }
}

// The second line fails, so "eins" is kept and "drei" is never reached.
TEST_F(ReportValues, AnUnknownColumnKeepsTheLinesBefore) {
  writeTemplate("fehler.txt", "eins\n{FIRMA.NICHTDA}\ndrei\n");
  std::vector<std::string> lines;
  EXPECT_EQ(errorOf([&] { LoadTemplateText("fehler.txt", lines, state, client()); }),
            "Feld 'NICHTDA' nicht gefunden.");
  EXPECT_EQ(lines, std::vector<std::string>{"eins"});
}
}  // namespace
}  // namespace bex::evaluation
