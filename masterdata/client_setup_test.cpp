/*
 * Checks client set-up against real tables and folders in a program directory filled afresh from
 * the templates. The ClientSetupTest cases run createClient through success, a missing template, a
 * refused row and a killed process, and then look at what is left on disk and in the client row.
 * Two plain tests cover CreatedFolder's refusal and the accepted folder names. Tests that loop
 * over directory cases give each case its own ProgramDirFixture, so that clients of one case do
 * not shift the numbers of the next.
 */
#include "masterdata/client_setup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "masterdata/client_test_support.h"
#include "masterdata/created_folder.h"
#include "platform/base/error.h"
#include "platform/base/test_process.h"
#include "platform/base/test_refusal.h"
#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using bex::testing::expectRefusal;

namespace fs = std::filesystem;
using testing::ProgramDirFixture;
using testing::rowCount;

// A table added to the year functions has to be added here as well, or its absence would go
// unnoticed.
const std::vector<std::string> kYearTables = {"KONTEN", "MWST",    "KO_ART", "KO_UART", "BILANZ", "ADRESSEN",
                                              "BUCH_TXT", "BUCHUNG", "STAPEL", "MACRO",   "SPLITT"};

// Gives the names in table order, so comparing two lists also finds swapped fields. Types and
// sizes are not compared.
std::vector<std::string> fieldNames(const db::TableDef& def) {
  std::vector<std::string> names;
  for (const auto& f : def.fields) names.push_back(f.name);
  return names;
}

class ClientSetupTest : public ::testing::Test {
 protected:
  // A new client row as the assistant leaves it before "Speichern".
  void startNewRow(const std::string& firma) {
    // The row stays in insert state, because posting it is the job of createClient. Later rows in
    // the same test call insert() directly, as the table is open by then.
    m_clients.open();
    m_clients.insert();
    m_clients.fieldByName("MandantenNr").setText("K-" + firma);
    m_clients.fieldByName("Firma1").setText(firma);
  }

  // Declared before m_clients, whose initializer needs the path. Members are destroyed in reverse
  // order, so the table goes before its directory does.
  ProgramDirFixture m_dir;
  db::Table m_clients{m_dir.path(), kClientTable};
};

TEST_F(ClientSetupTest, FirstFreeNumberSkipsEveryExistingName) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // made in the program directory
    std::vector<std::string> rowFolders;  // Verzeichnis of client rows
    int expected;
  };
  // "only MAN2" expects 1, since the search takes the first gap and not the highest number plus
  // one. " MAN2 " with blanks shows that stored names are trimmed before they are compared.
  const std::vector<Case> cases = {
      {"nothing there", {}, {}, 1},
      {"MAN1 and MAN2", {"MAN1", "MAN2"}, {}, 3},
      {"only MAN2", {"MAN2"}, {}, 1},
      {"a folder in lower case", {"man1"}, {}, 2},
      {"MAN10 does not take MAN1", {"MAN10"}, {}, 1},
      {"a client whose folder is gone", {}, {"MAN1", " MAN2 "}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramDirFixture dir;
    for (const auto& f : c.folders) fs::create_directory(dir.sub(f));
    db::Table clients(dir.path(), kClientTable);
    clients.open();
    for (const auto& v : c.rowFolders) {
      clients.insert();
      clients.fieldByName("Verzeichnis").setText(v);
      // Posted, because the search reads the names with a query on the stored table.
      clients.post();
    }
    EXPECT_EQ(firstFreeClientNumber(dir.path()), c.expected);
  }
}

TEST_F(ClientSetupTest, AnExistingFolderThatCannotBeWrittenDoesNotBlockNewClients) {
  fs::create_directory(m_dir.sub("MAN1"));
  // Can be listed but not written. It holds no marker, so it is no leftover, and its mere
  // existence takes number 1; the set-up moves on to MAN2 without trying to write there.
  fs::permissions(m_dir.sub("MAN1"), fs::perms::owner_read | fs::perms::owner_exec);
  startNewRow("Nach gesperrtem Ordner");
  const NewClient client = createClient(m_dir.path(), m_clients, ChartChoice::Skr03, 1997);
  fs::permissions(m_dir.sub("MAN1"), fs::perms::owner_all);
  EXPECT_EQ(client.verzeichnis, "MAN2");
  EXPECT_TRUE(db::tableExists(m_dir.sub("MAN2/1997"), "KONTEN"));
}

TEST_F(ClientSetupTest, NewClientGetsItsFoldersYearAndEveryYearTable) {
  struct Case {
    const char* name;
    ChartChoice chart;
    const char* accounts;  // the template KONTEN must equal; nullptr: empty
    const char* rates;
  };
  const std::vector<Case> cases = {
      {"SKR 03", ChartChoice::Skr03, "BEX_SK03", "MWSTSK03"},
      {"SKR 04", ChartChoice::Skr04, "BEX_SK04", "MWSTSK04"},
      {"no chart", ChartChoice::None, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramDirFixture dir;
    // An address in the template shows that ADRESSEN is copied, not made empty.
    {
      db::Table addresses(dir.path(), "ADRESSEN");
      addresses.open();
      addresses.insert();
      addresses.fieldByName("KNummer").setInteger(7);
      addresses.fieldByName("Firma1").setText("Vorlage GmbH");
      addresses.post();
    }
    db::Table clients(dir.path(), kClientTable);
    clients.open();
    clients.insert();
    clients.fieldByName("Firma1").setText(c.name);

    const NewClient client = createClient(dir.path(), clients, c.chart, 1997);

    EXPECT_EQ(client.verzeichnis, "MAN1");
    EXPECT_EQ(client.clientDir, dir.sub("MAN1"));
    const std::string yearDir = dir.sub("MAN1/1997");
    ASSERT_TRUE(fs::is_directory(yearDir));
    for (const auto& table : kYearTables) EXPECT_TRUE(db::tableExists(yearDir, table)) << table;

    // Without a chart the tables are still shaped like the SKR 03 templates, so the field names
    // are compared with those.
    const std::string accountsFrom = c.accounts ? c.accounts : "BEX_SK03";
    const std::string ratesFrom = c.rates ? c.rates : "MWSTSK03";
    EXPECT_EQ(rowCount(yearDir, "KONTEN"), c.accounts ? rowCount(dir.path(), c.accounts) : 0);
    EXPECT_EQ(rowCount(yearDir, "MWST"), c.rates ? rowCount(dir.path(), c.rates) : 0);
    // Guards the row counts above: with an empty template, a copied table and one made empty would
    // look the same.
    EXPECT_GT(rowCount(dir.path(), accountsFrom), 0);
    EXPECT_EQ(fieldNames(db::readTableDef(yearDir, "KONTEN")), fieldNames(db::readTableDef(dir.path(), accountsFrom)));
    EXPECT_EQ(fieldNames(db::readTableDef(yearDir, "MWST")), fieldNames(db::readTableDef(dir.path(), ratesFrom)));
    for (const char* copied : {"KO_ART", "KO_UART", "BILANZ", "ADRESSEN"})
      EXPECT_EQ(rowCount(yearDir, copied), rowCount(dir.path(), copied)) << copied;
    // Exactly the address inserted above, so the row came from this directory's template.
    EXPECT_EQ(rowCount(yearDir, "ADRESSEN"), 1);
    for (const char* empty : {"BUCH_TXT", "BUCHUNG", "STAPEL", "MACRO", "SPLITT"})
      EXPECT_EQ(rowCount(yearDir, empty), 0) << empty;
    for (const char* posting : {"STAPEL", "MACRO", "SPLITT"})
      EXPECT_EQ(db::readTableDef(yearDir, posting).fields.size(), db::readTableDef(dir.path(), "BUCHUNG").fields.size())
          << posting;

    // BU_JAHR holds the one year; the client row names folder and year.
    db::Table years(client.clientDir, kYearTable);
    years.open();
    ASSERT_EQ(years.recordCount(), 1);
    EXPECT_EQ(years.fieldByName("Buchungsjahr").asInteger(), 1997);
    EXPECT_EQ(years.fieldByName("Verzeichnis").asText(), "1997");
    // addYearRow fills two fields and leaves the others null.
    EXPECT_TRUE(years.fieldByName("Status").isNull());
    // Browse state shows that the row was posted and not just filled.
    EXPECT_EQ(clients.state(), db::DatasetState::Browse);
    EXPECT_EQ(clients.recordCount(), 1);
    EXPECT_EQ(clients.fieldByName("Verzeichnis").asText(), "MAN1");
    EXPECT_EQ(clients.fieldByName("Buchungsjahr").asInteger(), 1997);
    EXPECT_EQ(clients.fieldByName("Firma1").asText(), c.name);
    // Neither the test nor createClient sets this field, so the number comes from storing the row.
    EXPECT_GT(clients.fieldByName("Mandant").asInteger(), 0);
  }
}

TEST_F(ClientSetupTest, DeletedClientKeepsItsFolderSoTheNextOneGetsAnotherNumber) {
  startNewRow("Erste");
  createClient(m_dir.path(), m_clients, ChartChoice::Skr03, 1997);
  // Deletes the row alone. MAN1 is still found as a folder, so the next client becomes MAN2
  // although no row names MAN1 any more.
  m_clients.remove();
  ASSERT_EQ(m_clients.recordCount(), 0);
  ASSERT_TRUE(fs::is_directory(m_dir.sub("MAN1")));
  m_clients.insert();
  EXPECT_EQ(createClient(m_dir.path(), m_clients, ChartChoice::Skr04, 1998).verzeichnis, "MAN2");
}

TEST_F(ClientSetupTest, MissingTemplateLeavesNoClientBehind) {
  // BILANZ is copied after KONTEN, MWST, KO_ART and KO_UART, so the failure strikes when the year
  // folder already holds tables that have to go.
  db::dropTable(m_dir.path(), "BILANZ");
  startNewRow("Ohne Bilanz");
  expectRefusal([&] { createClient(m_dir.path(), m_clients, ChartChoice::Skr03, 1997); },
                "Der Mandant konnte nicht angelegt werden.\nDie Tabelle 'BILANZ.DB' gibt es im Verzeichnis '" +
                    m_dir.path() + "' nicht.");
  EXPECT_FALSE(fs::exists(m_dir.sub("MAN1")));
  // The failure comes before createClient touches the row, so the user's input is still there and
  // can be sent again.
  EXPECT_EQ(m_clients.state(), db::DatasetState::Insert);
  EXPECT_EQ(m_clients.fieldByName("Verzeichnis").asText(), "");
  EXPECT_EQ(m_clients.fieldByName("Firma1").asText(), "Ohne Bilanz");
  m_clients.cancel();
  EXPECT_EQ(m_clients.recordCount(), 0);
}

TEST_F(ClientSetupTest, RefusedClientRowRemovesTheBuiltFolder) {
  startNewRow("Abgelehnt");
  // A value that is neither empty nor a valid folder name shows that the old content is put back
  // and not merely blanked.
  m_clients.fieldByName("Verzeichnis").setText("vorher");
  // Throws inside post(), when both fields are set and the folder already bears its real name.
  // This covers removal after place(), where the missing template covers removal before it.
  m_clients.beforePost = [](db::Table&) { throw Error("Die Zeile wird nicht gespeichert."); };
  expectRefusal([&] { createClient(m_dir.path(), m_clients, ChartChoice::Skr03, 1997); },
                "Die Zeile wird nicht gespeichert.");
  EXPECT_FALSE(fs::exists(m_dir.sub("MAN1")));
  EXPECT_EQ(m_clients.state(), db::DatasetState::Insert);
  EXPECT_EQ(m_clients.fieldByName("Verzeichnis").asText(), "vorher");
  // Null before the call and null again after it, not 0.
  EXPECT_TRUE(m_clients.fieldByName("Buchungsjahr").isNull());

  // Once the row is accepted, the same client is built in the same folder.
  m_clients.beforePost = nullptr;
  // Number 1 is free again because neither a folder nor a row holds it.
  EXPECT_EQ(createClient(m_dir.path(), m_clients, ChartChoice::Skr03, 1997).verzeichnis, "MAN1");
  EXPECT_EQ(m_clients.recordCount(), 1);
}

// A client set-up killed anywhere on its way leaves no folder that blocks its
// number or stays behind: the next client takes that number, whole.
TEST_F(ClientSetupTest, AKilledSetUpLeavesNoStrayFolder) {
  // Opens its own table on each call, so the child process and the parent do not share the
  // fixture's m_clients.
  auto setUp = [this](const std::string& firma) {
    db::Table clients(m_dir.path(), kClientTable);
    clients.open();
    clients.insert();
    clients.fieldByName("Firma1").setText(firma);
    return createClient(m_dir.path(), clients, ChartChoice::Skr03, 1997);
  };
  const auto started = std::chrono::steady_clock::now();
  // One complete run gives the time over which the kills are spread, and makes MAN1 as the first
  // listed client.
  setUp("Zum Messen");
  const auto took = std::chrono::steady_clock::now() - started;
  constexpr int kKills = 10;
  int killedMidway = 0;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE(k);
    // Each round ends with one more client, whether the child finished or the parent built it
    // afterwards. Numbers therefore run from 1 to listed without a gap, and the next one is listed
    // + 1.
    const int listed = rowCount(m_dir.path(), kClientTable);
    // rowCount has just read the table; connections it left open are released before the child
    // starts.
    db::releaseLiveScans();
    {
      bex::testing::ChildProcess child([&](const auto& tick) {
        // Signals right before the work begins, so the wait below measures the set-up and not the
        // start of the process.
        tick();
        setUp("Abgebrochen " + std::to_string(k));
      });
      ASSERT_TRUE(child.awaitTicks(1));
      // With ten kills the waits run from 1/11 of the measured time (k = 0) to 10/11 (k = 9).
      std::this_thread::sleep_for(took * (k + 1) / (kKills + 1));
      // A killed process runs no destructors, so CreatedFolder cannot tidy up. The system drops
      // its lock, and by that the next run recognises the leftover.
      child.kill();
      child.wait();
    }
    // One row more means that the post went through; such a client stays and counts in the next
    // round.
    if (rowCount(m_dir.path(), kClientTable) > listed) continue;  // it had finished
    ++killedMidway;
    // The broken attempt must not use up its number: with three clients listed, the next one is
    // MAN4 even if a partly built .MAN4 is lying there.
    EXPECT_EQ(setUp("Danach " + std::to_string(k)).verzeichnis, clientFolderName(listed + 1));
  }
  EXPECT_GE(killedMidway, 2);  // kills spread over the measured time; a loaded machine shifts them
  std::set<std::string> folders, named;
  // Temporary names such as ".MAN4" are listed too, so a leftover under one of them would show up
  // as an extra entry.
  for (const auto& e : fs::directory_iterator(m_dir.path()))
    if (e.is_directory()) folders.insert(e.path().filename().string());
  db::Query q(m_dir.path());
  q.setSql("SELECT Verzeichnis FROM MANDANT");
  q.open();
  for (q.first(); !q.eof(); q.next()) named.insert(q.field(0).asText());
  // Equality checks both directions: no folder without a client, and no client without its folder.
  EXPECT_EQ(folders, named);
}

TEST(CreatedFolderTest, AFolderThatExistedIsRefusedAndLeftAlone) {
  ProgramDirFixture dir;
  fs::create_directory(dir.sub("MAN1"));
  // A file without any marker makes this a folder with content of its own, and its survival proves
  // that nothing inside was removed.
  std::ofstream(dir.sub("MAN1/keep.txt")) << "x";
  // The constructor itself throws, so no CreatedFolder object exists and no destructor runs that
  // could delete the folder.
  expectRefusal([&] { CreatedFolder folder(dir.sub("MAN1")); },
                "Das Verzeichnis " + dir.sub("MAN1") + " konnte nicht angelegt werden: es ist bereits vorhanden.");
  EXPECT_TRUE(fs::exists(dir.sub("MAN1/keep.txt")));
}

TEST(ClientFolderNamesTest, OnlyTheNamesTheProgramWritesBecomePaths) {
  struct Case {
    const char* stored;
    const char* accepted;  // nullptr: refused
  };
  // "MAN" is too short with three characters and "MAN1234567890" too long with thirteen, as 4 to
  // 12 are allowed. "MAN-1" and "MAN 1" have a fitting length and prefix and fail on the digits.
  const std::vector<Case> clientCases = {
      {"MAN1", "MAN1"},     {" MAN12 ", "MAN12"}, {"MAN", nullptr},      {"man1", nullptr},
      {"MAN1/..", nullptr}, {"../MAN1", nullptr}, {"/etc", nullptr},     {"MAN1x", nullptr},
      {"MAN-1", nullptr},   {"MAN 1", nullptr},   {"MAN1234567890", nullptr},
  };
  for (const Case& c : clientCases) {
    SCOPED_TRACE(c.stored);
    if (c.accepted) {
      EXPECT_EQ(checkedClientFolder(c.stored), c.accepted);
      continue;
    }
    // The message quotes the trimmed name. Comparing it with the stored text works because no
    // refused case has blanks around it.
    expectRefusal([&] { checkedClientFolder(c.stored); },
                  "Das Verzeichnis \"" + std::string(c.stored) +
                      "\" des Mandanten ist ungültig: erlaubt ist nur MAN mit einer Nummer "
                      "(z. B. MAN1).");
  }
  // Blanks alone are trimmed to nothing and mean that no client is chosen, which has another
  // message than a malformed name.
  for (const char* blank : {"", "   "}) {
    expectRefusal([&] { checkedClientFolder(blank); },
                  "Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen Mandanten aus oder\nlegen "
                  "Sie eine neue Firma an!");
  }

  // "../1" has the right length of four, so the digit check alone stops it. An empty year has no
  // message of its own, unlike an empty client folder.
  const std::vector<Case> yearCases = {
      {"1997", "1997"}, {" 2026", "2026"}, {"97", nullptr}, {"19970", nullptr},
      {"../1", nullptr}, {"199a", nullptr}, {"", nullptr},
  };
  for (const Case& c : yearCases) {
    SCOPED_TRACE(c.stored);
    if (c.accepted) {
      EXPECT_EQ(checkedYearFolder(c.stored), c.accepted);
      continue;
    }
    expectRefusal([&] { checkedYearFolder(c.stored); },
                  "Das Verzeichnis \"" + std::string(c.stored) +
                      "\" des Buchungsjahres ist ungültig: erlaubt ist nur die vierstellige "
                      "Jahreszahl.");
  }
}

}  // namespace
}  // namespace bex::masterdata
