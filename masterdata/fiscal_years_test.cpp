/*
 * Runs year creation and switching against a real program directory with one client, and compares
 * the year list, the folders on disk and the global context afterwards. The failure tests check
 * that the list stays as it was, and also what became of the folder when creation broke off or
 * found a stray one. One test kills a child process at ten moments of a creation and repeats the
 * same year, to show that the marker and the temporary name let it start anew.
 */
#include "masterdata/fiscal_years.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/context.h"
#include "masterdata/client_choice.h"
#include "masterdata/client_setup.h"
#include "masterdata/client_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_process.h"
#include "platform/base/test_refusal.h"
#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using bex::testing::expectRefusal;

namespace fs = std::filesystem;
using testing::ProgramDirFixture;
using testing::rowCount;

// A client MAN1 with the year 1997 in use.
class FiscalYearTest : public ::testing::Test {
 protected:
  // Applying the choice makes the new client current; switchFiscalYear refuses without one, and
  // expectContextOn1997 compares against the state reached here.
  FiscalYearTest() {
    db::Table clients(m_dir.path(), kClientTable);
    clients.open();
    clients.insert();
    clients.fieldByName("Firma1").setText("Jahreswechsel KG");
    const NewClient client = createClient(m_dir.path(), clients, ChartChoice::Skr03, 1997);
    applyClientChoice(resolveClientChoice(m_dir.path(), clients));
    m_clientDir = client.clientDir;
    m_year1997 = m_clientDir + "/1997";
  }

  // Keeps the order in which the table delivers its rows, so comparing with {1997, 1998} checks
  // the order as well as the set.
  std::vector<std::int32_t> listedYears() {
    std::vector<std::int32_t> years;
    db::Table t(m_clientDir, kYearTable);
    t.open();
    for (t.first(); !t.eof(); t.next()) years.push_back(t.fieldByName("Buchungsjahr").asInteger());
    return years;
  }

  // Looks at the context and at a path holder, because a half-done switch would leave the two on
  // different years.
  void expectContextOn1997() {
    const app::TCurrentContext& c = app::CurrentContext();
    EXPECT_EQ(c.FiscalYear, 1997);
    EXPECT_EQ(c.DataDir, m_year1997);
    EXPECT_EQ(app::PathHolders().Tbl_Manandt.DatabaseName, m_year1997);
  }

  ProgramDirFixture m_dir;
  std::string m_clientDir;
  std::string m_year1997;
};

// Both ends count: 2027 - 1995 + 1 = 33.
TEST(YearChoicesTest, RunFrom1995ToNextYear) {
  const std::vector<std::int32_t> years = yearChoices(2026);
  ASSERT_EQ(years.size(), 33u);
  EXPECT_EQ(years.front(), 1995);
  EXPECT_EQ(years.back(), 2027);
  EXPECT_EQ(yearChoices(currentYear()).back(), currentYear() + 1);
}

TEST_F(FiscalYearTest, FollowingYearTakesChartAsItStandsAndStartsWithoutPostings) {
  // 1997 as it stands: a balance in one account, a posting, a posting text,
  // and a changed hierarchy that must not travel.
  {
    db::Table accounts(m_year1997, "KONTEN");
    accounts.open();
    // Edits the row the table stands on after opening. The copy is read below in the same way,
    // without a search, so both sides speak of the same account.
    accounts.edit();
    accounts.fieldByName("Anfangsbestand").setFloat(1234.5);
    accounts.post();
    db::Table postings(m_year1997, "BUCHUNG");
    postings.open();
    postings.insert();
    postings.fieldByName("BuchNr").setInteger(1);
    postings.post();
    db::Table texts(m_year1997, "BUCH_TXT");
    texts.open();
    texts.insert();
    texts.field(0).setText("1");
    texts.post();
    db::Table kinds(m_year1997, "KO_ART");
    kinds.open();
    // Makes this year's KO_ART one row shorter than the template. The row count compared below can
    // then tell a table made from the template from one copied out of 1997.
    kinds.remove();
  }

  createFiscalYear(m_dir.path(), m_clientDir, m_year1997, 1998);

  const std::string year1998 = m_clientDir + "/1998";
  db::Table old(m_year1997, "KONTEN");
  db::Table copied(year1998, "KONTEN");
  old.open();
  copied.open();
  ASSERT_EQ(copied.recordCount(), old.recordCount());
  EXPECT_EQ(copied.fieldByName("Kontonummer").asInteger(), old.fieldByName("Kontonummer").asInteger());
  EXPECT_DOUBLE_EQ(copied.fieldByName("Anfangsbestand").asFloat(), 1234.5);
  // These two come from the year in use, so they are measured against 1997, while the next group
  // is measured against the program directory.
  for (const char* table : {"MWST", "ADRESSEN"})
    EXPECT_EQ(rowCount(year1998, table), rowCount(m_year1997, table)) << table;
  for (const char* table : {"KO_ART", "KO_UART", "BILANZ"})
    EXPECT_EQ(rowCount(year1998, table), rowCount(m_dir.path(), table)) << table;
  for (const char* table : {"BUCH_TXT", "BUCHUNG", "STAPEL", "MACRO", "SPLITT"})
    EXPECT_EQ(rowCount(year1998, table), 0) << table;

  EXPECT_EQ(listedYears(), (std::vector<std::int32_t>{1997, 1998}));
  db::Table years(m_clientDir, kYearTable);
  years.open();
  ASSERT_TRUE(years.findKey(db::Value{std::int64_t{1998}}));
  EXPECT_EQ(years.fieldByName("Verzeichnis").asText(), "1998");
  // Creating a year must not switch to it: 1997 stays the working year until switchFiscalYear is
  // called.
  expectContextOn1997();
}

TEST_F(FiscalYearTest, ExistingYearIsRefusedAndNothingChanges) {
  expectRefusal([&] { createFiscalYear(m_dir.path(), m_clientDir, m_year1997, 1997); },
                "Buchungsjahr schon vorhanden!");
  EXPECT_EQ(listedYears(), (std::vector<std::int32_t>{1997}));
  EXPECT_TRUE(fiscalYearExists(m_clientDir, 1997));
  EXPECT_FALSE(fiscalYearExists(m_clientDir, 1998));
}

TEST_F(FiscalYearTest, FailedCreationListsNoYearAndLeavesNoFolder) {
  // Without its source table the copying breaks off after the folder has been started. The
  // expected text therefore has the prefix from failWith followed by the engine's own message.
  db::dropTable(m_year1997, "ADRESSEN");
  expectRefusal(
      [&] { createFiscalYear(m_dir.path(), m_clientDir, m_year1997, 1998); },
      "Das Buchungsjahr 1998 konnte nicht angelegt werden.\nDie Tabelle 'ADRESSEN.DB' gibt es im Verzeichnis '" +
          m_year1997 + "' nicht.");
  EXPECT_FALSE(fs::exists(m_clientDir + "/1998"));
  EXPECT_EQ(listedYears(), (std::vector<std::int32_t>{1997}));
  expectContextOn1997();
}

TEST_F(FiscalYearTest, StrayYearFolderIsRefusedAndLeftAsItIs) {
  // A folder without a marker file counts as somebody's data, not as the leftover of a killed run.
  // It is refused before any table is made, hence the message without the "Das Buchungsjahr"
  // prefix.
  fs::create_directory(m_clientDir + "/1999");
  std::ofstream(m_clientDir + "/1999/notiz.txt") << "nicht löschen";
  expectRefusal([&] { createFiscalYear(m_dir.path(), m_clientDir, m_year1997, 1999); },
                "Das Verzeichnis " + m_clientDir + "/1999 konnte nicht angelegt werden: es ist bereits vorhanden.");
  EXPECT_TRUE(fs::exists(m_clientDir + "/1999/notiz.txt"));
  EXPECT_FALSE(db::tableExists(m_clientDir + "/1999", "KONTEN"));
  EXPECT_EQ(listedYears(), (std::vector<std::int32_t>{1997}));
}

// Every entry of dir except the engine's log files, which come and go with its connections.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // Names beginning with a dot stay in the list, so a temporary folder left behind would show up
    // in the comparison.
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(name);
  }
  // A directory iterator promises no order; sorting makes the result comparable with a sorted
  // expectation.
  std::sort(names.begin(), names.end());
  return names;
}

// A creation killed anywhere on its way leaves nothing that blocks the same
// year: it can be created again at once, whole.
TEST_F(FiscalYearTest, AKilledCreationCanBeRepeatedAtOnce) {
  // Times one undisturbed creation as the measure for the kills below; its year, 2010, lies
  // outside the range 1998 to 2007 used there.
  const auto started = std::chrono::steady_clock::now();
  createFiscalYear(m_dir.path(), m_clientDir, m_year1997, 2010);
  const auto took = std::chrono::steady_clock::now() - started;
  constexpr int kKills = 10;
  int killedMidway = 0;
  for (int k = 0; k < kKills; ++k) {
    const std::int32_t year = 1998 + k;
    SCOPED_TRACE(year);
    db::releaseLiveScans();
    {
      // The child ticks just before it starts creating, so the sleep below is measured from the
      // creation and not from the start of the process.
      bex::testing::ChildProcess child([&](const auto& tick) {
        tick();
        createFiscalYear(m_dir.path(), m_clientDir, m_year1997, year);
      });
      ASSERT_TRUE(child.awaitTicks(1));
      // Spreads the kills evenly over the measured time: 1/11 of it for the first year, 10/11 for
      // the last.
      std::this_thread::sleep_for(took * (k + 1) / (kKills + 1));
      child.kill();
      child.wait();
    }
    // A listed year would be refused with kYearExists, so there is nothing to repeat; only years
    // without a row count as killed midway.
    if (fiscalYearExists(m_clientDir, year)) continue;  // it had finished
    ++killedMidway;
    EXPECT_NO_THROW(createFiscalYear(m_dir.path(), m_clientDir, m_year1997, year));
    EXPECT_TRUE(fiscalYearExists(m_clientDir, year));
    for (const char* table : {"KONTEN", "MWST", "ADRESSEN", "BUCHUNG", "STAPEL", "MACRO", "SPLITT"})
      EXPECT_TRUE(db::tableExists(m_clientDir + "/" + std::to_string(year), table)) << table;
  }
  EXPECT_GE(killedMidway, 2);  // kills spread over the measured time; a loaded machine shifts them
  std::vector<std::string> expected = {"1997", "2010", "bex-vodi.sqlite"};
  for (int k = 0; k < kKills; ++k) expected.push_back(std::to_string(1998 + k));
  std::sort(expected.begin(), expected.end());
  // Compares the whole directory, not just the years wanted: each year stands there once, and no
  // temporary folder of a killed run remains.
  EXPECT_EQ(namesIn(m_clientDir), expected);
}

TEST_F(FiscalYearTest, SwitchingMovesYearAndPathHolderTogether) {
  createFiscalYear(m_dir.path(), m_clientDir, m_year1997, 1998);
  switchFiscalYear(1998, "1998");
  const app::TCurrentContext& c = app::CurrentContext();
  EXPECT_EQ(c.FiscalYear, 1998);
  EXPECT_EQ(c.DataDir, m_clientDir + "/1998");
  EXPECT_EQ(c.ClientDir, m_clientDir);
  EXPECT_EQ(app::PathHolders().Tbl_Manandt.DatabaseName, m_clientDir + "/1998");
  // The client's own table keeps pointing at the client directory; only the year's path holder
  // follows the switch.
  EXPECT_EQ(app::PathHolders().Tbl_Mandant_Echt.DatabaseName, m_clientDir);
}

TEST_F(FiscalYearTest, SwitchingToABadFolderNameChangesNothing) {
  for (const char* bad : {"../../etc", "", "98"}) {
    SCOPED_TRACE(bad);
    expectRefusal([&] { switchFiscalYear(1998, bad); }, "Das Verzeichnis \"" + std::string(bad) +
                                                            "\" des Buchungsjahres ist ungültig: erlaubt ist nur die "
                                                            "vierstellige Jahreszahl.");
    // Checked after each bad name, so a partial change by one of them cannot hide behind the next.
    expectContextOn1997();
  }
}

// No client is created here, so ClientDir is empty and the switch stops before it looks at the
// folder name. The context must still be at its initial values afterwards.
TEST(SwitchFiscalYearTest, WithoutClientIsRefused) {
  ProgramDirFixture dir;
  expectRefusal(
      [&] { switchFiscalYear(1998, "1998"); },
      "Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen Mandanten aus oder\nlegen Sie "
      "eine neue Firma an!");
  EXPECT_EQ(app::CurrentContext().FiscalYear, 0);
  EXPECT_EQ(app::PathHolders().Tbl_Manandt.DatabaseName, "");
}

}  // namespace
}  // namespace bex::masterdata
