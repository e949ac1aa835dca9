/*
 * Runs the export against real tables in a temporary directory and compares the written file byte
 * by byte, so separators, line ends and charset are all fixed by the expected strings. Most cases
 * fill the fixture's table T with rows() and export it with run(), which also checks the progress
 * reporting; cases needing other columns create a table of their own. The last two tests cover the
 * separator rule and the choice of source table without a database.
 */
#include "exchange/text_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/progress_double.h"
#include "platform/base/test_files.h"
#include "platform/db/db_test_support.h"
#include "platform/intl/regional_settings.h"

namespace bex::exchange {
namespace {
using db::FieldType;
using db::Value;
using db::testing::errorOf;
using db::testing::fieldDef;
using db::testing::primaryIndex;


class TextExport : public ::testing::Test {
 protected:
  // The regional settings are shared by the whole process, so they are reset before each test; the
  // expected decimal comma and date format depend on them.
  void SetUp() override {
    intl::setSettings(intl::RegionalSettings{});
    db::createTable(m_dir.path(), {"T", {fieldDef("A", FieldType::Integer), fieldDef("B", FieldType::Text, 40)},
                                   {primaryIndex({"A"})}});
  }
  void rows(const std::vector<std::vector<Value>>& r) { db::testing::appendRows(m_dir.path(), "T", r); }
  // With cancelOnStep 0 the export runs to its end. The title must appear exactly once and the end
  // be reported exactly once, for a cancelled run as well. The table is created as "T" but
  // requested as "T.DB", so both spellings must lead to the same table.
  ExportOutcome run(const ExportFormat& format = {}, int cancelOnStep = 0) {
    app::RecordingProgress progress(cancelOnStep);
    const ExportOutcome outcome = exportTable({m_dir.path(), "T.DB"}, file(), format, progress);
    EXPECT_EQ(progress.titles, std::vector<std::string>{"Datenexport ..."});
    EXPECT_EQ(progress.ended, 1);
    return outcome;
  }
  std::string file() const { return m_dir.path() + "/export.txt"; }

  bex::testing::TempDir m_dir;
};

TEST_F(TextExport, EveryLineEndsWithTheSeparatorAndCrLf) {
  rows({{Value(1), Value(std::string("x"))}});
  EXPECT_EQ(run(), ExportOutcome::Completed);
  EXPECT_EQ(bex::testing::readFile(file()), "A;B;\r\n1;x;\r\n");
}

TEST_F(TextExport, AnEmptyTableGivesTheHeaderOnly) {
  EXPECT_EQ(run(), ExportOutcome::Completed);
  EXPECT_EQ(bex::testing::readFile(file()), "A;B;\r\n");
}

TEST_F(TextExport, RowsComeInPrimaryOrderWithTheSeparatorAsTyped) {
  // Appended as 2, 1 so that insertion order and primary order differ.
  rows({{Value(2), Value(std::string("b"))}, {Value(1), Value(std::string("a"))}});
  run({"||", ExportCharset::Utf8});
  EXPECT_EQ(bex::testing::readFile(file()), "A||B||\r\n1||a||\r\n2||b||\r\n");
}

TEST_F(TextExport, ValuesThatWouldBreakTheColumnsAreQuoted) {
  // One value for each reason to quote. The quotes around EU are doubled inside the outer pair,
  // and the CR LF stays in the value as it is, so that record covers two physical lines.
  rows({{Value(1), Value(std::string("Miete; Büro"))},
        {Value(2), Value(std::string("Zoll \"EU\""))},
        {Value(3), Value(std::string("zwei\r\nZeilen"))}});
  run({";", ExportCharset::Utf8});
  EXPECT_EQ(bex::testing::readFile(file()),
            "A;B;\r\n1;\"Miete; Büro\";\r\n2;\"Zoll \"\"EU\"\"\";\r\n3;\"zwei\r\nZeilen\";\r\n");
}

TEST_F(TextExport, Windows1252IsTheDefaultAndLackingCharactersBecomeQuestionMarks) {
  // In Windows-1252 ö is the byte F6 and € is 80, while the rouble sign has no place there and
  // becomes "?". The UTF-8 run shows that the stored text itself is intact.
  rows({{Value(1), Value(std::string("Köln 5 € ₽"))}});
  run();
  EXPECT_EQ(bex::testing::readFile(file()), "A;B;\r\n1;K\xF6ln 5 \x80 ?;\r\n");
  run({";", ExportCharset::Utf8});
  EXPECT_EQ(bex::testing::readFile(file()), "A;B;\r\n1;Köln 5 € ₽;\r\n");
}

// A stored text cut inside a character must not take the next column with it.
TEST_F(TextExport, BrokenUtf8BecomesOneQuestionMarkAndTheNextColumnStays) {
  db::createTable(m_dir.path(), {"J",
                                 {fieldDef("BuchNr", FieldType::Integer), fieldDef("Buchungstext", FieldType::Text, 60),
                                  fieldDef("Soll", FieldType::Integer)},
                                 {primaryIndex({"BuchNr"})}});
  // E2 announces a three-byte character. A decoder that skipped three bytes unchecked would
  // swallow the separator and the 1 of 1200.
  db::testing::appendRows(m_dir.path(), "J", {{Value(1), Value(std::string("Ende\xE2")), Value(1200)}});
  app::RecordingProgress progress;
  exportTable({m_dir.path(), "J"}, file(), {}, progress);
  EXPECT_EQ(bex::testing::readFile(file()), "BuchNr;Buchungstext;Soll;\r\n1;Ende?;1200;\r\n");
}

TEST_F(TextExport, NumbersDatesAndEmptyFieldsInTheirTextForm) {
  db::createTable(m_dir.path(), {"N",
                                 {fieldDef("Nr", FieldType::Integer), fieldDef("Betrag", FieldType::Money),
                                  fieldDef("Satz", FieldType::Float), fieldDef("Datum", FieldType::Date),
                                  fieldDef("Text", FieldType::Text, 10)},
                                 {primaryIndex({"Nr"})}});
  db::testing::appendRows(m_dir.path(), "N",
                          {{Value(1), Value(1234567.5), Value(41.0), Value(729025), Value(std::string("a"))},
                           {Value(2), Value(0.1 + 0.2), Value(), Value(), Value()}});
  app::RecordingProgress progress;
  exportTable({m_dir.path(), "N"}, file(), {}, progress);
  EXPECT_EQ(bex::testing::readFile(file()), "Nr;Betrag;Satz;Datum;Text;\r\n1;1234567,5;41;01.01.1997;a;\r\n2;0,3;;;;\r\n");
}

TEST_F(TextExport, ACancelLeavesNoFileAndAnOlderOneUntouched) {
  rows({{Value(1), Value(std::string("a"))}, {Value(2), Value(std::string("b"))}, {Value(3), Value(std::string("c"))}});
  EXPECT_EQ(run({}, 3), ExportOutcome::Cancelled);  // after the second row
  EXPECT_FALSE(std::filesystem::exists(file()));
  // The temporary stream closes at the end of the statement, so "alt" is on disk before the next
  // export starts.
  std::ofstream(file()) << "alt";
  EXPECT_EQ(run({}, 2), ExportOutcome::Cancelled);
  EXPECT_EQ(bex::testing::readFile(file()), "alt");
  std::vector<std::string> others;  // beside the database and its log files
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    if (entry.path().filename().string().rfind("bex-vodi.sqlite", 0) != 0) others.push_back(entry.path().filename());
  EXPECT_EQ(others, std::vector<std::string>{"export.txt"});
}

TEST_F(TextExport, AFolderThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  app::RecordingProgress progress;
  const std::string missing = m_dir.path() + "/fehlt/export.txt";
  EXPECT_EQ(errorOf([&] { exportTable({m_dir.path(), "T"}, missing, {}, progress); }),
            "Die Exportdatei „" + missing + "“ kann nicht angelegt werden.");
  // The end of the progress is reported even though the export threw; otherwise a progress display
  // would stay open after the error.
  EXPECT_EQ(progress.ended, 1);
  EXPECT_NE(errorOf([&] { exportTable({m_dir.path(), "FEHLT"}, file(), {}, progress); }).find("FEHLT"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(TextExport, TheFileGetsTheUsualPermissions) {
  // With umask 022 a normally created file gets 0644. A temporary file made by mkstemp would have
  // 0600 and keep it through the rename. The mask belongs to the process, so it is put back before
  // the check.
  const mode_t old = ::umask(022);
  run();
  ::umask(old);
  EXPECT_EQ(std::filesystem::status(file()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

TEST(ExportSeparator, OnlyBlanksOrNothingCountAsSemicolon) {
  EXPECT_EQ(exportSeparator(""), ";");
  EXPECT_EQ(exportSeparator("   "), ";");
  EXPECT_EQ(exportSeparator(","), ",");
  // Blanks around another character are part of the separator and are not trimmed; a tab does not
  // count as a blank.
  EXPECT_EQ(exportSeparator(" | "), " | ");
  EXPECT_EQ(exportSeparator("\t"), "\t");
}

TEST(ExportSource, YearTablesFromTheYearAndClientsFromTheProgramDirectory) {
  struct Case {
    ExportChoice choice;
    std::string directory;
    std::string table;
  };
  // The two directories differ, so a table looked up in the wrong one shows: only the client table
  // comes from "/p".
  for (const Case& c : {Case{ExportChoice::Buchungen, "/j", "BUCHUNG.DB"}, Case{ExportChoice::Buchungsstapel, "/j", "STAPEL.DB"},
                        Case{ExportChoice::Kontenrahmen, "/j", "KONTEN.DB"}, Case{ExportChoice::Mandanten, "/p", "MANDANT.DB"}}) {
    const ExportSource s = exportSourceOf(c.choice, "/j", "/p");
    EXPECT_EQ(s.directory, c.directory);
    EXPECT_EQ(s.table, c.table);
  }
}
}  // namespace
}  // namespace bex::exchange
