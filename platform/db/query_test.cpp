/*
 * Runs SELECT, UPDATE and DELETE statements through Query on small tables and checks rows, order,
 * field types, texts and refusals. The fixture builds the tables in a temporary directory for each
 * test and fills the accounts and balance tables; the journal stays empty until a test stores rows
 * with post, postMany or appendRows. A query reads its rows when it is opened or refreshed, so the
 * rows a test expects must be stored before that. By default the result is a snapshot that can be
 * walked in both directions, and the last tests hold forward-only queries against it or against
 * their own count.
 */
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/db_test_support.h"
#include "platform/db/dbase_table.h"
#include "platform/db/engine.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/intl/regional_settings.h"

namespace bex::db {
namespace {
using bex::testing::expectRefusal;
using testing::appendRows;
using testing::errorOf;
using testing::fieldDef;
using testing::primaryIndex;
using testing::secondaryIndex;
using testing::TempDir;

// The shapes of statement the bookkeeping program sends, run on tables of its shape.
class QueryTest : public ::testing::Test {
 protected:
  // The regional settings reach beyond the fixture, so they are put back to their defaults before
  // each test: expected texts such as "12,5" and "19.03.1997" depend on them.
  void SetUp() override {
    bex::intl::setSettings(bex::intl::RegionalSettings{});
    TableDef journal;
    journal.name = "BUCHUNG.DB";
    // Tests reach these fields by position as well as by name: 2 is Datum, 3 Buchungstext, 4 Soll
    // and 7 Brutto. Inserting or moving a field here shifts the value lists given to appendRows
    // and the setters passed to postMany.
    journal.fields = {fieldDef("BuchNr", FieldType::Integer),      fieldDef("Buchungsnummer", FieldType::Float),
                      fieldDef("Datum", FieldType::Date),          fieldDef("Buchungstext", FieldType::Text, 60),
                      fieldDef("Soll", FieldType::Integer),        fieldDef("Haben", FieldType::Integer),
                      fieldDef("MwSt", FieldType::Integer),        fieldDef("Brutto", FieldType::Money, 0, false, "0.00"),
                      fieldDef("Netto", FieldType::Money, 0, false, "0.00"), fieldDef("USTSollKonto", FieldType::Integer),
                      fieldDef("USTHabenKonto", FieldType::Integer), fieldDef("USTBetrag", FieldType::Money, 0, false, "0.00"),
                      fieldDef("Splittnummer", FieldType::Integer)};
    // The second index gives the engine a way to read the journal by date, in an order that can
    // differ from the key's. The test on key order depends on it.
    journal.indexes = {primaryIndex({"BuchNr"}), secondaryIndex("Datum", {"Datum"})};
    createTable(dir.path(), journal);
    // Same structure under a second name. No test stores rows in it, so it serves as the empty
    // table for MAX and as the table dropped in the middle of a forward-only read.
    journal.name = "STAPEL";
    createTable(dir.path(), journal);

    TableDef accounts;
    accounts.name = "KONTEN.DB";
    accounts.fields = {fieldDef("Kontonummer", FieldType::Integer), fieldDef("Kontobezeichnung", FieldType::Text, 40),
                       fieldDef("Ebene0", FieldType::Integer)};
    accounts.indexes = {primaryIndex({"Kontonummer"})};
    createTable(dir.path(), accounts);
    // The numbers go in as 1600, 1000, 8400, 1200, so a result in key order cannot be confused
    // with one in order of insertion. "Kasse" and "kasse klein" differ in the case of their first
    // letter, which the LIKE and ORDER BY cases need.
    appendRows(dir.path(), "KONTEN", {{std::int64_t{1600}, std::string("kasse klein"), std::int64_t{1}},
                                      {std::int64_t{1000}, std::string("Kasse"), std::int64_t{1}},
                                      {std::int64_t{8400}, std::string("Erlöse 15%"), std::int64_t{0}},
                                      {std::int64_t{1200}, std::string("Bank"), std::int64_t{1}}});

    TableDef balance;
    balance.name = "BILANZ.DB";
    balance.fields = {fieldDef("Bilanzpos", FieldType::Integer), fieldDef("Text", FieldType::Text, 40)};
    balance.indexes = {primaryIndex({"Bilanzpos"})};
    createTable(dir.path(), balance);
    appendRows(dir.path(), "BILANZ", {{std::int64_t{3}, std::string("Umlaufvermögen")}, {std::int64_t{1}, std::string("Anlagen")}});
  }

  // Stores one journal row, values in field order: MwSt is fixed at 1, Netto is brutto less tax,
  // USTSollKonto stays empty and USTHabenKonto is 1775. The list ends at USTBetrag, so
  // Splittnummer is given no value.
  void post(std::int64_t nr, double doc, std::int64_t day, const std::string& text, std::int64_t soll, std::int64_t haben,
            double brutto, double tax) {
    appendRows(dir.path(), "BUCHUNG",
               {{nr, doc, day, text, soll, haben, std::int64_t{1}, brutto, brutto - tax, std::monostate{}, std::int64_t{1775}, tax}});
  }

  // Journal rows 1..rows in one transaction; fields(t, i) sets row i's fields but its number.
  void postMany(int rows, const std::function<void(Table&, int)>& fields) {
    Table t(dir.path(), "BUCHUNG");
    t.open();
    Transaction tx(dir.path());
    for (int i = 1; i <= rows; ++i) {
      t.append();
      // The key is set before the callback runs, so the callback fills only the other fields. One
      // it leaves alone stays empty, which the key order test uses for its missing texts and
      // amounts.
      t.field(0).setInteger(i);
      fields(t, i);
      t.post();
    }
    tx.commit();
  }

  // The query comes back open and on its first row. The caller must keep the pointer in a variable
  // of its own, because the references the tests work with die with it.
  std::unique_ptr<Query> run(const std::string& sql) {
    auto q = std::make_unique<Query>(dir.path());
    q->setSql(sql);
    q->open();
    return q;
  }

  // Walks the whole result from the first row, so the caller's position is lost and the query is
  // left at eof.
  std::vector<std::string> column(Query& q, const std::string& name) {
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.fieldByName(name).asText());
    return out;
  }

  TempDir dir;
};

// An aggregate without GROUP BY yields one row even when no row went in, and its value is null.
// That null must read as an empty text and as 0 instead of failing.
TEST_F(QueryTest, MaximumOfAnEmptyTableIsOneEmptyRow) {
  Query q(dir.path());
  q.setSql("SELECT MAX(BuchNr) As Summe FROM Buchung");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_TRUE(q.fieldByName("Summe").isNull());
  // The alias is written "Summe" in the statement; field names are found regardless of case.
  EXPECT_EQ(q.fieldByName("summe").asText(), "");
  EXPECT_EQ(q.fieldByName("Summe").asInteger(), 0);
}

// Buchungsnummer is a float field, yet 41 reads back without decimals while 12.5 keeps its own,
// with a comma. Stapel has no rows, so its maximum is null and reads as no text in either spelling
// of the table name.
TEST_F(QueryTest, MaximaReadBackAsTheirNumbers) {
  post(1, 41, 729025, "a", 1000, 8400, 119, 19);
  post(2, 12.5, 729026, "b", 1200, 8400, 10, 0);
  struct Case {
    const char* sql;
    const char* text;
  } cases[] = {
      {"SELECT MAX(BuchNr) As Summe FROM Buchung", "2"},
      {"SELECT MAX(Buchungsnummer) As Summe FROM Buchung", "41"},
      {"SELECT MIN(Buchungsnummer) As Summe FROM Buchung", "12,5"},
      {"SELECT MAX(Buchungsnummer) As Summe FROM Stapel", ""},
      {"SELECT MAX(Buchungsnummer) As Summe FROM STAPEL", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto qp = run(c.sql);
    Query& q = *qp;
    EXPECT_EQ(q.fieldByName("Summe").asText(), c.text);
  }
}

TEST_F(QueryTest, StatementShapesOfTheProgram) {
  // The keys arrive as 5, 2, 9, 1 while the dates rise, so key order (1, 2, 5, 9) and date order
  // (5, 2, 9, 1) are told apart. The period ending at 729055 takes in rows 5 and 2; row 9, dated
  // 729056, misses it by one day. Account 1000 stands in rows 2 and 1, but the limit of 729050
  // drops row 1, dated 729100.
  post(5, 1, 729025, "Miete Januar", 4210, 1200, 1000.0, 0);
  post(2, 2, 729040, "Kasse an Erlöse", 1000, 8400, 119.0, 19.0);
  post(9, 3, 729056, "Bank an Erlöse", 1200, 8400, 238.0, 38.0);
  post(1, 4, 729100, "Privat", 1800, 1000, 50.0, 0);
  struct Case {
    const char* sql;
    const char* column;
    std::vector<std::string> values;
  } cases[] = {
      {"SELECT * FROM BUCHUNG", "BuchNr", {"1", "2", "5", "9"}},  // primary-key order without ORDER BY
      {"Select * FROM BUCHUNG WHERE Soll = 1200 OR Haben = 1200", "BuchNr", {"5", "9"}},
      {"SELECT * FROM Buchung WHERE (Soll=1000 OR Haben=1000) AND Datum < 729050", "BuchNr", {"2"}},
      {"SELECT * FROM Buchung WHERE Datum BETWEEN 729025 AND 729055", "BuchNr", {"2", "5"}},
      {"SELECT b.BuchNr AS Nr, Buchungstext FROM Buchung b WHERE b.Datum > 729000", "Nr", {"1", "2", "5", "9"}},
      {"SELECT Buchungstext FROM Buchung WHERE Datum BETWEEN 729025 AND 729055", "Buchungstext",
       {"Kasse an Erlöse", "Miete Januar"}},  // the key itself not among the columns
      {"SELECT * FROM Buchung ORDER BY Datum", "BuchNr", {"5", "2", "9", "1"}},
      {"SELECT Buchungstext, Brutto FROM Buchung WHERE Haben=8400", "Buchungstext", {"Kasse an Erlöse", "Bank an Erlöse"}},
      {"SELECT * FROM Bilanz WHERE Bilanzpos=3", "Text", {"Umlaufvermögen"}},
      {"SELECT * FROM BILANZ", "Bilanzpos", {"1", "3"}},
      {"Select * FROM KONTEN WHERE Ebene0<4 AND Kontobezeichnung LIKE 'Ka%'", "Kontonummer", {"1000"}},
      {"Select * FROM KONTEN  WHERE Kontobezeichnung LIKE 'ka%' ORDER BY kontobezeichnung", "Kontonummer", {"1600"}},
      {"Select * FROM KONTEN ORDER BY Kontobezeichnung", "Kontonummer", {"1200", "8400", "1000", "1600"}},
      {"select * from konten;", "Kontonummer", {"1000", "1200", "1600", "8400"}},
      {"SELECT * FROM KONTEN -- alle Konten", "Kontonummer", {"1000", "1200", "1600", "8400"}},
      {"SELECT * FROM KONTEN; /* alle */ ;", "Kontonummer", {"1000", "1200", "1600", "8400"}},
  };
  // LIKE distinguishes case here: 'Ka%' finds only account 1000 and 'ka%' only 1600. Sorting by
  // name gives Bank, Erlöse, Kasse, kasse klein. Trailing semicolons and comments do not count as
  // a second statement.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto qp = run(c.sql);
    Query& q = *qp;
    EXPECT_EQ(column(q, c.column), c.values);
    // column() has just run to the end; the count is that of the whole result, whatever the
    // position.
    EXPECT_EQ(q.recordCount(), static_cast<int>(c.values.size()));
  }
}

// Rows 1 and 2 lie in the period and row 3, dated 729090, lies after it. The sums are therefore
// 119 + 2.975 = 121.975 and 19 + 0.475 = 19.475.
TEST_F(QueryTest, SumsOverAPeriod) {
  post(1, 1, 729025, "a", 1000, 8400, 119.0, 19.0);
  post(2, 2, 729030, "b", 1000, 8400, 2.5 * 1.19, 0.4749999999999996);
  post(3, 3, 729090, "c", 1000, 8400, 100.0, 16.0);
  auto qp = run("Select SUM(Brutto) AS Summe1,SUM(USTBetrag) AS Summe2 FROM Buchung WHERE Datum BETWEEN 729025 AND 729055");
    Query& q = *qp;
  EXPECT_DOUBLE_EQ(q.fieldByName("Summe1").asFloat(), 119.0 + 2.5 * 1.19);
  // The second tax amount is a hair below 0.475, and the text must not show such a remainder of
  // binary arithmetic.
  EXPECT_EQ(q.fieldByName("Summe2").asText(), "19,475");
  // Brutto is a Money field, but a computed column does not inherit that: the sum is a plain
  // Float.
  EXPECT_EQ(q.fieldByName("Summe1").type(), FieldType::Float);
}

// A column that names a table field takes over its type and display format even under an alias;
// only the name changes. So Tag is still a date, and Brutto shows two decimals through its "0.00"
// format.
TEST_F(QueryTest, ColumnsTakeTheirTableFieldDefinitions) {
  post(1, 7, 729102, "Text", 1000, 8400, 119.0, 19.0);
  auto qp = run("SELECT BuchNr, Datum AS Tag, Brutto FROM Buchung");
    Query& q = *qp;
  ASSERT_EQ(q.fieldCount(), 3);
  EXPECT_EQ(q.field(1).name(), "Tag");
  EXPECT_EQ(q.field(1).type(), FieldType::Date);
  EXPECT_EQ(q.field(1).asText(), "19.03.1997");
  EXPECT_EQ(q.field(2).type(), FieldType::Money);
  EXPECT_EQ(q.field(2).displayText(), "119,00");
  EXPECT_EQ(q.fieldDefs()[0].type, FieldType::Integer);
  EXPECT_EQ(q.fieldNames(), (std::vector<std::string>{"BuchNr", "Tag", "Brutto"}));
}

// Keys 1 to 5 equal the row numbers, so the value read tells directly which row the query stands
// on.
TEST_F(QueryTest, RandomAccessOverTheResult) {
  for (int i = 1; i <= 5; ++i) post(i, i, 729025 + i, "t", 1000, 8400, i, 0);
  auto qp = run("SELECT BuchNr FROM Buchung");
    Query& q = *qp;
  EXPECT_TRUE(q.bof());
  q.last();
  // last() sets eof while the query still stands on row 5, so eof does not mean that there is no
  // current row.
  EXPECT_TRUE(q.eof());
  EXPECT_EQ(q.field(0).asInteger(), 5);
  // A step past the end stays on row 5, and prior() then goes to row 4, not back to 5.
  q.next();
  EXPECT_EQ(q.field(0).asInteger(), 5);
  q.prior();
  EXPECT_EQ(q.field(0).asInteger(), 4);
  // From row 4 two back is row 2; the return value is the distance really moved, with its sign.
  EXPECT_EQ(q.moveBy(-2), -2);
  EXPECT_EQ(q.recNo(), 2);
  q.moveTo(5);
  EXPECT_EQ(q.field(0).asInteger(), 5);
  // Reading by row number leaves the current row alone, as recNo() still being 5 shows.
  EXPECT_EQ(q.displayTextAt(3, 0), "3");
  EXPECT_EQ(q.recNo(), 5);
}

// Texts of every length (none, empty, long), numbers and empty fields side by
// side in many rows: each reads back as stored whichever way the rows are
// visited, at the current row and by row number.
TEST_F(QueryTest, TheSnapshotHoldsEveryValueAsStored) {
  constexpr int kRows = 120;
  // The length follows i % 23, so neighbouring rows hold texts of different lengths, and the
  // umlauts make the byte count differ from the character count. The row number at the end makes
  // each text unique, so a value taken from the wrong row is noticed.
  auto text = [](int i) { return std::string(static_cast<std::size_t>(i % 23), 'a') + "äß" + std::to_string(i); };
  for (int i = 1; i <= kRows; ++i) {
    // Every fifth row gets only four values: key, document number, and an empty date and text.
    if (i % 5 == 0)
      appendRows(dir.path(), "BUCHUNG", {{std::int64_t{i}, i * 0.25, std::monostate{}, std::monostate{}}});
    else
      post(i, i * 0.25, 729025 + i, text(i), 1000 + i, 8400, i * 1.5, 0);
  }
  auto qp = run("SELECT BuchNr, Buchungstext, Buchungsnummer, Datum, USTSollKonto, '' AS Leer FROM Buchung");
  Query& q = *qp;
  ASSERT_EQ(q.recordCount(), kRows);
  // Compares all six columns of row i. The caller supplies valueOf, so one set of expectations
  // serves reads at the current row and reads by row number.
  auto expect = [&](int i, auto&& valueOf) {
    const bool empty = i % 5 == 0;
    EXPECT_EQ(valueOf(0), Value{std::int64_t{i}}) << i;
    EXPECT_EQ(valueOf(1), empty ? Value{} : Value{text(i)}) << i;
    EXPECT_EQ(valueOf(2), Value{i * 0.25}) << i;
    EXPECT_EQ(valueOf(3), empty ? Value{} : Value{std::int64_t{729025 + i}}) << i;
    EXPECT_EQ(valueOf(4), Value{}) << i;
    EXPECT_EQ(valueOf(5), Value{std::string()}) << i;
  };
  // Goes back in threes from 120 to 3, then forward in fives from 2 to 117. Rows such as 12 come
  // up twice, so a row is also read again after others were decoded in between.
  std::vector<int> order;
  for (int i = kRows; i >= 1; i -= 3) order.push_back(i);
  for (int i = 2; i <= kRows; i += 5) order.push_back(i);
  for (const int i : order) {
    q.moveTo(i);
    // The text read first stays as read while the row's other columns are read.
    const Value& first = q.field(1).value();
    // held is a copy, first a reference into the query. Comparing them after the other columns
    // were read shows whether one of those reads overwrote the text.
    const Value held = first;
    expect(i, [&](int c) { return q.field(c).value(); });
    EXPECT_EQ(first, held) << i;
    expect(i, [&](int c) { return q.valueAt(i, c); });
  }
  for (q.first(); !q.eof(); q.next()) expect(q.recNo(), [&](int c) { return q.field(c).value(); });
}

// Rows that the engine reads in another index's order (dates falling as the
// key rises) stand in key order however they are visited; the same text on
// the table made anew with a text key takes its order from the new structure.
TEST_F(QueryTest, ASnapshotReadThroughAnotherIndexStandsInKeyOrder) {
  constexpr int kRows = 150;
  auto text = [](int i) { return "Büro " + std::string(static_cast<std::size_t>(i % 40), 'x') + std::to_string(i); };
  postMany(kRows, [&](Table& t, int i) {
    // Row 1 gets 729174 and row 150 gets 729025. Read along the date index the rows would come as
    // 150 down to 1, the exact reverse of the key.
    t.field(2).setDate(729025 + kRows - i);
    if (i % 7) t.field(3).setText(text(i));
    if (i % 4) t.field(7).setFloat(i * 0.5);
  });
  // Keeps the connection, and with it what it prepared, between the queries.
  Table accounts(dir.path(), "KONTEN");
  accounts.open();
  const std::string sql = "SELECT * FROM Buchung WHERE Datum >= ?";
  // The statement text is the same on each call, so something prepared for it earlier can be used
  // again. The condition lets every row through, since 729025 is the earliest date, and names no
  // order.
  auto open = [&](Query& q) {
    q.setSql(sql);
    q.setParams({std::int64_t{729025}});
    q.open();
  };
  const int columns[] = {0, 3, 7, 2};  // BuchNr, Buchungstext, Brutto, Datum
  auto expect = [&](int i, auto&& valueOf) {
    EXPECT_EQ(valueOf(columns[0]), Value{std::int64_t{i}}) << i;
    EXPECT_EQ(valueOf(columns[1]), i % 7 ? Value{text(i)} : Value{}) << i;
    EXPECT_EQ(valueOf(columns[2]), i % 4 ? Value{i * 0.5} : Value{}) << i;
    EXPECT_EQ(valueOf(columns[3]), Value{std::int64_t{729025 + kRows - i}}) << i;
  };
  for (int round = 0; round < 2; ++round) {  // the second open reuses what the first prepared
    SCOPED_TRACE(round);
    Query q(dir.path());
    open(q);
    ASSERT_EQ(q.recordCount(), kRows);
    // i runs 1, 3, 7, 10, 11, 13 and on; an even i is mirrored to 151 - i, so 10 reads row 141.
    // The visits thus jump between both ends of the result instead of following the stored order.
    for (int i = 1; i <= kRows; i += 1 + i % 5) {
      const int at = i % 2 ? i : kRows + 1 - i;
      q.moveTo(at);
      // The text read first stays as read while the row's other columns are read.
      const Value& first = q.field(columns[1]).value();
      const Value held = first;
      expect(at, [&](int c) { return q.field(c).value(); });
      EXPECT_EQ(first, held) << at;
      expect(at, [&](int c) { return q.valueAt(at, c); });
    }
    // last() and prior() are checked before the full pass, so they meet columns decoded for rows
    // far away.
    q.last();
    expect(kRows, [&](int c) { return q.field(c).value(); });
    q.prior();
    expect(kRows - 1, [&](int c) { return q.field(c).value(); });
    for (q.first(); !q.eof(); q.next()) expect(q.recNo(), [&](int c) { return q.field(c).value(); });
  }

  // The table now has a text key, so ordering by a whole-number key no longer applies. Insertion
  // order is b, c, a and date order is c, b, a; only the new key gives a, b, c. The accounts table
  // is still open, so the connection has outlived the change of structure.
  TableDef byName;
  byName.name = "BUCHUNG";
  byName.fields = {fieldDef("Name", FieldType::Text, 20), fieldDef("Datum", FieldType::Date)};
  byName.indexes = {primaryIndex({"Name"}), secondaryIndex("Datum", {"Datum"})};
  createTable(dir.path(), byName);
  appendRows(dir.path(), "BUCHUNG", {{std::string("b"), std::int64_t{729030}}, {std::string("c"), std::int64_t{729025}},
                                     {std::string("a"), std::int64_t{729040}}});
  Query q(dir.path());
  open(q);
  EXPECT_EQ(column(q, "Name"), (std::vector<std::string>{"a", "b", "c"}));
}

// The result is a snapshot: rows stored later show only after refresh, which keeps the position.
TEST_F(QueryTest, RefreshReadsTheRowsAgainAndKeepsThePosition) {
  for (int i = 1; i <= 3; ++i) post(i, i, 729025 + i, "t", 1000, 8400, i, 0);
  auto qp = run("SELECT BuchNr FROM Buchung");
  Query& q = *qp;
  q.moveTo(2);
  // Stored while the query stands open on row 2; the count stays 3 until refresh() reads again.
  post(4, 4, 729029, "t", 1000, 8400, 4, 0);
  EXPECT_EQ(q.recordCount(), 3);
  q.refresh();
  EXPECT_EQ(q.recordCount(), 4);
  EXPECT_EQ(q.recNo(), 2);
  EXPECT_EQ(q.field(0).asInteger(), 2);
  // Stands on row 4 before the rows above key 1 are deleted. After the refresh that position no
  // longer exists, and the query lands on the last row left, row 1.
  q.last();
  Query remove(dir.path());
  remove.setSql("DELETE FROM Buchung WHERE BuchNr > 1");
  remove.execute();
  q.refresh();
  EXPECT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.recNo(), 1);
  EXPECT_EQ(q.field(0).asInteger(), 1);
}

// Each kind of dataset names itself when used closed.
TEST_F(QueryTest, ClosedDatasetsSayWhichIsNotOpen) {
  // None of the three is opened. Making the objects must succeed all the same, also for
  // kunden.dbf, which this test never creates.
  Query q(dir.path());
  Table t(dir.path(), "KONTEN");
  DbaseTable d(dir.path(), "kunden.dbf");
  struct Case {
    Dataset* dataset;
    const char* message;
  } cases[] = {
      {&q, "Die Abfrage ist nicht geöffnet."},
      {&t, "Die Tabelle 'KONTEN' ist nicht geöffnet."},
      {&d, "Die Datei 'kunden.dbf' ist nicht geöffnet."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(errorOf([&] { c.dataset->first(); }), c.message);
    EXPECT_EQ(errorOf([&] { c.dataset->recordCount(); }), c.message);
    EXPECT_EQ(errorOf([&] { c.dataset->valueAt(1, 0); }), c.message);
    EXPECT_EQ(errorOf([&] { c.dataset->refresh(); }), c.message);
  }
}

// A bound value is data and never part of the statement: the quote and semicolon in row 1's text
// are simply compared.
TEST_F(QueryTest, ParametersAreTakenLiterally) {
  post(1, 1, 729025, "O'Brien; DROP TABLE BUCHUNG", 1000, 8400, 1, 0);
  post(2, 2, 729026, "Ka%", 1000, 8400, 1, 0);
  post(3, 3, 729027, "Kasse", 1000, 8400, 1, 0);
  Query q(dir.path());
  q.setSql("SELECT BuchNr FROM Buchung WHERE Buchungstext = ?");
  q.setParams({std::string("O'Brien; DROP TABLE BUCHUNG")});
  q.open();
  EXPECT_EQ(column(q, "BuchNr"), (std::vector<std::string>{"1"}));
  q.close();
  q.setSql("SELECT BuchNr FROM Buchung WHERE Soll = :konto AND Buchungstext LIKE :muster ESCAPE '\\'");
  // Drops the positional value of the first statement before the named ones are set. A name is
  // accepted with or without its colon.
  q.setParams({});
  q.setParam(":konto", std::int64_t{1000});
  // The value is Ka\%%: an escaped percent sign, then a wildcard. It matches "Ka%" and not
  // "Kasse", which a plain 'Ka%%' would also find.
  q.setParam("muster", std::string("Ka\\%%"));
  q.open();
  EXPECT_EQ(column(q, "BuchNr"), (std::vector<std::string>{"2"}));
}

TEST_F(QueryTest, RefusedStatementsLeaveTheQueryClosed) {
  post(1, 1, 729025, "a", 1000, 8400, 1, 0);
  struct Case {
    const char* sql;
    const char* message;
  } cases[] = {
      {"SELEKT * FROM Buchung", "Fehler in der Abfrage: Syntaxfehler bei \"SELEKT\"."},
      {"SELECT * FROM Fehlt", "Fehler in der Abfrage: Die Tabelle Fehlt gibt es nicht."},
      {"SELECT Farbe FROM Buchung", "Fehler in der Abfrage: Das Feld Farbe gibt es nicht."},
      {"", "Fehler in der Abfrage: keine Anweisung angegeben."},
      {"DELETE FROM Buchung", "Fehler in der Abfrage: die Anweisung liefert keine Ergebnismenge."},
      {"SELECT 1; DELETE FROM Buchung", "Fehler in der Abfrage: nur eine Anweisung ist erlaubt."},
  };
  // A new query for each statement, so no case inherits state from a refusal before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(dir.path());
    q.setSql(c.sql);
    expectRefusal([&] { q.open(); }, c.message);
    EXPECT_FALSE(q.isOpen());
  }
  // The one row is still there, so neither the lone DELETE nor the one behind "SELECT 1;" was
  // carried out before the refusal.
  auto countp = run("SELECT COUNT(*) AS N FROM Buchung");
    Query& count = *countp;
  EXPECT_EQ(count.field(0).asInteger(), 1);
  Query q(dir.path());
  q.setSql("SELECT 1");
  q.open();
  // A result set is read-only, whether a change starts with edit() or by setting a field directly.
  expectRefusal([&] { q.edit(); }, "Die Ergebnismenge einer Abfrage kann nicht geändert werden.");
  expectRefusal([&] { q.field(0).setText("2"); }, "Die Ergebnismenge einer Abfrage kann nicht geändert werden.");
  Query nowhere("");
  nowhere.setSql("SELECT 1");
  expectRefusal([&] { nowhere.open(); }, "Kein Verzeichnis angegeben.");
}

// The table cursor is opened and read before the update and must show 1200 afterwards without a
// refresh. Parameters fill the question marks from left to right, and execute() returns the number
// of rows changed.
TEST_F(QueryTest, ExecuteChangesRowsThatOpenCursorsSee) {
  post(1, 1, 729025, "a", 1000, 8400, 1, 0);
  Table t(dir.path(), "BUCHUNG");
  t.open();
  EXPECT_EQ(t.fieldByName("Soll").asInteger(), 1000);
  Query q(dir.path());
  q.setSql("UPDATE Buchung SET Soll = ? WHERE BuchNr = ?");
  q.setParams({std::int64_t{1200}, std::int64_t{1}});
  EXPECT_EQ(q.execute(), 1);
  EXPECT_EQ(t.fieldByName("Soll").asInteger(), 1200);
}
// A forward-only read gives what the snapshot gives, in the same order and
// positions, without holding the rows, and steps aside for structure changes.
TEST_F(QueryTest, ForwardOnlyReadsWhatTheSnapshotReads) {
  constexpr int kRows = 300;
  postMany(kRows, [](Table& t, int i) {
    // Dates repeat every 40 rows, so the statement needs BuchNr as its second sort key for a fixed
    // order. The condition keeps i % 40 from 6 to 39: 238 rows up to 280 and 15 more up to 300,
    // 253 in all.
    t.field(2).setDate(729025 + i % 40);
    t.field(7).setFloat(i * 1.5);
  });
  const std::string sql = "SELECT BuchNr, Brutto, Datum * 2 AS Doppelt FROM BUCHUNG WHERE Datum > ? ORDER BY Datum, BuchNr";
  Query snapshot(dir.path());
  snapshot.setSql(sql);
  snapshot.setParams({std::int64_t{729030}});
  snapshot.open();
  Query forward(dir.path());
  forward.setSql(sql);
  forward.setParams({std::int64_t{729030}});
  // Set before open(), like the statement and its parameters.
  forward.setForwardOnly(true);
  forward.open();
  EXPECT_EQ(forward.recordCount(), snapshot.recordCount());
  EXPECT_EQ(forward.field(2).type(), FieldType::Integer);
  struct Step {
    const char* label;
    std::function<void(Dataset&)> move;
  } steps[] = {
      {"open", [](Dataset&) {}},
      {"100 times next", [](Dataset& d) { for (int i = 0; i < 100; ++i) d.next(); }},
      {"drop another table", [this](Dataset&) { dropTable(dir.path(), "STAPEL"); }},
      {"next after the drop", [](Dataset& d) { d.next(); }},
      {"released", [](Dataset& d) { releaseLiveScans(); d.next(); }},
      {"prior", [](Dataset& d) { d.prior(); }},
      {"moveBy -50", [](Dataset& d) { d.moveBy(-50); }},
      {"moveTo 200", [](Dataset& d) { d.moveTo(200); }},
      {"run past the end", [](Dataset& d) { for (int i = 0; i < 400; ++i) d.next(); }},
      {"last", [](Dataset& d) { d.last(); }},
      {"first", [](Dataset& d) { d.first(); }},
      {"moveBy -3 at the start", [](Dataset& d) { d.moveBy(-3); }},
  };
  // The steps build on each other: rows 1, 101, 101 after the drop, 102, 103, 102, 52, 200, then
  // 253 with eof, 253, 1, and 1 again with bof. Moving one changes the start of those after it.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    s.move(forward);
    // The table can be dropped only once, so the snapshot skips that step. The test goes by the
    // start of the label: a label beginning with "drop" runs on the forward query alone.
    if (std::string(s.label).rfind("drop", 0) != 0) s.move(snapshot);
    EXPECT_EQ(forward.recNo(), snapshot.recNo());
    EXPECT_EQ(forward.bof(), snapshot.bof());
    EXPECT_EQ(forward.eof(), snapshot.eof());
    for (int f = 0; f < 3; ++f) EXPECT_EQ(forward.field(f).asText(), snapshot.field(f).asText()) << "field " << f;
    EXPECT_EQ(forward.integerAt(0), snapshot.field(0).asInteger());
    EXPECT_EQ(forward.floatAt(1), snapshot.field(1).asFloat());
  }
  Query empty(dir.path());
  empty.setSql("SELECT BuchNr FROM BUCHUNG WHERE BuchNr < 0");
  empty.setForwardOnly(true);
  empty.open();
  EXPECT_TRUE(empty.bof() && empty.eof());
  EXPECT_EQ(empty.recordCount(), 0);
  EXPECT_TRUE(empty.field(0).isNull());
}

// A forward-only query counts its rows in a statement of its own, for a plain
// select on the table and condition alone; the count is the rows it steps.
TEST_F(QueryTest, ForwardOnlyCountsTheRowsItSteps) {
  postMany(40, [](Table& t, int i) {
    // Dates repeat every ten rows and Soll every four, which gives 40, 16, 10, 20, 5, 4, 4 and 40
    // rows for the cases. With LIMIT 5, counting by table and condition alone would give 32. In
    // the case with two parameters the 7 belongs to the column list; bound to the condition
    // instead, it would count no rows.
    t.field(2).setDate(729025 + i % 10);
    t.field(3).setText(i % 3 ? "Miete" : "Bank");
    t.field(4).setInteger(1000 + i % 4);
  });
  struct Case {
    const char* sql;
    std::vector<Value> params;
  } cases[] = {
      {"SELECT * FROM Buchung", {}},
      {"SELECT Soll, Brutto FROM Buchung b WHERE Datum BETWEEN 729027 AND 729030;", {}},
      {"SELECT * FROM Buchung WHERE Soll = ? ORDER BY Buchungstext COLLATE GERMAN, BuchNr", {std::int64_t{1001}}},
      {"SELECT ? AS Marke, Soll FROM Buchung WHERE Soll < ?", {std::int64_t{7}, std::int64_t{1002}}},
      {"SELECT * FROM Buchung WHERE Datum > ? ORDER BY Datum LIMIT 5", {std::int64_t{729026}}},
      {"SELECT DISTINCT Soll FROM Buchung", {}},
      {"SELECT Soll, COUNT(*) FROM Buchung GROUP BY Soll", {}},
      {"SELECT * FROM Buchung WHERE Buchungstext IN (SELECT Buchungstext FROM Buchung WHERE Soll = 1000)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(dir.path());
    q.setSql(c.sql);
    q.setParams(c.params);
    q.setForwardOnly(true);
    q.open();
    // Taken before the first step, so the count cannot come from rows already passed. The loop
    // needs no first(), as an opened query stands on its first row.
    const int counted = q.recordCount();
    int stepped = 0;
    for (; !q.eof(); q.next()) ++stepped;
    EXPECT_EQ(counted, stepped);
  }
}
}  // namespace
}  // namespace bex::db
