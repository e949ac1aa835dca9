/*
 * Runs the foreign-row import end to end: a test writes a small dBASE or Paradox table into a
 * temporary directory, imports it into a prepared year directory and reads KONTEN or STAPEL back
 * by SQL. The fixture keeps source and target directories apart, so a test can rewrite its foreign
 * file without touching the year. Refusal tests compare the whole message, with its row, field and
 * value, and then check that good rows of the same file were not written either. The foreign file
 * has to be written before a helper opens it.
 */
#include "exchange/foreign_import.h"

#include <gtest/gtest.h>
// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "exchange/dbase_test_file.h"
#include "masterdata/accounts_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_files.h"
#include "platform/base/test_refusal.h"
#include "platform/db/day_number.h"
#include "platform/db/dbase_table.h"
#include "platform/db/field.h"
#include "platform/db/foreign_table.h"
#include "platform/db/query.h"
#include "posting/posting_check.h"

namespace bex::exchange {
namespace {
using bex::testing::expectRefusal;

using testing::DbfField;
using testing::writeDbfValues;

// The values of a test row follow this order. DATUM is a character field, so dates reach the
// import as plain text in whatever spelling the row gives and the import itself has to convert
// them.
const std::vector<DbfField> kBatchFields = {{"BELEG", 'N', 6},  {"DATUM", 'C', 10}, {"TEXT", 'C', 30},
                                            {"SOLL", 'N', 6},   {"HABEN", 'N', 6},  {"BETRAG", 'N', 10, 2},
                                            {"NETTO", 'N', 10, 2}};

class ForeignImportTest : public ::testing::Test {
 protected:
  // Writes under the one name BUCH.DBF, which import() opens by default and refusal() relies on.
  void batchFile(const std::vector<std::vector<std::string>>& rows) {
    writeDbfValues(dir.path() + "/BUCH.DBF", kBatchFields, rows);
  }
  // Opens the table anew on each call, so a test may rewrite the file between two imports. The
  // fiscal year is fixed at 1997; rows dated in another year are refused.
  int import(bool intoBatch, const std::vector<ImportMapping>& m, const std::string& file = "BUCH.DBF") {
    db::DbaseTable t(dir.path(), file);
    t.open();
    return importForeignRows(year.yearDir(), 1997, intoBatch, t, m);
  }
  std::string refusal(bool intoBatch, const std::vector<ImportMapping>& m) {
    return bex::testing::errorOf([&] { import(intoBatch, m); });
  }
  // COUNT(*) gives one row even for an empty table, so the field can be read without testing for
  // the end first. The table name is pasted into the statement, so pass only a literal.
  int count(const std::string& table) {
    db::Query q(year.yearDir());
    q.setSql("SELECT COUNT(*) AS n FROM " + table);
    q.open();
    return q.fieldByName("n").asInteger();
  }
  // Collects the first column only, as text. Expected values must therefore be written as asText
  // shows them: an amount of 1.90 is "1,9".
  std::vector<std::string> column(const std::string& sql) {
    db::Query q(year.yearDir());
    q.setSql(sql);
    q.open();
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.field(0).asText());
    return out;
  }

  masterdata::testing::YearFixture year;
  bex::testing::TempDir dir;
};

// Pairs in another order than the fields, and a fixed text.
const std::vector<ImportMapping> kBatchMapping = {
    {"Haben", false, "HABEN"},   {"Soll", false, "SOLL"},     {"Brutto", false, "BETRAG"},
    {"Netto", false, "NETTO"},   {"Datum", false, "DATUM"},   {"Buchungstext", false, "TEXT"},
    {"USTHabenKonto", true, "1776"}};

TEST_F(ForeignImportTest, PairsAndFixedValuesFillTheBatchAndTheRestIsDerived) {
  // Without a language driver the file's texts are DOS code page 437 (0x84 = ä).
  batchFile({{"0", "15.03.1997", "Miete M\x84rz", "4210", "1200", "500.00", "500.00"},
             {"", "1997-03-20", "Verkauf", "1200", "8400", "119.00", "100.00"},
             {"", "19970321", "Verkauf", "1000", "8400", "11.90", "10"}});
  // Each row carries seven pairs in an order unlike that of the file's fields, so values must be
  // matched by name, not by position.
  EXPECT_EQ(import(true, kBatchMapping), 3);
  EXPECT_EQ(column("SELECT BuchNr FROM STAPEL ORDER BY BuchNr"), (std::vector<std::string>{"1", "2", "3"}));
  // BELEG appears in no pair, so the "0" in the first row plays no part: all three document
  // numbers are derived, counting up from 1.
  EXPECT_EQ(column("SELECT Buchungsnummer FROM STAPEL ORDER BY BuchNr"), (std::vector<std::string>{"1", "2", "3"}));
  // Three spellings of a date, day first with points, year first with hyphens and eight bare
  // digits, must come out alike.
  EXPECT_EQ(column("SELECT Datum FROM STAPEL ORDER BY BuchNr"),
            (std::vector<std::string>{"15.03.1997", "20.03.1997", "21.03.1997"}));
  // Gross less net, reckoned in cents: 50000 - 50000 = 0, 11900 - 10000 = 1900 (19) and 1190 -
  // 1000 = 190 (1,9).
  EXPECT_EQ(column("SELECT USTBetrag FROM STAPEL ORDER BY BuchNr"), (std::vector<std::string>{"0", "19", "1,9"}));
  // A fixed text goes into every row, also the first, whose tax is 0.
  EXPECT_EQ(column("SELECT USTHabenKonto FROM STAPEL ORDER BY BuchNr"),
            (std::vector<std::string>{"1776", "1776", "1776"}));
  EXPECT_EQ(column("SELECT Buchungstext FROM STAPEL WHERE BuchNr = 1"), (std::vector<std::string>{"Miete März"}));
}

// One bad row, its values in the order of kBatchFields, with the complete message it must cause.
struct RefusalCase {
  const char* name;
  std::vector<std::string> badRow;
  std::string message;
  bool withTaxAccount = true;  // false: the mapping gives no USTHabenKonto
};
// googletest finds this by the argument's namespace and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
class Refusals : public ForeignImportTest, public ::testing::WithParamInterface<RefusalCase> {};

// The good row comes first, so the bad one is always "Zeile 2" and a row that would pass alone is
// at stake when the import is refused.
TEST_P(Refusals, OneBadRowRejectsTheWholeImport) {
  batchFile({{"", "15.03.1997", "gut", "4210", "1200", "10.00", "10.00"}, GetParam().badRow});
  std::vector<ImportMapping> mapping = kBatchMapping;
  // Relies on USTHabenKonto being the last pair of kBatchMapping; a pair appended there would be
  // dropped in its place.
  if (!GetParam().withTaxAccount) mapping.pop_back();
  EXPECT_EQ(refusal(true, mapping), GetParam().message);
  EXPECT_EQ(count("STAPEL"), 0);
}

// The value in a message is the converted one, not the file's text: "50.00" is reported as '50'.
// USTBetrag is in no pair, yet it is named with its derived value, 1190 - 1000 = 190. Account 4711
// must stay absent from the fixture's chart, or the two unknown-account cases lose their point.
// The case names become parts of test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Batch, Refusals,
    ::testing::Values(
        RefusalCase{"badDate",
                    {"", "31.02.1997", "x", "4210", "1200", "10.00", "10.00"},
                    "Zeile 2, Feld Datum, Wert '31.02.1997': kein gültiges Datum"},
        RefusalCase{
            "zeroAmount",
            {"", "15.03.1997", "x", "4210", "1200", "0", "0"},
            std::string("Zeile 2, Feld Brutto, Wert '0': ") + "Sie haben noch keinen Buchungsbetrag eingegeben!"},
        RefusalCase{"unknownDebit",
                    {"", "15.03.1997", "x", "4711", "1200", "10.00", "10.00"},
                    "Zeile 2, Feld Soll, Wert '4711': Das Sollkonto existiert nicht! Die Buchung wird nicht "
                    "übernommen!"},
        RefusalCase{"unknownCredit",
                    {"", "15.03.1997", "x", "4210", "4711", "10.00", "10.00"},
                    "Zeile 2, Feld Haben, Wert '4711': Das Habenkonto existiert nicht! Die Buchung wird nicht "
                    "übernommen!"},
        RefusalCase{"sameAccounts",
                    {"", "15.03.1997", "x", "1200", "1200", "10.00", "10.00"},
                    "Zeile 2, Feld Haben, Wert '1200': Habenkonto und Sollkonto sind identisch! Die Buchung wird "
                    "nicht übernommen!"},
        RefusalCase{"noDate",
                    {"", "", "x", "4210", "1200", "10.00", "10.00"},
                    "Zeile 2, Feld Datum, Wert '': Die Buchung hat kein Datum! Die Buchung wird nicht übernommen!"},
        RefusalCase{"dateOfAnotherYear",
                    {"", "15.01.1999", "x", "4210", "1200", "10.00", "10.00"},
                    "Zeile 2, Feld Datum, Wert '15.01.1999': Das Datum liegt nicht im Buchungsjahr 1997! Die "
                    "Buchung wird nicht übernommen!"},
        RefusalCase{"netAboveGross",
                    {"", "15.03.1997", "x", "4210", "1200", "10.00", "50.00"},
                    "Zeile 2, Feld Netto, Wert '50': Der Nettobetrag passt nicht zum Bruttobetrag! Die Buchung "
                    "wird nicht übernommen!"},
        RefusalCase{"taxWithoutTaxAccount",
                    {"", "15.03.1997", "x", "1200", "8400", "1190.00", "1000.00"},
                    "Zeile 2, Feld USTBetrag, Wert '190': Der gewählte Steuersatz hat kein Steuerkonto! Die "
                    "Buchung wird nicht übernommen!",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForeignImportTest, AChartTakesItsLevelsByDefaultAndRefusesDuplicates) {
  const std::vector<DbfField> fields = {{"KONTO", 'N', 6}, {"NAME", 'C', 40}};
  // Written in lower case but opened as KONTEN.DBF below: the table must be found whatever the
  // case of its name.
  writeDbfValues(dir.path() + "/konten.dbf", fields, {{"4711", "Spenden"}, {"4712", "Müll"}});
  const std::vector<ImportMapping> m = {{"Kontobezeichnung", false, "NAME"}, {"Kontonummer", false, "KONTO"}};
  EXPECT_EQ(import(false, m, "KONTEN.DBF"), 2);
  EXPECT_EQ(column("SELECT Ebene0 || '/' || Ebene1 || '/' || Ebene3 FROM KONTEN WHERE Kontonummer = 4712"),
            (std::vector<std::string>{"3/9999/9999"}));
  // The first import has stored 4711, so the same file now fails at its first row.
  expectRefusal([&] { import(false, m, "KONTEN.DBF"); },
                "Zeile 1, Feld Kontonummer, Wert '4711': die Nummer ist schon vergeben");
}

struct ChartCase {
  const char* name;
  std::vector<std::string> badRow;
  std::string message;
};

// All cases share one year directory. Each file begins with the valid account 4711; had one round
// stored it, the next would stop at row 1 as a duplicate instead of reaching its own bad row.
TEST_F(ForeignImportTest, AccountsKeepTheChartsRules) {
  const std::vector<DbfField> fields = {{"KONTO", 'N', 6}, {"NAME", 'C', 40}, {"KLASSE", 'N', 3}};
  const std::vector<ImportMapping> m = {
      {"Kontonummer", false, "KONTO"}, {"Kontobezeichnung", false, "NAME"}, {"Ebene0", false, "KLASSE"}};
  const ChartCase cases[] = {
      {"classOutOfRange", {"4712", "Müll", "77"},
       "Zeile 2, Feld Ebene0, Wert '77': Die Kontoeinteilung muß zwischen 0 und 5 liegen!"},
      {"negativeClass", {"4712", "Müll", "-1"},
       "Zeile 2, Feld Ebene0, Wert '-1': Die Kontoeinteilung muß zwischen 0 und 5 liegen!"},
      {"numberZero", {"0", "Null", "0"}, "Zeile 2, Feld Kontonummer, Wert '0': Die Kontonummer muß größer als 0 sein!"},
      {"negativeNumber", {"-5", "Minus", "0"},
       "Zeile 2, Feld Kontonummer, Wert '-5': Die Kontonummer muß größer als 0 sein!"},
  };
  for (const ChartCase& c : cases) {
    writeDbfValues(dir.path() + "/KONTEN.DBF", fields, {{"4711", "Spenden", "5"}, c.badRow});
    SCOPED_TRACE(c.name);
    expectRefusal([&] { import(false, m, "KONTEN.DBF"); }, c.message);
    // Looks for the one account rather than counting rows, since the chart already holds the
    // fixture's accounts.
    EXPECT_TRUE(column("SELECT Kontonummer FROM KONTEN WHERE Kontonummer = 4711").empty()) << c.name;
  }
}

// A chart written by pxlib's own writer, texts in Windows-1252.
void writeParadoxChart(const std::string& path, const std::vector<std::pair<int, const char*>>& rows) {
  pxdoc_t* doc = PX_new();
  auto* fields = static_cast<pxfield_t*>(std::malloc(2 * sizeof(pxfield_t)));  // the library frees it
  // The lengths 4 and 30 fix the record's layout: the number at offset 0, the name at offset 4.
  // The PX_put_data calls below use the same figures and must change with them.
  fields[0] = {strdup("Nummer"), pxfLong, 4, 0};
  fields[1] = {strdup("Bezeichnung"), pxfAlpha, 30, 0};
  // A fatal assertion returns from the function it stands in, which is why this helper returns
  // void.
  ASSERT_GE(PX_create_file(doc, fields, 2, path.c_str(), pxfFileTypNonIndexDB), 0);
  PX_set_value(doc, "codepage", 1252.0f);
  std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
  for (const auto& [number, name] : rows) {
    // The buffer serves all rows, so it is zeroed to carry no bytes of the row before.
    std::fill(record.begin(), record.end(), 0);
    PX_put_data_long(doc, record.data(), 4, number);
    PX_put_data_alpha(doc, record.data() + 4, 30, const_cast<char*>(name));
    ASSERT_GE(PX_put_record(doc, record.data()), 0);
  }
  // Closing comes first; PX_delete then frees the document itself.
  PX_close(doc);
  PX_delete(doc);
}

TEST_F(ForeignImportTest, AParadoxChartComesInWithItsUmlauts) {
  // In Windows-1252 0xFC is ü and 0xE4 is ä. A hex escape swallows every hex digit after it; here
  // h and g end it, but a following letter from a to f would need a split literal.
  writeParadoxChart(dir.path() + "/ALTKONT.DB", {{4711, "Geb\xFChren"}, {4712, "Zinsertr\xE4ge"}});
  const auto t = openForeignTable(dir.path() + "/altkont.db", true);
  EXPECT_EQ(importForeignRows(year.yearDir(), 1997, false, *t,
                              {{"Kontonummer", false, "Nummer"}, {"Kontobezeichnung", false, "Bezeichnung"}}),
            2);
  EXPECT_EQ(column("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer IN (4711, 4712) ORDER BY Kontonummer"),
            (std::vector<std::string>{"Gebühren", "Zinserträge"}));
}

TEST_F(ForeignImportTest, GarbageIsRefusedByTheReaderBeforeAnythingIsWritten) {
  // Nine bytes: 0x03, the seven letters and the literal's closing zero, far short of a dBASE
  // header. The stream is a temporary, so the file is closed and complete before the next
  // statement opens it.
  std::ofstream(dir.path() + "/KAPUTT.DBF", std::ios::binary) << std::string("\x03garbage", 9);
  expectRefusal([&] { openForeignTable(dir.path() + "/KAPUTT.DBF", false); },
                "Die Datei '" + dir.path() + "/KAPUTT.DBF' ist keine dBASE-Tabelle.");
  std::ofstream(dir.path() + "/KAPUTT.DB", std::ios::binary) << std::string(300, '\x7f');
  expectRefusal([&] { openForeignTable(dir.path() + "/KAPUTT.DB", true); },
                "Die Datei '" + dir.path() + "/KAPUTT.DB' ist keine Paradox-Tabelle.");
  EXPECT_EQ(count("STAPEL"), 0);
}

TEST_F(ForeignImportTest, NoMappingDoesNothing) {
  // A table without rows is still needed, because import() opens the file before the mapping is
  // looked at.
  batchFile({});
  EXPECT_EQ(refusal(true, {}), "Sie haben noch keine Verknüfung festgelegt!");
}

}  // namespace
}  // namespace bex::exchange
