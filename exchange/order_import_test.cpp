/*
 * Runs OrderImport against a throwaway year directory and checks the rows, accounts, log lines and
 * booked bits it leaves behind. Most tests put orders into an in-memory library, call run() on the
 * fixture's settings and read STAPEL back in booking order; the last suite sends generated files
 * through the real library instead. Faults come from SQL triggers, failing saves and a foreign
 * file lock, usually followed by a second run that has to repair the state without booking twice.
 * Runs through the fixture's import member count as one opening of the dialog, so its counters
 * carry over between them.
 */
#include "exchange/order_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/progress_double.h"
#include "exchange/fake_order_data.h"
#include "masterdata/accounts_test_support.h"
#include "orderdata/fixtures/invoicing_folder.h"
#include "platform/base/error.h"
#include "platform/base/test_files.h"
#include "platform/base/test_refusal.h"
#include "platform/db/database.h"
#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "posting/posting_row.h"

namespace bex::exchange {
namespace {
using bex::testing::expectRefusal;
using testing::FakeCustomer;
using testing::FakeOrder;
using testing::FakeOrderData;
using testing::kCancelledBit;
using testing::kClosedBit;
using testing::kPaymentBit;
using testing::kPrinted;
using testing::kSaleBit;

// The maps in ImportSettings hold list positions, not account numbers. An account missing from the
// list throws here, because falling back to position 0 would quietly book on another account.
int positionOf(const std::vector<ImportAccount>& list, std::int32_t account) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const ImportAccount& a) { return a.number == account; });
  if (it == list.end()) throw std::runtime_error("account not listed");
  return static_cast<int>(it - list.begin());
}

// A printed order that is not closed, so only its sale is due even though a paid date is set;
// tests add kClosedBit to make the payment due. Tax is taken out of the gross: 119.00 - 119.00 /
// 1.19 = 19.00, and 10.70 at 7 % holds 0.70. A class with gross 0 gets no row.
FakeOrder sale(const std::string& number, double gross19, double gross7 = 0) {
  FakeOrder o;
  o.number = number;
  o.status = kPrinted;
  o.date = "15.03.1997";
  o.paidDate = "20.03.1997";
  o.gross[0] = gross19;
  o.tax[0] = gross19 - gross19 / 1.19;
  o.gross[1] = gross7;
  o.tax[1] = gross7 - gross7 / 1.07;
  return o;
}

// The import keeps a reference to dll, so dll has to stay declared before it: members are built in
// declaration order and destroyed in reverse.
class OrderImportTest : public ::testing::Test {
 protected:
  OrderImportTest() {
    // Orders point to customers by position in this list. The second one has no company name.
    dll.customers = {{"501", "Müller GmbH", "Hans", "Berlin"}, {"502", "", "Erika", "Hamburg"}};
    settings.mode = kInvoicingSales;
    settings.fiscalYear = 1997;
    settings.dataDir = year.yearDir();
    settings.invoicingDir = folder.path();
    const auto classes = classAccounts(year.yearDir(), kInvoicingSales);
    // Classes without an account of their own stay at position 0, which in this chart is 8100, an
    // account without a Steuerkonto. The 19 % and 7 % classes therefore need the explicit
    // positions below, or the run is refused.
    settings.classMap.fill(0);
    settings.classMap[0] = positionOf(classes, 8400);
    settings.classMap[1] = positionOf(classes, 8300);
    const auto pay = paymentAccounts(year.yearDir());
    settings.paymentMap.fill(positionOf(pay, 1200));
    // Position 2 is "Bar" in kPaymentTypes. Giving it an account different from the rest makes a
    // wrongly recognised payment type visible in the booked row.
    settings.paymentMap[2] = positionOf(pay, 1000);  // "Bar"
  }

  ImportOutcome run() { return import.run(settings, progress); }

  std::vector<posting::TPostingRow> batch() const { return rows(posting::kBatchTable); }
  // Returns the rows in the table's own order. The tests index into the result and so rely on rows
  // appearing in the order they were booked.
  std::vector<posting::TPostingRow> rows(const char* table) const {
    db::Table t(year.yearDir(), table);
    t.open();
    std::vector<posting::TPostingRow> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(posting::readPostingRow(t));
    return out;
  }
  void exec(const std::string& sql) const {
    db::Query q(year.yearDir());
    q.setSql(sql);
    q.execute();
  }
  // Gives "<name>/<Ebene0>", so one comparison covers both the text and the account class. An
  // account that does not exist gives an empty string.
  std::string accountName(std::int32_t account) const {
    db::Query q(year.yearDir());
    q.setSql("SELECT Kontobezeichnung, Ebene0 FROM KONTEN WHERE Kontonummer = " + std::to_string(account));
    q.open();
    return q.isEmpty() ? "" : q.fieldByName("Kontobezeichnung").asText() + "/" + q.fieldByName("Ebene0").asText();
  }
  int count(const std::string& table) const {
    db::Query q(year.yearDir());
    q.setSql("SELECT COUNT(*) AS n FROM " + table);
    q.open();
    return q.fieldByName("n").asInteger();
  }

  masterdata::testing::YearFixture year;
  bex::testing::TempDir folder;
  FakeOrderData dll;
  ImportSettings settings;
  app::RecordingProgress progress;
  OrderImport import{dll};
};

// ---------------------------------------------------------------------------
// Which orders are booked, and which bits they carry afterwards.

struct StatusCase {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the suite.
  const char* name;
  std::int16_t status;
  // The booked bits the order carries before the run; vodiAfter is the whole word expected
  // afterwards, including bits that were already set.
  std::int16_t vodi;
  const char* date;
  const char* paidDate;
  int saleRows;
  int paymentRows;
  std::int16_t vodiAfter;
};
// googletest finds this by argument lookup and prints the case name in failure messages instead of
// the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StatusBits : public OrderImportTest, public ::testing::WithParamInterface<StatusCase> {};

// Each case changes status, bits and dates of one single-class order. The sale is judged by the
// order date and the payment by the paid date, each against the fiscal year 1997 on its own.
TEST_P(StatusBits, BooksWhatIsDueAndSetsOnlyItsBit) {
  const auto& c = GetParam();
  FakeOrder o = sale("7001", 119.0);
  o.status = c.status;
  o.vodi = c.vodi;
  o.date = c.date;
  o.paidDate = c.paidDate;
  dll.orders = {o};
  const auto out = run();
  int sales = 0;
  int payments = 0;
  // Everything not starting with "Verkauf:" counts as a payment. That holds only while the order
  // has one VAT class: with two, the sale rows would start with "Splittbuchung:" and land in the
  // wrong counter.
  for (const auto& r : batch()) (r.Buchungstext.rfind("Verkauf:", 0) == 0 ? sales : payments)++;
  EXPECT_EQ(sales, c.saleRows);
  EXPECT_EQ(payments, c.paymentRows);
  EXPECT_EQ(dll.orders[0].vodi, c.vodiAfter);
  // An order that is not due is passed over silently; the list is reserved for orders that were
  // due but could not be booked.
  EXPECT_TRUE(out.listed.empty());
}

// In paidNextYear the sale of 15.12.1997 is booked, but the payment of 05.01.1998 lies outside the
// year and its bit stays clear. The blanks around the date in the last case must not keep the
// order from being booked.
INSTANTIATE_TEST_SUITE_P(
    Orders, StatusBits,
    ::testing::Values(
        StatusCase{"printed", kPrinted, 0, "15.03.1997", "", 1, 0, kSaleBit},
        StatusCase{"printedAndPaid", kPrinted | kClosedBit, 0, "15.03.1997", "20.03.1997", 1, 1, kSaleBit | kPaymentBit},
        StatusCase{"bothBooked", kPrinted | kClosedBit, kSaleBit | kPaymentBit, "15.03.1997", "20.03.1997", 0, 0,
                   kSaleBit | kPaymentBit},
        StatusCase{"cancelled", kPrinted | kClosedBit | kCancelledBit, 0, "15.03.1997", "20.03.1997", 0, 0, 0},
        StatusCase{"notPrinted", 0, 0, "15.03.1997", "", 0, 0, 0},
        StatusCase{"otherYear", kPrinted | kClosedBit, 0, "15.03.1996", "02.01.1996", 0, 0, 0},
        StatusCase{"paidNextYear", kPrinted | kClosedBit, 0, "15.12.1997", "05.01.1998", 1, 0, kSaleBit},
        StatusCase{"saleBookedNowPaid", kPrinted | kClosedBit, kSaleBit, "15.03.1997", "20.03.1997", 0, 1,
                   kSaleBit | kPaymentBit},
        // A payment booked before keeps its bit; the sale sets only its own.
        StatusCase{"paymentBookedSaleNot", kPrinted | kClosedBit, kPaymentBit, " 15.03.1997 ", "20.03.1997", 1, 0,
                   kSaleBit | kPaymentBit}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The rows of a sale.

TEST_F(OrderImportTest, TwoClassesGiveSplitRowsWithTheirTaxAccounts) {
  dll.orders = {sale("7002", 119.0, 10.70)};
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 2u);
  for (const auto& row : r) {
    EXPECT_EQ(row.Buchungstext.rfind("Splittbuchung: Verkauf: Rechnr:R7002 Kundennr:501", 0), 0u) << row.Buchungstext;
    // Each split row carries its own BuchNr as Splittnummer, so the rows of one sale do not share
    // a value there.
    EXPECT_EQ(row.Splittnummer, row.BuchNr);
    EXPECT_EQ(row.Soll, 10001);
    EXPECT_EQ(row.Datum, db::toDayNumber({1997, 3, 15}));
    // An open sale row holds the order number in Offen until a payment settles it.
    EXPECT_EQ(row.Offen, "7002");
  }
  EXPECT_EQ(r[0].Haben, 8400);
  EXPECT_EQ(r[0].USTHabenKonto, 1776);
  EXPECT_DOUBLE_EQ(r[0].Brutto, 119.0);
  EXPECT_DOUBLE_EQ(r[0].Netto, 100.0);
  EXPECT_DOUBLE_EQ(r[0].USTBetrag, 19.0);
  EXPECT_EQ(r[1].Haben, 8300);
  EXPECT_EQ(r[1].USTHabenKonto, 1771);
  EXPECT_DOUBLE_EQ(r[1].Netto, 10.0);
  EXPECT_EQ(r[1].Buchungsnummer, r[0].Buchungsnummer + 1);
  // A unit with several rows spans several document numbers; the order receives the last of them.
  EXPECT_EQ(dll.orders[0].bookNo1, static_cast<std::int32_t>(r[1].Buchungsnummer));
}

TEST_F(OrderImportTest, NewCustomersGetTheNextDebtorAndAnAddressOnce) {
  dll.orders = {sale("7003", 119.0), sale("7004", 119.0), sale("7005", 119.0)};
  // The orders alternate between customers 501, 502 and 501, so the third has to find the account
  // created for the first rather than open another one.
  dll.orders[1].customer = 1;
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Soll, 10001);
  EXPECT_EQ(r[1].Soll, 10002);
  EXPECT_EQ(r[2].Soll, 10001);
  EXPECT_EQ(accountName(10001), "Nr:501 Müller GmbH Hans Berlin/4");
  EXPECT_EQ(count("ADRESSEN"), 2);
}

TEST_F(OrderImportTest, AnAddressCountsOnlyWithAnAccountOfTheClass) {
  // 501 is listed on a debtor, 502 on a bank account: only the first is taken.
  exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0) VALUES (12000, 'Alt', 4)");
  exec("INSERT INTO ADRESSEN (KNummer, Kundennummer, Kontonummer) VALUES (1, 501, 12000), (2, 502, 1200)");
  // This account is no debtor, so the highest debtor remains 12000, yet it occupies the next
  // number: 12000 + 1 is taken and customer 502 gets 12002.
  exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0) VALUES (12001, 'belegt', 1)");
  dll.orders = {sale("7006", 119.0), sale("7007", 119.0)};
  dll.orders[1].customer = 1;
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Soll, 12000);
  EXPECT_EQ(r[1].Soll, 12002) << "highest debtor + 1, skipping the number in use";
}

TEST_F(OrderImportTest, CollectiveAccountTakesEveryCustomer) {
  settings.useCollective = true;
  settings.collectiveAccount = 10000;
  dll.orders = {sale("7008", 119.0)};
  run();
  EXPECT_EQ(batch().at(0).Soll, 10000);
  // With a collective account the customer is not looked up at all, so neither an account nor an
  // address is created.
  EXPECT_EQ(count("ADRESSEN"), 0);
  // The only order is already marked by now, so the refusal comes from checking the settings and
  // does not depend on an order being due.
  settings.collectiveAccount = 4711;
  expectRefusal([&] { run(); }, "Das angegebene Kunden/Lieferranten-Konto existiert nicht!");
}

// Purchase orders mirror a sale: the expense account stands in Soll and the supplier in Haben, and
// the tax account moves to the Soll side. New suppliers are numbered in their own range, here
// 70001.
TEST_F(OrderImportTest, OrderModeBooksTheExpenseOnTheDebitSide) {
  settings.mode = kOrders;
  const auto classes = classAccounts(year.yearDir(), kOrders);
  settings.classMap.fill(0);
  settings.classMap[0] = positionOf(classes, 3400);
  // Only the first class gets a rate, matching the one account chosen above; the other four
  // classes stay at position 0.
  dll.vatTexts = {"19", "0", "0", "0", "0"};
  dll.orders = {sale("9001", 119.0)};
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Soll, 3400);
  EXPECT_EQ(r[0].Haben, 70001);
  EXPECT_EQ(r[0].USTSollKonto, 1576);
  EXPECT_EQ(r[0].Buchungstext, "Bestellung: Bestellnr:9001 Liefernr:501");
}

// ---------------------------------------------------------------------------
// Payments.

struct PaymentTypeCase {
  const char* text;
  std::int32_t account;
};
class PaymentTypes : public OrderImportTest, public ::testing::WithParamInterface<PaymentTypeCase> {};

// The sale bit is set beforehand, so the run books the payment alone and the batch holds exactly
// one row.
TEST_P(PaymentTypes, TheTypeTextChoosesThePaymentAccount) {
  FakeOrder o = sale("7010", 119.0);
  o.status |= kClosedBit;
  o.vodi = kSaleBit;
  o.paymentType = GetParam().text;
  dll.orders = {o};
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Soll, GetParam().account);
  EXPECT_EQ(r[0].Haben, 10001);
  // A full payment only moves money between bank or cash and the customer; the tax was booked with
  // the sale.
  EXPECT_EQ(r[0].USTHabenKonto, 0);
  // The payment is dated with the paid date, five days after the order date.
  EXPECT_EQ(r[0].Datum, db::toDayNumber({1997, 3, 20}));
}
// Matching is case-sensitive: "bar zahlbar" does not contain "Bar". Like the empty text, it falls
// to the last type, "sonstiges", and so goes to 1200.
INSTANTIATE_TEST_SUITE_P(Orders, PaymentTypes,
                         ::testing::Values(PaymentTypeCase{"Bar", 1000}, PaymentTypeCase{"", 1200},
                                           PaymentTypeCase{"Rechnung", 1200}, PaymentTypeCase{"bar zahlbar", 1200}));

// Sale and payment are booked in the same run, two rows each, and the payment has to find sale
// rows written just before it.
TEST_F(OrderImportTest, PaymentSettlesTheSaleRowsOfTheParty) {
  FakeOrder o = sale("7011", 119.0, 10.70);
  o.status |= kClosedBit;
  dll.orders = {o};
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 4u);
  // Settled sale rows change from the order number to "0", while payment rows carry an empty Offen
  // from the start.
  EXPECT_EQ(r[0].Offen, "0");
  EXPECT_EQ(r[1].Offen, "0");
  EXPECT_EQ(r[2].Offen, "");
  EXPECT_EQ(r[2].Buchungstext.rfind("Splittbuchung: Bezahlung:", 0), 0u);
}

// Paying must not walk the rows of the party's account: on a collective
// account that made every payment scan all orders booked before.
TEST_F(OrderImportTest, SettlingGoesThroughTheDocumentNumbers) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((year.yearDir() + "/" + db::Database::kFile).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  // The text index of the table uses the German collation, which a bare SQLite connection does not
  // know; it has to be registered before the statement is prepared.
  db::registerGermanCollation(db);
  // A sale may have moved from the batch to the journal before its payment arrives, so the
  // statement has to be fast on both tables.
  for (const char* table : {posting::kBatchTable, posting::kJournalTable}) {
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + settleStatement(table)).c_str(), -1, &plan, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::string details;
    while (sqlite3_step(plan) == SQLITE_ROW)
      details += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) + std::string("\n");
    sqlite3_finalize(plan);
    // The whole plan is compared, so an additional scan or a switch to an account index fails the
    // test. SQLite prints the bounds as > and < even when they are inclusive.
    EXPECT_EQ(details, std::string("SEARCH ") + table + " USING INDEX " + table +
                           "_Buchungsnummer (Buchungsnummer>? AND Buchungsnummer<?)\n")
        << table;
  }
  sqlite3_close(db);
}

// The payment rows carry the full 129.70 to the bank and the discount rows take the missing amount
// back out. The shortfall is spread by class: 10 % of 119.00 is 11.90 and 10 % of 10.70 is 1.07,
// together 12.97.
TEST_F(OrderImportTest, PartPaymentBooksTheDiscountPerClass) {
  FakeOrder o = sale("7012", 119.0, 10.70);  // 129.70 invoiced
  o.status |= kClosedBit;
  o.vodi = kSaleBit;
  o.paid = "116,73";  // 12.97 short: 10 % off
  dll.orders = {o};
  run();
  const auto r = batch();
  ASSERT_EQ(r.size(), 4u);
  double bank = 0;
  // Nets the bank account over all four rows: 129.70 in Soll less 12.97 in Haben leaves the 116.73
  // actually received.
  for (const auto& row : r) bank += (row.Soll == 1200 ? row.Brutto : 0) - (row.Haben == 1200 ? row.Brutto : 0);
  EXPECT_NEAR(bank, 116.73, 1e-9);
  EXPECT_EQ(r[2].Buchungstext.rfind("Splittbuchung: Skonto:", 0), 0u);
  EXPECT_EQ(r[2].Soll, 8400);
  EXPECT_EQ(r[2].Haben, 1200);
  // A discount reduces revenue already booked, so both the revenue account and its tax account
  // stand on the Soll side, opposite to the sale.
  EXPECT_EQ(r[2].USTSollKonto, 1776);
  EXPECT_DOUBLE_EQ(r[2].Brutto, 11.90);
  EXPECT_DOUBLE_EQ(r[2].USTBetrag, 1.90);
  EXPECT_DOUBLE_EQ(r[3].Brutto, 1.07);
  EXPECT_EQ(r[3].USTSollKonto, 1771);
}

// ---------------------------------------------------------------------------
// Numbering.

TEST_F(OrderImportTest, NumbersContinueFromTheTablesAndAcrossRuns) {
  // The two tables lead in different counters: the journal has the higher Buchungsnummer, 40, and
  // the batch the higher BuchNr, 7. The first booking must therefore get 41 and 8.
  exec("INSERT INTO BUCHUNG (BuchNr, Buchungsnummer) VALUES (1, 40)");
  exec("INSERT INTO STAPEL (BuchNr, Buchungsnummer) VALUES (7, 12)");
  dll.orders = {sale("7013", 119.0)};
  run();
  auto r = batch();
  EXPECT_EQ(r.back().BuchNr, 8);
  EXPECT_EQ(r.back().Buchungsnummer, 41);
  // With the row gone the highest Buchungsnummer in the tables is 40 again, so a fresh read would
  // hand out 41 a second time.
  exec("DELETE FROM STAPEL WHERE BuchNr = 8");
  dll.orders.push_back(sale("7014", 119.0));
  run();  // the same opening continues its counter past the deleted row
  r = batch();
  EXPECT_EQ(r.back().Buchungsnummer, 42);
  // A new object stands for a new opening of the dialog and reads its start from the tables: 42 is
  // the highest there, so it continues with 43.
  OrderImport reopened(dll);
  dll.orders.push_back(sale("7015", 119.0));
  reopened.run(settings, progress);
  EXPECT_EQ(batch().back().Buchungsnummer, 43);
}

// ---------------------------------------------------------------------------
// Refusals before the loop and listed orders.

struct RefusalCase {
  const char* name;
  std::function<void(ImportSettings&, FakeOrderData&)> change;
  const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
class Refusals : public OrderImportTest, public ::testing::WithParamInterface<RefusalCase> {};

// Comparing opens with closes covers refusals on either side of opening the library: both may be
// zero, but they must not differ.
TEST_P(Refusals, NothingIsBookedAndTheLibraryIsClosedWhenOpened) {
  dll.orders = {sale("7020", 119.0)};
  GetParam().change(settings, dll);
  expectRefusal([&] { run(); }, GetParam().message);
  EXPECT_TRUE(batch().empty());
  EXPECT_EQ(dll.opens, dll.closes);
  EXPECT_EQ(dll.orders[0].vodi, 0);
}

// Position 0 is a real account that lacks a Steuerkonto, while 500 and 9 lie beyond the ends of
// their lists; the two kinds of mistake give different messages.
INSTANTIATE_TEST_SUITE_P(
    Run, Refusals,
    ::testing::Values(
        RefusalCase{"classWithoutTaxAccount", [](ImportSettings& s, FakeOrderData&) { s.classMap[0] = 0; },
                    "Das Buchkonto 8100 des Steuersatzes 19 hat keinen Steuersatz mit Steuerkonto; die Steuer ginge "
                    "verloren."},
        RefusalCase{"classOutsideList", [](ImportSettings& s, FakeOrderData&) { s.classMap[1] = 500; },
                    "Für den Steuersatz 7 ist kein Buchkonto festgelegt."},
        RefusalCase{"paymentOutsideList", [](ImportSettings& s, FakeOrderData&) { s.paymentMap[4] = 9; },
                    "Für die Zahlungsart Scheck ist kein Buchkonto festgelegt."},
        RefusalCase{"libraryLocked", [](ImportSettings&, FakeOrderData& d) { d.openResult = 0; },
                    "z.Z. kein Zugriff möglich: Faktura ist gesperrt durch einen Benutzer!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The library has already shown its own alert for a refused path, so the run ends with
// SilentAbort, without a second message and before anything is opened.
TEST_F(OrderImportTest, RefusedPathStopsSilently) {
  dll.pathResult = 0;
  dll.orders = {sale("7021", 119.0)};
  EXPECT_THROW(run(), SilentAbort);
  EXPECT_EQ(dll.opens, 0);
}

TEST_F(OrderImportTest, DoubtfulOrdersAreListedAndTheRunGoesOn) {
  dll.orders = {sale("7030", 119.0), sale("7031", 119.0), sale("7032", 119.0), sale("7033", 119.0),
                sale("7034", 119.0)};
  dll.orders[0].customer = -1;
  dll.orders[1].damaged = true;
  // The class amounts add up to 119.00, which no longer matches the order total.
  dll.orders[2].total = 150.0;
  dll.orders[3].date = "1997-03-15";
  const auto out = run();
  ASSERT_EQ(out.listed.size(), 4u);
  EXPECT_EQ(out.listed[0].line(), "Auftrag 7030: dem Auftrag ist kein Kunde zugeordnet");
  EXPECT_EQ(out.listed[1].line(), "Auftrag 7031: die Beträge des Auftrags sind nicht lesbar (Auftrag beschädigt)");
  EXPECT_EQ(out.listed[2].line(), "Auftrag 7032: die Beträge der Steuersätze ergeben nicht die Auftragssumme");
  EXPECT_EQ(out.listed[3].line(), "Auftrag 7033: das Datum '1997-03-15' ist kein gültiges Datum");
  ASSERT_EQ(batch().size(), 1u);
  // Orders that were listed keep their bits clear, so a later run picks them up again once they
  // are corrected.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dll.orders[i].vodi, 0);
  EXPECT_EQ(dll.orders[4].vodi, kSaleBit);
}

// ---------------------------------------------------------------------------
// Faults: a unit that fails, a save that fails, rows the user deleted.

TEST_F(OrderImportTest, AFailingSecondRowRollsTheUnitBackAndStops) {
  dll.orders = {sale("7040", 119.0), sale("7041", 119.0, 10.70), sale("7042", 119.0)};
  dll.orders[1].customer = 1;
  // Only split rows can trip the trigger. Order 7040 has one class and passes; the first split row
  // of 7041 passes as well, and its second one fails, leaving a half-written unit to roll back.
  exec("CREATE TRIGGER kaputt BEFORE INSERT ON STAPEL WHEN NEW.Splittnummer > 0 AND "
       "(SELECT COUNT(*) FROM STAPEL WHERE Splittnummer > 0) >= 1 BEGIN SELECT RAISE(ABORT, 'Platte voll'); END");
  expectRefusal([&] { run(); }, "Fehler in der Anweisung: Der Datensatz verletzt eine Regel seiner Tabelle.");
  const auto r = batch();
  ASSERT_EQ(r.size(), 1u);
  // Units committed before the failure still get their marks, although the run ends with an error.
  EXPECT_EQ(dll.orders[0].vodi, kSaleBit);
  EXPECT_EQ(dll.orders[1].vodi, 0);
  EXPECT_EQ(dll.orders[2].vodi, 0);
  EXPECT_EQ(accountName(10002), "") << "the failed unit's new account went with it";
  // The log line of the failed unit is rolled back along with its rows. If it stayed, the log
  // would claim a booking that does not exist.
  EXPECT_EQ(count("FAKT_LOG"), 1);
  exec("DROP TRIGGER kaputt");
  run();
  // The second run adds the two rows of 7041 and the one of 7042. The account number 10002 was
  // released by the rollback and is handed out again.
  EXPECT_EQ(batch().size(), 4u);
  EXPECT_EQ(batch()[1].Soll, 10002);
}

TEST_F(OrderImportTest, AFailedSaveIsReportedAndTheNextRunOnlyMarks) {
  dll.orders = {sale("7050", 119.0), sale("7051", 119.0)};
  // Saving the first order fails after both units are committed, which leaves the same state as a
  // crash between commit and marking.
  dll.failingSaves = {0};
  expectRefusal([&] { run(); },
                "Auftrag 7050 ist gebucht, konnte aber nicht als gebucht markiert werden; der nächste Import holt das "
                "nach.");
  EXPECT_EQ(batch().size(), 2u);
  dll.failingSaves.clear();
  const auto out = run();
  // Both orders are marked from the log: the failed save of 7050 ended the marking before 7051 got
  // its turn.
  EXPECT_EQ(out.remarked, 2);
  EXPECT_EQ(out.sales, 0);
  EXPECT_EQ(batch().size(), 2u);
  EXPECT_EQ(dll.orders[0].vodi, kSaleBit);
  // The document number comes from the log entry, so it matches the row that was booked in the
  // earlier run.
  EXPECT_EQ(dll.orders[0].bookNo1, static_cast<std::int32_t>(batch()[0].Buchungsnummer));
}

TEST_F(OrderImportTest, RowsTheUserDeletedAreBookedAnew) {
  dll.orders = {sale("7060", 119.0)};
  dll.failingSaves = {0};
  expectRefusal(
      [&] { run(); },
      "Auftrag 7060 ist gebucht, konnte aber nicht als gebucht markiert werden; der nächste Import holt das nach.");
  // The log line remains, but an entry whose rows are gone no longer counts as booked, so the
  // order goes through the normal booking again.
  exec("DELETE FROM STAPEL");
  dll.failingSaves.clear();
  const auto out = run();
  EXPECT_EQ(out.remarked, 0);
  EXPECT_EQ(out.sales, 1);
  EXPECT_EQ(batch().size(), 1u);
}

TEST_F(OrderImportTest, RowsBookedOutStillCountForTheLog) {
  dll.orders = {sale("7061", 119.0)};
  dll.failingSaves = {0};
  expectRefusal(
      [&] { run(); },
      "Auftrag 7061 ist gebucht, konnte aber nicht als gebucht markiert werden; der nächste Import holt das nach.");
  // Imitates posting the batch to the journal. The rows still exist, only in BUCHUNG, so the order
  // must be marked and not booked a second time.
  exec("INSERT INTO BUCHUNG SELECT * FROM STAPEL");
  exec("DELETE FROM STAPEL");
  dll.failingSaves.clear();
  EXPECT_EQ(run().remarked, 1);
  EXPECT_TRUE(batch().empty());
}

TEST_F(OrderImportTest, CancelStopsAfterTheCurrentOrder) {
  dll.orders = {sale("7070", 119.0), sale("7071", 119.0), sale("7072", 119.0)};
  // Asks to cancel after the first step. The order in progress is finished and marked, so
  // cancelling leaves no booked order without its bit.
  app::RecordingProgress cancelling(1);
  const auto out = import.run(settings, cancelling);
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(batch().size(), 1u);
  EXPECT_EQ(dll.orders[0].vodi, kSaleBit);
  EXPECT_EQ(dll.orders[1].vodi, 0);
  EXPECT_EQ(cancelling.ended, 1);
}

TEST_F(OrderImportTest, ASecondImportOfTheFolderIsRefused) {
  // Another open description of the lock file, as a second program or
  // process holds it.
  const int fd = ::open((folder.path() + "/" + kLockFileName).c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Zeroing matters twice: l_len 0 locks the file to its end, and open file description locks
  // demand l_pid 0.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // Ordinary POSIX locks belong to the process, so one taken here would not conflict with the
  // import in the same process. A lock on the open file description does.
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
  dll.orders = {sale("7080", 119.0)};
  expectRefusal([&] { run(); }, "Diese Daten werden gerade von einem anderen Import eingebucht.");
  ::close(fd);
  // Closing the descriptor released the lock. The file left behind does not block the next import;
  // only a held lock does.
  EXPECT_EQ(run().sales, 1);
}

TEST_F(OrderImportTest, NoOrdersIsToldAndTheLibraryClosed) {
  const auto out = run();
  EXPECT_TRUE(out.noOrders);
  EXPECT_EQ(dll.closes, 1);
}

// A fresh install points at a folder nobody made yet.
TEST_F(OrderImportTest, AMissingFolderHasNoOrdersAndStaysMissing) {
  settings.invoicingDir = folder.path() + "/BEXFAKT";
  dll.orders = {sale("7090", 119.0)};
  const auto out = run();
  EXPECT_TRUE(out.noOrders);
  // A missing folder ends the run before the orders are reached, and the run must not create the
  // folder just to place its lock file there.
  EXPECT_FALSE(import.reachedOrders());
  EXPECT_EQ(dll.opens, 0);
  EXPECT_FALSE(std::filesystem::exists(settings.invoicingDir));
  EXPECT_TRUE(batch().empty());
}

TEST_F(OrderImportTest, AFolderThatTakesNoLockFileIsRefusedInGerman) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  // Read and search permission remain, so the folder is still found and only creating the lock
  // file fails.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  dll.orders = {sale("7093", 119.0)};
  expectRefusal([&] { run(); }, "Die Sperrdatei '" + folder.path() + "/VODI_IMP.LCK" +
                                    "' kann nicht angelegt werden: der Ordner ist schreibgeschützt.");
  EXPECT_TRUE(batch().empty());
}

// The lock file lives in the other program's folder only while a run holds it.
TEST_F(OrderImportTest, TheLockFileGoesWithTheRun) {
  const std::string lock = folder.path() + "/" + kLockFileName;
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  // The cases share one fixture and run in this order; a later case first resets the library
  // result that an earlier one changed.
  const Case cases[] = {
      {"booked", [&] { dll.orders = {sale("7091", 119.0)}; }},
      {"no orders", [&] { dll.orders.clear(); }},
      {"library locked", [&] { dll.openResult = 0; }},
      {"path refused", [&] {
         dll.openResult = 1;
         dll.pathResult = 0;
       }},
      {"unit failed", [&] {
         dll.pathResult = 1;
         dll.orders = {sale("7092", 119.0)};
         // This BuchNr is the largest 32-bit value, so no next number exists and the unit fails
         // while the lock is held.
         exec("INSERT INTO STAPEL (BuchNr, Buchungsnummer) VALUES (2147483647, 1)");
       }},
  };
  for (const Case& c : cases) {
    c.prepare();
    try {
      // Whether the run succeeds or throws is irrelevant here; on either path the lock file must
      // be gone afterwards.
      run();
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(std::filesystem::exists(lock)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Through the real library, over a folder the generator wrote.

struct LibraryCase {
  const char* name;
  std::int32_t mode;
};
class ThroughTheLibrary : public OrderImportTest, public ::testing::WithParamInterface<LibraryCase> {};

// Runs the same demo orders under each mode's file names, so all three modes must reach the same
// counts.
TEST_P(ThroughTheLibrary, DemoFolderIsBookedOnceAndMarked) {
  namespace fx = bex::merx::fixtures;
  fx::writeFolder(folder.path(), fx::demoFolder(1997));
  settings.mode = GetParam().mode;
  // The till and the purchase orders keep the same records under their own names.
  auto copy = [&](const char* from, const char* to) {
    std::filesystem::copy_file(folder.path() + "/" + from, folder.path() + "/" + to);
  };
  if (settings.mode == kTillSales) {
    copy("Auftrag.QMV", "KASSE_A.QMV");
    copy("Auftrag2.QMV", "KASSE2_A.QMV");
    copy("Position.QMV", "KASSE_P.QMV");
    copy("Positio2.QMV", "KASSE2_P.QMV");
  } else if (settings.mode == kOrders) {
    copy("Auftrag.QMV", "Bestell.QMV");
    copy("Auftrag2.QMV", "Bestell2.QMV");
  }
  if (settings.mode == kOrders) {
    const auto classes = classAccounts(year.yearDir(), kOrders);
    settings.classMap.fill(0);
    settings.classMap[0] = positionOf(classes, 3400);
    settings.classMap[1] = positionOf(classes, 3300);
  }
  MerxOrderData merx;
  ASSERT_GT(merx.DllIni(folder.path()), 0);
  // The fixture's own import is bound to the in-memory library, so the real one needs its own
  // object.
  OrderImport first(merx);
  const auto out = first.run(settings, progress);
  const auto booked = batch();
  EXPECT_EQ(out.sales, 3);  // 5001, 5002, 5004; 5003 cancelled, 5007 not printed
  EXPECT_EQ(out.payments, 1);
  // 5005: its position chain runs in a circle; 5006: a customer without VAT.
  ASSERT_EQ(out.listed.size(), 2u);
  EXPECT_EQ(out.listed[0].number, "5005");
  EXPECT_EQ(out.listed[1].number, "5006");
  for (const auto& r : booked) {
    EXPECT_NE(r.Soll, 0);
    EXPECT_NE(r.Haben, 0);
    EXPECT_NE(r.Soll, r.Haben);
    // Must hold for every row, split or not: gross less net is exactly the tax booked with it.
    EXPECT_NEAR(r.Brutto - r.Netto, r.USTBetrag, 1e-9);
  }
  // A new opening has no memory of the first run. That remarked is 0 as well shows the bits were
  // really written to the order files and not recovered from the log.
  OrderImport second(merx);
  const auto again = second.run(settings, progress);
  EXPECT_EQ(again.sales + again.payments + again.remarked, 0);
  EXPECT_EQ(batch().size(), booked.size());
}
INSTANTIATE_TEST_SUITE_P(Modes, ThroughTheLibrary,
                         ::testing::Values(LibraryCase{"invoicing", kInvoicingSales}, LibraryCase{"till", kTillSales},
                                           LibraryCase{"orders", kOrders}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bex::exchange
