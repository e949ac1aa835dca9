/*
 * Tests the address and bank data functions on a real year built by YearFixture. Two tables,
 * accounts and addresses, play the part of the form's datasets: the tests type into them, call the
 * function and look at their state. What was really stored is read back through separate tables
 * opened for the purpose, because the form's own rows may still hold unsaved values. One group of
 * cases covers the choice between the linked address and a new one; the other tests cover
 * discarding, refusals, a failed save with a second try, bank data and accounts created by SQL.
 */
#include "masterdata/addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masterdata/accounts_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using bex::testing::expectRefusal;
using testing::YearFixture;

// An account the SKR 03 year already contains; its Adresse reads as 0 until a test links it.
constexpr std::int32_t kDebtor = 10000;

class AddressTest : public ::testing::Test {
 protected:
  // The table names are written differently from those in the reading helpers, adressen.db here
  // and ADRESSEN.DB there, so the tests rely on table names being found regardless of case.
  void SetUp() override {
    accounts.setDirectory(year.yearDir());
    accounts.setTableName("KONTEN.DB");
    accounts.open();
    addresses.setDirectory(year.yearDir());
    addresses.setTableName("adressen.db");
    addresses.open();
  }

  void addAddresses(const std::vector<std::int32_t>& numbers) {
    for (std::int32_t n : numbers) {
      addresses.insert();
      addresses.fieldByName("KNummer").setInteger(n);
      addresses.fieldByName("Firma1").setText("Alt " + std::to_string(n));
      addresses.post();
    }
  }

  // Posts the link at once, so beginAccountAddress finds it stored. A failed ASSERT_TRUE leaves
  // only this helper; the calling test goes on.
  void setLink(std::int32_t account, std::int32_t address) {
    ASSERT_TRUE(accounts.findKey(db::Value{std::int64_t{account}}));
    accounts.edit();
    accounts.fieldByName("Adresse").setInteger(address);
    accounts.post();
  }

  // What is stored, read by cursors of their own.
  std::int32_t storedLink(std::int32_t account) {
    // A table opened anew for each call sees stored rows only, not the pending edit in the
    // fixture's accounts.
    db::Table t(year.yearDir(), "KONTEN.DB");
    t.open();
    EXPECT_TRUE(t.findKey(db::Value{std::int64_t{account}}));
    return t.fieldByName("Adresse").asInteger();
  }
  std::string storedAccountField(std::int32_t account, const char* field) {
    db::Table t(year.yearDir(), "KONTEN.DB");
    t.open();
    EXPECT_TRUE(t.findKey(db::Value{std::int64_t{account}}));
    return t.fieldByName(field).asText();
  }
  // Gives one string per row, such as "2 Alt 2", so that number and firm are compared together.
  std::vector<std::string> storedAddresses() {
    db::Table t(year.yearDir(), "ADRESSEN.DB");
    t.open();
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.fieldByName("KNummer").asText() + " " + t.fieldByName("Firma1").asText());
    return out;
  }

  YearFixture year;
  db::Table accounts;
  db::Table addresses;
};

// One starting situation and its outcome: the addresses that exist, the account's link, and which
// KNummer ends up being edited, in a new row or a stored one.
struct NumberingCase {
  const char* name;
  std::vector<std::int32_t> existing;
  std::int32_t link;      // the account's Adresse before
  std::int32_t expected;  // the KNummer edited
  bool newRow;
};

class AddressNumbering : public AddressTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(AddressNumbering, EditsTheLinkedRowOrANewOneAboveTheHighest) {
  const NumberingCase& c = GetParam();
  addAddresses(c.existing);
  setLink(kDebtor, c.link);
  // Moves the cursor to the first account, so that the test does not depend on setLink having left
  // it on the debtor; beginAccountAddress has to find the account itself.
  accounts.first();

  const std::int32_t number = beginAccountAddress(accounts, addresses, kDebtor);
  EXPECT_EQ(number, c.expected);
  EXPECT_EQ(accounts.fieldByName("Kontonummer").asInteger(), kDebtor);
  EXPECT_EQ(addresses.state(), c.newRow ? db::DatasetState::Insert : db::DatasetState::Edit);
  addresses.fieldByName("Firma1").setText("Meier GmbH");
  // Puts the account in edit mode before the save, so the bank code typed here has to be stored by
  // the same post that writes the link.
  accounts.edit();
  accounts.fieldByName("Bankleitzahl").setText("20050550");
  saveAccountAddress(accounts, addresses, number);

  EXPECT_EQ(storedLink(kDebtor), c.expected);
  EXPECT_EQ(storedAccountField(kDebtor, "Bankleitzahl"), "20050550");
  const std::vector<std::string> stored = storedAddresses();
  // A new row raises the count by one, while an edit of the linked row leaves it unchanged.
  EXPECT_EQ(static_cast<int>(stored.size()), static_cast<int>(c.existing.size()) + (c.newRow ? 1 : 0));
  EXPECT_NE(std::find(stored.begin(), stored.end(), std::to_string(c.expected) + " Meier GmbH"), stored.end());
}

// The cases differ in how the link fails. With 1 and 2 stored, a link of 9 gives 3, so the number
// follows the highest stored row and not the link; with only 4 stored, a link of -4 gives 5. Just
// the last case, link 2 with row 2 present, edits in place. The case names become part of the test
// names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, AddressNumbering,
                         ::testing::Values(NumberingCase{"NoAddressEmptyTable", {}, 0, 1, true},
                                           NumberingCase{"NoAddress", {1, 2, 5}, 0, 6, true},
                                           NumberingCase{"LinkToMissingRow", {1, 2, 5}, 3, 6, true},
                                           NumberingCase{"LinkBeyondTheHighest", {1, 2}, 9, 3, true},
                                           NumberingCase{"NegativeLink", {4}, -4, 5, true},
                                           NumberingCase{"LinkedRow", {1, 2, 5}, 2, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressTest, DiscardLeavesAddressesAndAccountUnchanged) {
  addAddresses({1, 2});
  const std::int32_t number = beginAccountAddress(accounts, addresses, kDebtor);
  addresses.fieldByName("Firma1").setText("Verworfen");
  accounts.edit();
  accounts.fieldByName("Bank").setText("Verworfene Bank");
  discardAccountAddress(accounts, addresses);
  // The number 3 was only ever in the pending row, so after discarding it the stored list still
  // ends at 2.
  EXPECT_EQ(number, 3);
  EXPECT_EQ(storedAddresses(), (std::vector<std::string>{"1 Alt 1", "2 Alt 2"}));
  EXPECT_EQ(storedLink(kDebtor), 0);
  EXPECT_EQ(storedAccountField(kDebtor, "Bank"), "");
  EXPECT_EQ(accounts.state(), db::DatasetState::Browse);
  EXPECT_EQ(addresses.state(), db::DatasetState::Browse);
}

TEST_F(AddressTest, UnknownAccountIsRefused) {
  expectRefusal([&] { beginAccountAddress(accounts, addresses, 123456); }, "Das Konto 123456 gibt es nicht.");
  // The account is looked up before the address table is touched, so a refusal leaves no address
  // row pending.
  EXPECT_EQ(addresses.state(), db::DatasetState::Browse);
}

// When the account cannot be stored, neither is the address, and both rows
// keep what was typed, so a second try stores them.
TEST_F(AddressTest, FailingAccountPostStoresNoAddress) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> existing;
    std::int32_t link;
    db::DatasetState addressState;
  };
  const Case cases[] = {{"NewAddress", {1}, 0, db::DatasetState::Insert},
                        {"LinkedAddress", {1, 2}, 2, db::DatasetState::Edit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a year of its own, because the second try at the end of the loop does store
    // an address and would change the starting point of the next case.
    YearFixture fresh;
    db::Table konto(fresh.yearDir(), "KONTEN.DB");
    db::Table adressen(fresh.yearDir(), "ADRESSEN.DB");
    konto.open();
    adressen.open();
    for (std::int32_t n : c.existing) {
      adressen.insert();
      adressen.fieldByName("KNummer").setInteger(n);
      adressen.fieldByName("Firma1").setText("Alt");
      adressen.post();
    }
    ASSERT_TRUE(konto.findKey(db::Value{std::int64_t{kDebtor}}));
    konto.edit();
    konto.fieldByName("Adresse").setInteger(c.link);
    konto.post();

    const std::int32_t number = beginAccountAddress(konto, adressen, kDebtor);
    adressen.fieldByName("Firma1").setText("Neu GmbH");
    konto.edit();
    konto.fieldByName("Bank").setText("Neue Bank");
    bool refuse = true;
    // The hook runs on the account's post, which comes after the address has been posted in the
    // same transaction. The failure therefore shows that an address already written is taken back.
    // The flag is captured by reference, so clearing it later lets the same tables save.
    konto.beforePost = [&refuse](db::Table&) {
      if (refuse) throw Error("Das Konto ist gesperrt.");
    };
    expectRefusal([&] { saveAccountAddress(konto, adressen, number); }, "Das Konto ist gesperrt.");

    db::Table check(fresh.yearDir(), "ADRESSEN.DB");
    check.open();
    // For a new address the count shows that no row was left behind; for a linked one the loop
    // below shows that the stored firm is still the old one.
    EXPECT_EQ(check.recordCount(), static_cast<int>(c.existing.size()));
    for (check.first(); !check.eof(); check.next()) EXPECT_EQ(check.fieldByName("Firma1").asText(), "Alt");
    db::Table checkKonto(fresh.yearDir(), "KONTEN.DB");
    checkKonto.open();
    ASSERT_TRUE(checkKonto.findKey(db::Value{std::int64_t{kDebtor}}));
    EXPECT_EQ(checkKonto.fieldByName("Adresse").asInteger(), c.link);
    EXPECT_EQ(checkKonto.fieldByName("Bank").asText(), "");

    // The state has to be the one from before the save, Insert for a new address and Edit for a
    // linked one, or the second try would store the wrong kind of row.
    EXPECT_EQ(adressen.state(), c.addressState);
    EXPECT_EQ(adressen.fieldByName("Firma1").asText(), "Neu GmbH");
    EXPECT_EQ(adressen.fieldByName("KNummer").asInteger(), number);
    EXPECT_EQ(konto.fieldByName("Bank").asText(), "Neue Bank");

    refuse = false;
    // Uses the same number and the restored rows without typing anything again, so it succeeds
    // only if restore brought back both the values and the edit states.
    saveAccountAddress(konto, adressen, number);
    // This cursor was opened before the second try, so it has to read the table again to see the
    // new row.
    check.refresh();
    EXPECT_TRUE(check.findKey(db::Value{std::int64_t{number}}));
    EXPECT_EQ(check.fieldByName("Firma1").asText(), "Neu GmbH");
    checkKonto.refresh();
    ASSERT_TRUE(checkKonto.findKey(db::Value{std::int64_t{kDebtor}}));
    EXPECT_EQ(checkKonto.fieldByName("Adresse").asInteger(), number);
    EXPECT_EQ(checkKonto.fieldByName("Bank").asText(), "Neue Bank");
  }
}

TEST_F(AddressTest, BankDataSavedOrKeptOnLeaving) {
  ASSERT_TRUE(accounts.findKey(db::Value{std::int64_t{1200}}));
  accounts.edit();
  accounts.fieldByName("Bank").setText("Sparkasse");
  // The stored value and the Edit state checked next belong together: the row is posted and then
  // opened again, so typing can go on without another edit call.
  saveBankData(accounts);
  EXPECT_EQ(storedAccountField(1200, "Bank"), "Sparkasse");
  EXPECT_EQ(accounts.state(), db::DatasetState::Edit);

  // Leaving by "Verwerfen" refreshes, and the refresh stores what was typed.
  accounts.fieldByName("Bankleitzahl").setText("37050198");
  leaveBankData(accounts);
  EXPECT_EQ(storedAccountField(1200, "Bankleitzahl"), "37050198");
  EXPECT_EQ(accounts.state(), db::DatasetState::Browse);

  saveBankData(accounts);  // browsing: nothing to store, stays browsing
  EXPECT_EQ(accounts.state(), db::DatasetState::Browse);
}

// The new account and its address point at each other, the address numbered
// above the highest; texts longer than their fields are cut, not refused.
TEST_F(AddressTest, NewCustomerAccountAndAddressPointAtEachOther) {
  addAddresses({1, 5});
  NewCustomerAccount c;
  c.number = 10005;
  // 77 characters: the 7 of the prefix and 70 times x. Cut to 60, the prefix and 53 x remain.
  c.name = "Nr:501 " + std::string(70, 'x');
  c.accountClass = 4;
  // 21 digits, one more than the field takes, so the last one is dropped.
  c.bankCode = "200505501234567890123";
  c.customerNumber = 501;
  c.firm = "Müller GmbH";
  c.town = "Berlin";
  db::Query q(year.yearDir());
  // With 1 and 5 stored the address gets 6, and the checks below find that number in the account
  // and the account's number in the address.
  EXPECT_EQ(createCustomerAccount(q, c), 6);

  EXPECT_EQ(storedLink(10005), 6);
  EXPECT_EQ(storedAccountField(10005, "Kontobezeichnung"), "Nr:501 " + std::string(53, 'x'));
  EXPECT_EQ(storedAccountField(10005, "Ebene0"), "4");
  EXPECT_EQ(storedAccountField(10005, "Bankleitzahl"), "20050550123456789012");
  db::Table t(year.yearDir(), "ADRESSEN.DB");
  t.open();
  ASSERT_TRUE(t.findKey(db::Value{std::int64_t{6}}));
  EXPECT_EQ(t.fieldByName("Kontonummer").asInteger(), 10005);
  EXPECT_EQ(t.fieldByName("Kundennummer").asText(), "501");
  EXPECT_EQ(t.fieldByName("Firma1").asText(), "Müller GmbH");
  EXPECT_EQ(t.fieldByName("ORT").asText(), "Berlin");

  c.number = 10006;
  // Without a customer number the field has to be stored as null and not as 0. The same query
  // object is used again, and the address just added raises the next number to 7.
  c.customerNumber.reset();
  EXPECT_EQ(createCustomerAccount(q, c), 7);
  t.refresh();
  ASSERT_TRUE(t.findKey(db::Value{std::int64_t{7}}));
  EXPECT_TRUE(t.fieldByName("Kundennummer").isNull());
}

}  // namespace
}  // namespace bex::masterdata
