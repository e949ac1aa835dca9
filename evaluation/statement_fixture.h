/*
 * Builds a program directory with one client and below it a year directory with hierarchy,
 * accounts and an empty BUCHUNG table, ready when the constructor returns. Tests then work in one
 * of two ways: they read or change the finished balances in KONTEN, or they add postings to
 * BUCHUNG. The two are independent, because a posting does not touch a balance. Each fixture
 * object has a directory and a posting counter of its own.
 */
#pragma once
// Fixture of the statement tests: a year directory with a small report
// hierarchy of its own and accounts whose balances stand in Anfangsbestand as a
// balance run would leave them. The hierarchy has a position without kinds
// (Finanzergebnis), kinds without sub-kinds (1, 17, 25, 26, 31, 20), sub-kind 19,
// and debtors and creditors on both sides; one debtor carries hierarchy codes.
// The books balance: Aktiva = Passiva = 1502.00, the result is 390.00.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/db_test_support.h"
#include "platform/db/table.h"

namespace bex::evaluation::testing {

using db::FieldType;
using db::Value;
using db::testing::fieldDef;
using db::testing::primaryIndex;

// One row of KONTEN. ebene0 is the account class, which is also ART in BILANZ; ebene1 to ebene3
// are matched with Bilanzpos, Kontenart and Unterordnung. The balance is positive on the account's
// own side, so -50.00 on a debtor is a credit balance.
struct FixtureAccount {
  int number;
  std::string name;
  int ebene0, ebene1, ebene2, ebene3;
  double balance;
};

// Kontonummer order is the engine's order.
inline std::vector<FixtureAccount> fixtureAccounts() {
  // 9999 matches no row of the hierarchy tables below. Assets: 1067 + 57, debtors in debit 238 +
  // 100, creditor in debit 40, together 1502. Liabilities: 500 + 205, creditor in credit 357,
  // debtor in credit 50, result 390, together 1502. The result is 1200 + 10 - 300 - 500 - 20. A
  // changed balance therefore needs a counterpart, or the two sides no longer agree.
  return {
      {800, "Kapital", 2, 5, 20, 9999, 500.00},
      {1200, "Bank", 1, 3, 17, 9999, 1067.00},
      {1400, "Forderungen", 1, 3, 15, 19, 0.00},
      {1576, "Vorsteuer 19 %", 1, 3, 15, 20, 57.00},
      {1776, "Umsatzsteuer 19 %", 2, 7, 26, 9999, 205.00},
      {2100, "Zinsaufwand", 0, 1, 9999, 9999, 20.00},
      {2650, "Zinserträge", 0, 1, 10, 9999, 10.00},
      {3400, "Wareneingang", 0, 0, 4, 51, 300.00},
      {4210, "Miete", 0, 0, 4, 50, 500.00},
      {4220, "Nebenkosten", 0, 0, 4, 50, 0.00},
      {8300, "Erlöse 7 %", 0, 0, 1, 9999, 200.00},
      {8400, "Erlöse 19 %", 0, 0, 1, 9999, 1000.00},
      {10001, "Kunde Meier", 4, 9999, 9999, 9999, 238.00},
      {10002, "Kunde Schulz", 4, 9999, 9999, 9999, -50.00},
      {10003, "Kunde Codes", 4, 3, 15, 19, 100.00},
      {70001, "Lieferant Huber", 5, 9999, 9999, 9999, 357.00},
      {70002, "Lieferant Lang", 5, 9999, 9999, 9999, -40.00},
  };
}

// Days of the fixture's postings.
constexpr std::int32_t k15January1997 = 729039;
// Days count from 1 January of the year 1 as day 1, so 15 January 1997 is 1996 * 365 + 484 leap
// days + 15 = 729039. This day is 26 later: 16 left in January and 10 in February.
constexpr std::int32_t k10February1997 = 729065;
constexpr std::int32_t k20February1997 = 729075;

// dir() is the program directory with MANDANT, and yearDir() the directory "1997" inside it with
// the other tables. Code under test needs the right one of the two for each table.
class StatementFixture {
 public:
  StatementFixture() : m_yearDir(m_dir.sub("1997")) {
    // Codes not required, so that a row without one can be built.
    db::createTable(m_yearDir, {"BILANZ",
                                {fieldDef("ART", FieldType::Integer), fieldDef("Bilanzpos", FieldType::Integer),
                                 fieldDef("Bilanztext", FieldType::Text, 62), fieldDef("Index", FieldType::Integer)},
                                {primaryIndex({"ART", "Index"})}});
    // ART means something else here than in BILANZ: it holds the Bilanzpos of the parent position,
    // not the account class. KONTENART of KO_UART refers to Kontenart in the same way. Account
    // 4210 with 0, 0, 4, 50 thus leads through Betriebsergebnis and Aufwendungen to Raumkosten.
    db::createTable(m_yearDir, {"KO_ART",
                                {fieldDef("ART", FieldType::Integer), fieldDef("Kontenart", FieldType::Integer),
                                 fieldDef("Art des Kontos", FieldType::Text, 60), fieldDef("Index", FieldType::Integer)},
                                {primaryIndex({"ART", "Index"})}});
    db::createTable(m_yearDir,
                    {"KO_UART",
                     {fieldDef("KONTENART", FieldType::Integer), fieldDef("Unterordnung", FieldType::Integer),
                      fieldDef("Unterordnungstext", FieldType::Text, 58), fieldDef("Index", FieldType::Integer)},
                     {primaryIndex({"KONTENART", "Index"})}});
    db::createTable(m_yearDir, {"KONTEN",
                                {fieldDef("Kontonummer", FieldType::Integer, 0, true),
                                 fieldDef("Kontobezeichnung", FieldType::Text, 60),
                                 fieldDef("Ebene0", FieldType::Integer), fieldDef("Ebene1", FieldType::Integer),
                                 fieldDef("Ebene2", FieldType::Integer), fieldDef("Ebene3", FieldType::Integer),
                                 fieldDef("Anfangsbestand", FieldType::Money, 0, false, "0.00"),
                                 fieldDef("UST-POS", FieldType::Integer)},
                                {primaryIndex({"Kontonummer"})}});
    // Values stand in the order of the field list. Bilanzpos must differ across the classes,
    // because KO_ART is selected by it alone; Index only orders the rows within one ART and starts
    // again at 0.
    db::testing::appendRows(m_yearDir, "BILANZ",
                            {
                                {0, 0, "Betriebsergebnis", 0},
                                {0, 1, "Finanzergebnis", 1},
                                {1, 3, "Umlaufvermögen", 0},
                                {2, 5, "Eigenkapital", 0},
                                {2, 7, "Verbindlichkeiten", 1},
                            });
    // No account carries kind 25 or 31. Kind 25 receives the credit balances of debtors and
    // creditors and kind 31 the result, so both rows are needed for the balance sheet to come out
    // even. Position 1 has no row here, so its accounts are taken directly by Ebene1.
    db::testing::appendRows(m_yearDir, "KO_ART",
                            {
                                {0, 1, "Umsatzerlöse", 0},
                                {0, 4, "Aufwendungen", 1},
                                {3, 15, "Forderungen und sonstige Vermögensgegenstände", 0},
                                {3, 17, "Bank", 1},
                                {5, 20, "Kapital", 0},
                                {5, 31, "Jahresüberschuss", 1},
                                {7, 25, "Verbindlichkeiten aus Lieferungen", 0},
                                {7, 26, "Sonstige Verbindlichkeiten", 1},
                            });
    // Sub-kind 19 receives the debit balances of debtors and creditors. Account 1400, the only one
    // of class 1 in it, has a zero balance, so its sum comes from those totals alone.
    db::testing::appendRows(m_yearDir, "KO_UART",
                            {
                                {4, 50, "Raumkosten", 0},
                                {4, 51, "Wareneinkauf", 1},
                                {15, 19, "Forderungen aus Lieferungen", 0},
                                {15, 20, "Vorsteuer", 1},
                            });
    for (const auto& a : fixtureAccounts()) addAccount(a);
    db::createTable(m_yearDir, {"BUCHUNG",
                                {fieldDef("BuchNr", FieldType::Integer, 0, true),
                                 fieldDef("Buchungsnummer", FieldType::Float), fieldDef("Datum", FieldType::Date),
                                 fieldDef("Buchungstext", FieldType::Text, 60), fieldDef("Soll", FieldType::Integer),
                                 fieldDef("Haben", FieldType::Integer), fieldDef("MwSt", FieldType::Integer),
                                 fieldDef("Brutto", FieldType::Float), fieldDef("Netto", FieldType::Float),
                                 fieldDef("USTSollKonto", FieldType::Integer),
                                 fieldDef("USTHabenKonto", FieldType::Integer),
                                 fieldDef("USTBetrag", FieldType::Float), fieldDef("Splittnummer", FieldType::Integer)},
                                {primaryIndex({"BuchNr"})}});
    // The client of the headers, in the program directory (the fixture's root).
    db::createTable(dir(), {"MANDANT",
                            {fieldDef("Mandant", FieldType::AutoIncrement), fieldDef("Firma1", FieldType::Text, 60),
                             fieldDef("Firma2", FieldType::Text, 60), fieldDef("Strasse", FieldType::Text, 60),
                             fieldDef("Plz", FieldType::Text, 10), fieldDef("Ort", FieldType::Text, 50),
                             fieldDef("Steuernummer", FieldType::Text, 30),
                             fieldDef("Buchungsjahr", FieldType::Integer)},
                            {primaryIndex({"Mandant"})}});
    // Buchungsjahr is 1995 although the year directory is "1997", so a header that shows the
    // column must show 1995.
    db::testing::appendRows(dir(), "MANDANT",
                            {{1, "Müller & Söhne GmbH", "Werkstatt", "Hauptstraße 1", "12345", "Musterstadt",
                              "12/345/67890", 1995}});
  }

  const std::string& yearDir() const { return m_yearDir; }
  // Copies the shipped header templates GVRECH.TXT and BILANZ.TXT into the program directory.
  void copyShippedTemplates() const {
    // BEX_DATA_DIR wins when it is set and not empty; an empty variable counts as not set.
    const char* data = std::getenv("BEX_DATA_DIR");
    const std::string texts = std::string(data && *data ? data : BEX_TEST_DATA_DIR) + "/texts/";
    for (const char* name : {"GVRECH.TXT", "BILANZ.TXT"}) {
      // copy_file throws when the target exists, so this can run only once per fixture, and not
      // after a test has written a template of the same name.
      std::filesystem::copy_file(texts + name, dir() + "/" + name);
    }
  }
  // The three postings of a small year: a sale at 19 % to Meier, rent paid
  // from the bank, Meier's payment. Result 50.00, Aktiva = Passiva = 69.00.
  void postSmallYear() {
    // Bank ends at 119 - 50 = 69 and the debtor at 119 - 119 = 0. Against that stand 19 of tax and
    // the result, 100 net - 50 rent = 50. Only BUCHUNG rows are written; the balances in KONTEN
    // stay as they were.
    post(k15January1997, 10001, 8400, 119, 100, 0, 1776, 19);
    post(k10February1997, 4210, 1200, 50);
    post(k20February1997, 1200, 10001, 119);
  }
  std::string dir() const { return m_dir.path(); }

  // The number must be new, since Kontonummer is the primary key. UST-POS gets no value.
  void addAccount(const FixtureAccount& a) {
    db::testing::appendRows(m_yearDir, "KONTEN",
                            {{a.number, a.name, a.ebene0, a.ebene1, a.ebene2, a.ebene3, a.balance}});
  }
  // Replaces the balance of an existing account, and throws for an unknown number so that a
  // mistyped one does not pass unnoticed.
  void setBalance(int number, double balance) {
    db::Table t(m_yearDir, "KONTEN");
    t.open();
    if (!t.findKey(Value{std::int64_t{number}})) throw Error("no account " + std::to_string(number));
    t.edit();
    t.fieldByName("Anfangsbestand").setFloat(balance);
    t.post();
  }
  // One posting: day number, debit, credit, gross, net, tax accounts, tax.
  void post(std::int32_t day, int soll, int haben, double brutto, double netto = 0, int ustSoll = 0,
            int ustHaben = 0, double ustBetrag = 0) {
    // Counts from 1 and serves as BuchNr and Buchungsnummer. Rows put into BUCHUNG through
    // append() do not move the counter, so they need numbers that post() will not give out.
    const std::int64_t number = ++m_postings;
    append("BUCHUNG", {{number, static_cast<double>(number), std::int64_t{day}, "Buchung", soll, haben, 0, brutto,
                        netto, ustSoll, ustHaben, ustBetrag, 0}});
  }
  // Writes to the year directory only; MANDANT lies in dir() and is out of its reach.
  void append(const std::string& table, const std::vector<std::vector<Value>>& rows) {
    db::testing::appendRows(m_yearDir, table, rows);
  }

 private:
  // Must stay declared before m_yearDir, whose initial value is taken from it.
  db::testing::TempDir m_dir;
  std::string m_yearDir;
  int m_postings = 0;
};

}  // namespace bex::evaluation::testing
