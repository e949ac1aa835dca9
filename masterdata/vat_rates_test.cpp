/*
 * Runs the VAT rate functions against tables in a year directory that the fixture builds from
 * program templates before each test. The helpers write rates, accounts and postings through table
 * objects of their own and post them, so the code under test meets stored rows. Table and query
 * objects are tied together just by the year path, which is why positions can be read back while
 * the tested table is still open. Tests that loop over cases create their tables again inside the
 * loop, since the fixture itself is set up once per test.
 */
#include "masterdata/vat_rates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "masterdata/client_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using bex::testing::errorOf;
using bex::testing::expectRefusal;
using testing::ProgramDirFixture;

// One MWST row in the order the tests spell it: {5, 16.0, 0, 9} is key 5, 16 percent, no tax
// account, CB_Index 9.
struct Rate {
  std::int32_t key;
  std::optional<double> percent;
  std::int32_t steuerkonto;
  std::int32_t cbIndex;
};

// A fiscal year built from the program directory's templates, as a year's
// tables are: MWST shaped like the rates of SKR 03 but empty, KONTEN shaped
// like the chart with only the accounts a test adds, the posting tables empty.
class VatRatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also succeeds when the directory is already there, which a second call of SetUp within one
    // test relies on.
    std::filesystem::create_directories(year);
    db::createTableLike(program.path(), "MWSTSK03", year, "MWST");
    db::createTableLike(program.path(), "BEX_SK03", year, "KONTEN");
    db::createTableLike(program.path(), "BUCHUNG", year, "BUCHUNG");
    // All three take their shape from BUCHUNG, so addPosting can fill BuchNr and MwSt in whichever
    // posting table it is given.
    for (const char* table : {"STAPEL", "MACRO", "SPLITT"}) db::createTableLike(program.path(), "BUCHUNG", year, table);
  }

  void addRates(const std::vector<Rate>& rates) {
    db::Table t(year, kVatRateTable);
    t.open();
    for (const Rate& r : rates) {
      t.append();
      t.fieldByName("MwSt_Satz").setInteger(r.key);
      t.fieldByName("Name").setText("Satz " + std::to_string(r.key));
      // Tests for presence, not for zero: a rate of 0.0 percent is stored as 0, while an absent
      // value leaves the field unset.
      if (r.percent) t.fieldByName("MwSt").setFloat(*r.percent);
      t.fieldByName("Steuerkonto").setInteger(r.steuerkonto);
      t.fieldByName("CB_Index").setInteger(r.cbIndex);
      t.post();
    }
  }

  // steuersatz is the key of a rate, not its percentage: 2 refers to the row whose MwSt_Satz is 2.
  void addAccount(std::int32_t number, std::int32_t steuersatz) {
    db::Table t(year, "KONTEN");
    t.open();
    t.append();
    t.fieldByName("Kontonummer").setInteger(number);
    t.fieldByName("Kontobezeichnung").setText("Konto " + std::to_string(number));
    t.fieldByName("Steuersatz").setInteger(steuersatz);
    t.post();
  }

  // mwst is a rate key here as well, although the field of the same name in MWST holds the
  // percentage.
  void addPosting(const std::string& table, std::int32_t buchNr, std::int32_t mwst) {
    db::Table t(year, table);
    t.open();
    t.append();
    t.fieldByName("BuchNr").setInteger(buchNr);
    t.fieldByName("MwSt").setInteger(mwst);
    t.post();
  }

  // CB_Index by MwSt_Satz, as stored.
  std::map<std::int32_t, std::int32_t> positions() {
    // A table object of its own reads the posted rows, and the map orders them by key, so
    // comparisons do not depend on the order in which the rows are visited.
    std::map<std::int32_t, std::int32_t> out;
    db::Table t(year, kVatRateTable);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      out[t.fieldByName("MwSt_Satz").asInteger()] = t.fieldByName("CB_Index").asInteger();
    }
    return out;
  }

  bool closeCheck(db::Table& rates) {
    db::Query search(year);
    return VatRateCloseCheck(rates, search);
  }

  // Must stay declared before year, whose initializer calls program.sub; members are initialized
  // in declaration order.
  ProgramDirFixture program;
  const std::string year = program.sub("MAN1/1997");
};

TEST_F(VatRatesTest, CloseCheckNumbersTheRatesInKeyOrderAndDeletedKeysCloseTheGap) {
  // The keys are added out of order, and 9 is a position that no rate here can get, so a row the
  // check failed to renumber would show up.
  addRates({{5, 16.0, 0, 9}, {1, 7.0, 0, 9}, {2, 15.0, 0, 9}});
  VatRateTable rates(year, kVatRateTable);
  // The table is handed over unopened here and open in the second call below; the check has to
  // cope with both.
  ASSERT_TRUE(closeCheck(rates));
  EXPECT_FALSE(rates.isOpen());
  EXPECT_EQ(positions(), (std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 1}, {5, 2}}));

  rates.open();
  ASSERT_TRUE(rates.findKey(db::Value{std::int64_t{2}}));
  // Removing key 2 leaves CB_Index 0 and 2 behind; the next check closes the gap, so key 5 moves
  // from 2 to 1.
  rates.remove();
  ASSERT_TRUE(closeCheck(rates));
  EXPECT_EQ(positions(), (std::map<std::int32_t, std::int32_t>{{1, 0}, {5, 1}}));
}

TEST_F(VatRatesTest, CloseCheckOfAnEmptyTablePasses) {
  VatRateTable rates(year, kVatRateTable);
  EXPECT_TRUE(closeCheck(rates));
  EXPECT_FALSE(rates.isOpen());
}

TEST_F(VatRatesTest, MissingTaxAccountStopsOnThatRateWithTheRatesBeforeRenumbered) {
  addAccount(1776, 0);
  // Rate 1 passes with account 0 and rate 2 with the existing 1776; rate 5 names 4711, which was
  // never added, so the pass ends there and rate 7 is not reached.
  addRates({{1, 0.0, 0, 9}, {2, 19.0, 1776, 9}, {5, 16.0, 4711, 9}, {7, 7.0, 0, 9}});
  VatRateTable rates(year, kVatRateTable);
  ASSERT_FALSE(closeCheck(rates));
  ASSERT_TRUE(rates.isOpen());
  EXPECT_EQ(rates.state(), db::DatasetState::Browse);
  EXPECT_EQ(rates.fieldByName("MwSt_Satz").asInteger(), 5);
  EXPECT_EQ(positions(), (std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 1}, {5, 9}, {7, 9}}));

  // Works without a search because the failed check left the cursor on rate 5. With its account
  // set to 0 the next pass runs to the end and numbers rates 5 and 7 as 2 and 3.
  rates.edit();
  rates.fieldByName("Steuerkonto").setInteger(0);
  rates.post();
  ASSERT_TRUE(closeCheck(rates));
  EXPECT_EQ(positions(), (std::map<std::int32_t, std::int32_t>{{1, 0}, {2, 1}, {5, 2}, {7, 3}}));
}

TEST_F(VatRatesTest, NextKeyIsOneAboveTheHighest) {
  struct Case {
    const char* name;
    std::vector<Rate> rates;
    std::int32_t expected;
  };
  // Keys 1, 2, 5 tell highest + 1 apart from other schemes: filling the gap would give 3 and
  // counting rows would give 4.
  const std::vector<Case> cases = {
      {"empty table", {}, 1},
      {"only the no-tax rate 0", {{0, 0.0, 0, 0}}, 1},
      {"keys 1, 2, 5", {{1, 7.0, 0, 0}, {2, 15.0, 0, 1}, {5, 16.0, 0, 2}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::createTableLike(program.path(), "MWSTSK03", year, "MWST");
    addRates(c.rates);
    db::Query search(year);
    EXPECT_EQ(NextVatRateKey(search), c.expected);
    EXPECT_FALSE(search.isOpen());
  }
}

TEST_F(VatRatesTest, LookUpsReportAMissingTableInsteadOfGuessing) {
  db::dropTable(year, "MWST");
  db::dropTable(year, "KONTEN");
  db::Query search(year);
  expectRefusal([&] { NextVatRateKey(search); }, "Fehler in der Abfrage: Die Tabelle MWST gibt es nicht.");
  expectRefusal([&] { TaxAccountExists(search, 1776); }, "Fehler in der Abfrage: Die Tabelle KONTEN gibt es nicht.");
  EXPECT_FALSE(search.isOpen());
  // Still true with KONTEN dropped, so account 0 has to be answered before the table is read.
  EXPECT_TRUE(TaxAccountExists(search, 0));
}

TEST_F(VatRatesTest, TaxAccountExistsOnlyForAccountsOfTheChartAndForZero) {
  addAccount(1576, 3);
  addAccount(1776, 1);
  struct Case {
    std::int32_t account;
    bool expected;
  };
  for (const Case& c : std::vector<Case>{{0, true}, {1576, true}, {1776, true}, {1777, false}, {-1776, false}}) {
    SCOPED_TRACE(c.account);
    db::Query search(year);
    EXPECT_EQ(TaxAccountExists(search, c.account), c.expected);
  }
}

TEST_F(VatRatesTest, RateInUseCannotBeDeleted) {
  struct Case {
    const char* name;
    const char* table;  // where a row refers to rate 2
    const char* expected;
  };
  // The messages are written out instead of taken from the header's constants, so a changed
  // wording fails here.
  const std::vector<Case> cases = {
      {"account", "KONTEN", "Der Steuersatz kann nicht gelöscht werden, da er noch bei Konten eingetragen ist!"},
      {"journal", "BUCHUNG", "Der Steuersatz kann nicht gelöscht werden, da er noch in Buchungen verwendet wird!"},
      {"batch", "STAPEL", "Der Steuersatz kann nicht gelöscht werden, da er noch in Buchungen verwendet wird!"},
      {"template", "MACRO", "Der Steuersatz kann nicht gelöscht werden, da er noch in Buchungen verwendet wird!"},
      {"split posting", "SPLITT", "Der Steuersatz kann nicht gelöscht werden, da er noch in Buchungen verwendet wird!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the tables for each case. Otherwise account 8400 of the first case would still refer
    // to rate 2 in the later ones.
    SetUp();
    addRates({{1, 7.0, 0, 0}, {2, 19.0, 0, 1}, {3, 16.0, 0, 2}});
    // This account and the posting below use rates 1 and 3, so a check that looked for just any
    // reference, not for the key, would give the wrong message in some cases.
    addAccount(8300, 1);
    addPosting("BUCHUNG", 9, 3);
    if (std::string(c.table) == "KONTEN") {
      addAccount(8400, 2);
    } else {
      addPosting(c.table, 1, 2);
    }

    VatRateTable rates(year, kVatRateTable);
    rates.open();
    ASSERT_TRUE(rates.findKey(db::Value{std::int64_t{2}}));
    EXPECT_EQ(errorOf([&] { rates.remove(); }), c.expected);
    EXPECT_EQ(rates.recordCount(), 3);
    EXPECT_EQ(rates.fieldByName("MwSt_Satz").asInteger(), 2);
  }
}

TEST_F(VatRatesTest, UnusedRateIsDeletedAlsoWhenTheYearLacksPostingTables) {
  db::dropTable(year, "MACRO");
  db::dropTable(year, "SPLITT");
  addRates({{1, 7.0, 0, 0}, {2, 19.0, 0, 1}});
  // The remaining tables do hold references, but to rate 1, so deleting rate 2 must go through.
  addAccount(8400, 1);
  addPosting("BUCHUNG", 1, 1);
  VatRateTable rates(year, kVatRateTable);
  rates.open();
  ASSERT_TRUE(rates.findKey(db::Value{std::int64_t{2}}));
  EXPECT_EQ(errorOf([&] { rates.remove(); }), "(no error)");
  EXPECT_EQ(positions(), (std::map<std::int32_t, std::int32_t>{{1, 0}}));
}

TEST_F(VatRatesTest, RemovingANewRowOnlyDropsIt) {
  addAccount(8400, 1);
  addRates({{1, 7.0, 0, 0}});
  VatRateTable rates(year, kVatRateTable);
  rates.open();
  rates.insert();
  rates.fieldByName("MwSt_Satz").setInteger(1);  // the key of a rate in use, not yet posted
  // Account 8400 refers to key 1, so running the usage check on this unposted row would refuse the
  // removal.
  EXPECT_EQ(errorOf([&] { rates.remove(); }), "(no error)");
  EXPECT_EQ(rates.state(), db::DatasetState::Browse);
  EXPECT_EQ(rates.recordCount(), 1);
}

TEST_F(VatRatesTest, PendingRowIsStoredUnlessItHoldsOnlyItsKey) {
  struct Case {
    const char* name;
    std::function<void(db::Table&)> type;  // on a new row that has its key 2
    const char* expectedError;
    db::DatasetState expectedState;
    int expectedRows;
  };
  const std::vector<Case> cases = {
      {"nothing typed", [](db::Table&) {}, "(no error)", db::DatasetState::Browse, 1},
      {"percent typed", [](db::Table& t) { t.fieldByName("MwSt").setText("16"); }, "(no error)",
       db::DatasetState::Browse, 2},
      {"name without percent", [](db::Table& t) { t.fieldByName("Name").setText("16 % USt"); },
       "Feld 'MwSt' muß einen Wert haben.", db::DatasetState::Insert, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::createTableLike(program.path(), "MWSTSK03", year, "MWST");
    addRates({{1, 7.0, 0, 0}});
    db::Table rates(year, kVatRateTable);
    rates.open();
    rates.insert();
    // Even the case with nothing typed has a field set by now, so dropping the row must depend on
    // which fields are filled.
    rates.fieldByName("MwSt_Satz").setInteger(2);
    c.type(rates);
    EXPECT_EQ(errorOf([&] { storePendingVatRate(rates); }), c.expectedError);
    EXPECT_EQ(rates.state(), c.expectedState);
    // In the refused case the row is still pending; cancelling it leaves the stored rows to be
    // counted.
    rates.cancel();
    EXPECT_EQ(rates.recordCount(), c.expectedRows);
  }
}

TEST_F(VatRatesTest, PendingEditIsStoredAndAnUntouchedOneLeftAlone) {
  addRates({{1, 7.0, 0, 0}});
  db::Table rates(year, kVatRateTable);
  rates.open();
  rates.edit();
  storePendingVatRate(rates);
  EXPECT_EQ(rates.state(), db::DatasetState::Browse);

  rates.edit();
  // Text input takes a decimal comma: "7,5" is stored as 7.5.
  rates.fieldByName("MwSt").setText("7,5");
  storePendingVatRate(rates);
  // Reopening makes the last comparison read the stored row, not the edit buffer.
  rates.close();
  rates.open();
  EXPECT_DOUBLE_EQ(rates.fieldByName("MwSt").asFloat(), 7.5);
}

}  // namespace
}  // namespace bex::masterdata
