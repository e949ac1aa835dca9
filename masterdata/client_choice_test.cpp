/*
 * Checks that choosing a client switches the whole context together or not at all. The fixture
 * creates two clients and makes the first current, so each test starts from a known context.
 * resolveClientChoice works out the folders and may throw; applyClientChoice then writes the
 * result into the context and path holders, which are shared by the whole program.
 * expectFirstClientCurrent compares both of these and serves after a successful choice as well as
 * after a refused one.
 */
#include "masterdata/client_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/context.h"
#include "masterdata/client_setup.h"
#include "masterdata/client_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using bex::testing::expectRefusal;

namespace fs = std::filesystem;
using testing::ProgramDirFixture;

// Two clients, MAN1 (1997) and MAN2 (2001); MAN1 is current.
class ClientChoiceTest : public ::testing::Test {
 protected:
  ClientChoiceTest() {
    m_clients.open();
    m_first = addClient("Erste GmbH", 1997);
    m_second = addClient("Zweite AG", 2001);
    applyClientChoice(resolveClientChoice(m_dir.path(), m_first, "MAN1", 1997));
  }

  // Only the firm is typed in; the client's number is read back from the row once createClient has
  // run, so the tests do not assume which number it gets.
  std::int32_t addClient(const std::string& firma, std::int32_t year) {
    m_clients.insert();
    m_clients.fieldByName("Firma1").setText(firma);
    createClient(m_dir.path(), m_clients, ChartChoice::Skr03, year);
    return m_clients.fieldByName("Mandant").asInteger();
  }

  // Looks at the holders as well as the context, since they carry the directories separately: the
  // year folder, the client folder and the program directory.
  void expectFirstClientCurrent() {
    const app::TCurrentContext& c = app::CurrentContext();
    EXPECT_EQ(c.ClientNo, m_first);
    EXPECT_EQ(c.FiscalYear, 1997);
    EXPECT_EQ(c.ClientDir, m_dir.sub("MAN1"));
    EXPECT_EQ(c.DataDir, m_dir.sub("MAN1/1997"));
    const app::TPathHolders& h = app::PathHolders();
    EXPECT_EQ(h.Tbl_Manandt.DatabaseName, m_dir.sub("MAN1/1997"));
    EXPECT_EQ(h.Tbl_Mandant_Echt.DatabaseName, m_dir.sub("MAN1"));
    EXPECT_EQ(h.Tbl_Vodi.DatabaseName, m_dir.path());
  }

  ProgramDirFixture m_dir;
  // Declared after m_dir because its initialiser needs the path; it is also destroyed first,
  // before the directory it works in.
  db::Table m_clients{m_dir.path(), kClientTable};
  std::int32_t m_first = 0;
  std::int32_t m_second = 0;
};

TEST_F(ClientChoiceTest, ChoosingSetsContextAndPathHolders) {
  expectFirstClientCurrent();
  ASSERT_TRUE(m_clients.locate("Mandant", db::Value{std::int64_t{m_second}}));
  applyClientChoice(resolveClientChoice(m_dir.path(), m_clients));
  const app::TCurrentContext& c = app::CurrentContext();
  EXPECT_EQ(c.ClientNo, m_second);
  EXPECT_EQ(c.FiscalYear, 2001);
  EXPECT_EQ(c.ClientDir, m_dir.sub("MAN2"));
  EXPECT_EQ(c.DataDir, m_dir.sub("MAN2/2001"));
  EXPECT_EQ(app::PathHolders().Tbl_Manandt.DatabaseName, m_dir.sub("MAN2/2001"));
  EXPECT_EQ(app::PathHolders().Tbl_Mandant_Echt.DatabaseName, m_dir.sub("MAN2"));
}

TEST_F(ClientChoiceTest, StoredYearWithoutRowLooksInTheClientFolder) {
  // MAN2 has a row for 2001 only. The requested year 1999 is kept as the fiscal year, while the
  // data directory falls back to the client folder.
  const ClientChoice choice = resolveClientChoice(m_dir.path(), m_second, "MAN2", 1999);
  EXPECT_EQ(choice.fiscalYear, 1999);
  EXPECT_EQ(choice.dataDir, m_dir.sub("MAN2"));
}

TEST_F(ClientChoiceTest, RefusedChoiceKeepsTheOldClientCurrent) {
  // A year row whose folder name would lead out of the client's folder.
  {
    // The row goes into MAN2, whose own folder name is valid, so the choice for 2002 fails only
    // when the year's folder name is checked.
    db::Table years(m_dir.sub("MAN2"), kYearTable);
    years.open();
    years.insert();
    years.fieldByName("Buchungsjahr").setInteger(2002);
    years.fieldByName("Verzeichnis").setText("../../x");
    years.post();
  }
  // A well-formed name with no tables inside: it passes the folder check and fails on reading
  // BU_JAHR.
  fs::create_directory(m_dir.sub("MAN3"));
  struct Case {
    const char* name;
    const char* verzeichnis;
    std::int32_t year;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no folder", "  ", 1997,
       "Sie haben noch keinen Mandanten ausgewählt!\nWählen Sie einen vorhandenen Mandanten aus oder\nlegen Sie eine "
       "neue Firma an!"},
      {"folder outside", "../MAN2", 2001,
       "Das Verzeichnis \"../MAN2\" des Mandanten ist ungültig: erlaubt ist nur MAN mit einer Nummer (z. B. MAN1)."},
      {"year folder outside", "MAN2", 2002,
       "Das Verzeichnis \"../../x\" des Buchungsjahres ist ungültig: erlaubt ist nur die vierstellige Jahreszahl."},
      {"BU_JAHR missing", "MAN3", 2001,
       "Die Tabelle 'Bu_Jahr.DB' gibt es im Verzeichnis '" + m_dir.path() + "/MAN3' nicht."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The argument is evaluated first, so when resolveClientChoice throws, applyClientChoice is
    // never entered.
    expectRefusal([&] { applyClientChoice(resolveClientChoice(m_dir.path(), m_second, c.verzeichnis, c.year)); },
                  c.message);
    // Repeated after every case, so a context left half changed is reported under the case that
    // caused it.
    expectFirstClientCurrent();
  }
}

TEST_F(ClientChoiceTest, ChosenClientStartsInTheYearOfItsRow) {
  // Another year of the first client was in use last.
  db::Table years(m_dir.sub("MAN1"), kYearTable);
  years.open();
  years.insert();
  years.fieldByName("Buchungsjahr").setInteger(1998);
  years.fieldByName("Verzeichnis").setText("1998");
  years.post();
  fs::create_directory(m_dir.sub("MAN1/1998"));
  // Sets year and folder by hand while the client's MANDANT row still says 1997. Choosing the
  // client again has to follow that row and return to 1997, although 1998 has a row and a folder.
  app::CurrentContext().FiscalYear = 1998;
  app::CurrentContext().DataDir = m_dir.sub("MAN1/1998");

  ASSERT_TRUE(m_clients.locate("Mandant", db::Value{std::int64_t{m_first}}));
  applyClientChoice(resolveClientChoice(m_dir.path(), m_clients));
  expectFirstClientCurrent();
}

TEST_F(ClientChoiceTest, ClientTableIsFoundBeforeAnyChoice) {
  EXPECT_EQ(clientTableDirectory(), m_dir.path());
  // Empty holders stand for the time before a client is chosen, so the second call has to fall
  // back on ProgramDir, which this reset does not touch.
  app::PathHolders() = app::TPathHolders{};
  EXPECT_EQ(clientTableDirectory(), m_dir.path());
}

}  // namespace
}  // namespace bex::masterdata
