/*
 * Runs AccountTable against a freshly built year and checks which deletions and renumberings go
 * through and which are refused with which text. The tests write postings through addPosting, open
 * KONTEN as an AccountTable, find an account by key and then call remove, or edit and post.
 * errorOf turns the outcome into a string, so a refusal is compared with its message and a success
 * with kNoError. accounts() reads the table through a cursor of its own and so shows what was
 * stored, not what a pending row holds.
 */
#include "masterdata/account_usage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "masterdata/accounts_test_support.h"
#include "platform/db/db_test_support.h"
#include "platform/db/field.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using db::testing::errorOf;
using testing::YearFixture;
// Has to equal the text errorOf returns when the call throws nothing; the tests compare with it to
// assert success.
constexpr const char* kNoError = "(no error)";

// The SKR 03 year, whose rates book their tax to 1571, 1576, 1771 and 1776,
// with one posting row per case naming an account in one field.
class AccountUsageTest : public ::testing::Test {
 protected:
  void addPosting(const char* table, const char* field, std::int32_t account) {
    db::Table t(year.yearDir(), table);
    t.open();
    t.append();
    // Counts on across tables, so rows added by one test differ in BuchNr: the five posting cases
    // of the first test get 1 to 5.
    t.fieldByName("BuchNr").setInteger(++m_buchNr);
    t.fieldByName(field).setInteger(account);
    t.post();
  }

  // Kontonummer -> Kontobezeichnung, as stored.
  std::map<std::int32_t, std::string> accounts() {
    std::map<std::int32_t, std::string> out;
    db::Table t(year.yearDir(), "KONTEN");
    t.open();
    for (t.first(); !t.eof(); t.next())
      out[t.fieldByName("Kontonummer").asInteger()] = t.fieldByName("Kontobezeichnung").asText();
    return out;
  }

  // GoogleTest builds a new fixture object per test, so each test gets its own year directory and
  // numbers its postings from 1 again.
  YearFixture year;
  std::int32_t m_buchNr = 0;
};

TEST_F(AccountUsageTest, AccountInUseIsNeitherDeletedNorRenumbered) {
  struct Case {
    const char* name;
    const char* table;  // "MWST": the account is a rate's tax account already
    const char* field;
    std::int32_t account;
    const char* deleteRefusal;
    const char* renumberRefusal;
  };
  // The texts as the user reads them, written out so that a changed production text fails here.
  const char* const deleteUsed = "Das Konto kann nicht gelöscht werden, da es noch in Buchungen verwendet wird!";
  const char* const renumberUsed =
      "Die Kontonummer kann nicht geändert werden, da das Konto noch in Buchungen verwendet wird!";
  const std::vector<Case> cases = {
      {"journal debit", "BUCHUNG", "Soll", 1200, deleteUsed, renumberUsed},
      {"journal credit", "BUCHUNG", "Haben", 8400, deleteUsed, renumberUsed},
      {"batch credit", "STAPEL", "Haben", 1000, deleteUsed, renumberUsed},
      {"template debit tax", "MACRO", "USTSollKonto", 1570, deleteUsed, renumberUsed},
      {"split credit tax", "SPLITT", "USTHabenKonto", 1590, deleteUsed, renumberUsed},
      {"tax account of a rate", "MWST", "Steuerkonto", 1776,
       "Das Konto kann nicht gelöscht werden, da es noch als Steuerkonto eines Steuersatzes eingetragen ist!",
       "Die Kontonummer kann nicht geändert werden, da das Konto noch als Steuerkonto eines Steuersatzes eingetragen "
       "ist!"},
  };
  for (const Case& c : cases)
    if (std::string(c.table) != "MWST") addPosting(c.table, c.field, c.account);
  // Taken after the postings are in and before the first attempt; the comparison at the end shows
  // that no refused change reached the table.
  const auto before = accounts();

  AccountTable konten(year.yearDir(), "KONTEN");
  konten.open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(konten.findKey(db::Value{std::int64_t{c.account}}));
    EXPECT_EQ(errorOf([&] { konten.remove(); }), c.deleteRefusal);
    EXPECT_EQ(konten.fieldByName("Kontonummer").asInteger(), c.account);

    konten.edit();
    // 1200 is typed over as 1001200, which no posting names. The refusal can therefore only come
    // from a check on the stored number.
    konten.fieldByName("Kontonummer").setInteger(c.account + 1000000);
    EXPECT_EQ(errorOf([&] { konten.post(); }), c.renumberRefusal);
    EXPECT_EQ(konten.state(), db::DatasetState::Edit);
    EXPECT_EQ(konten.fieldByName("Kontonummer").asInteger(), c.account + 1000000);
    // Moving on would post the renumbered row; it is refused the same way.
    EXPECT_EQ(errorOf([&] { konten.next(); }), c.renumberRefusal);
    // Deleting while renumbering asks about the number the account is stored under.
    EXPECT_EQ(errorOf([&] { konten.remove(); }), c.deleteRefusal);
    // The row is still pending with a number that cannot be posted. Moving on to the next case's
    // account would try to store it and be refused, so the edit is dropped first.
    konten.cancel();
  }
  EXPECT_EQ(accounts(), before);
}

TEST_F(AccountUsageTest, AccountWithoutPostingsIsRenamedRenumberedAndDeleted) {
  addPosting("BUCHUNG", "Soll", 1200);
  // Postings name accounts by number only; the name of a used account may change.
  AccountTable konten(year.yearDir(), "KONTEN");
  konten.open();
  ASSERT_TRUE(konten.findKey(db::Value{std::int64_t{1200}}));
  konten.edit();
  konten.fieldByName("Kontobezeichnung").setText("Hausbank");
  EXPECT_EQ(errorOf([&] { konten.post(); }), kNoError);

  // Neither the posting added above nor a tax rate names 1210, so the renumbering that is refused
  // for 1200 passes here.
  ASSERT_TRUE(konten.findKey(db::Value{std::int64_t{1210}}));
  konten.edit();
  konten.fieldByName("Kontonummer").setInteger(1230);
  EXPECT_EQ(errorOf([&] { konten.post(); }), kNoError);
  // Found under its new number, the account is then deleted: 1210 disappears by renumbering and
  // 1230 by deletion.
  ASSERT_TRUE(konten.findKey(db::Value{std::int64_t{1230}}));
  EXPECT_EQ(errorOf([&] { konten.remove(); }), kNoError);

  const auto after = accounts();
  EXPECT_EQ(after.at(1200), "Hausbank");
  EXPECT_EQ(after.count(1210), 0u);
  EXPECT_EQ(after.count(1230), 0u);
}

TEST_F(AccountUsageTest, PostingTablesTheYearLacksHoldNoPostings) {
  // BUCHUNG stays, so the test covers both sides: absent tables raise no error, and they do not
  // hide the use of 8400 in a table that exists.
  for (const char* table : {"STAPEL", "MACRO", "SPLITT"}) db::dropTable(year.yearDir(), table);
  addPosting("BUCHUNG", "Haben", 8400);
  AccountTable konten(year.yearDir(), "KONTEN");
  konten.open();
  ASSERT_TRUE(konten.findKey(db::Value{std::int64_t{8400}}));
  EXPECT_EQ(errorOf([&] { konten.remove(); }),
            "Das Konto kann nicht gelöscht werden, da es noch in Buchungen verwendet wird!");
  ASSERT_TRUE(konten.findKey(db::Value{std::int64_t{1000}}));
  EXPECT_EQ(errorOf([&] { konten.remove(); }), kNoError);
  EXPECT_EQ(accounts().count(1000), 0u);
}

TEST_F(AccountUsageTest, NewRowTakingTheNumberOfAnAccountInUseIsOnlyDropped) {
  addPosting("BUCHUNG", "Soll", 1200);
  AccountTable konten(year.yearDir(), "KONTEN");
  konten.open();
  const int rows = konten.recordCount();
  konten.insert();
  konten.fieldByName("Kontonummer").setInteger(1200);
  // The typed 1200 belongs to a stored account with a posting, but this row was never stored.
  // Removing it only discards the insert, so the record count stays the same.
  EXPECT_EQ(errorOf([&] { konten.remove(); }), kNoError);
  EXPECT_EQ(konten.state(), db::DatasetState::Browse);
  EXPECT_EQ(konten.recordCount(), rows);
}

}  // namespace
}  // namespace bex::masterdata
