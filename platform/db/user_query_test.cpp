/*
 * Runs UserQuery against a real database in a temporary directory and pins down what it refuses,
 * what it shows and where it stops. Each test gets a fresh fixture with one small table, and
 * open() does much of the tested work itself: it checks and prepares the statement and fetches the
 * first chunk, so refusals and cancellation surface there. The tests of the row and byte caps go
 * on with fetchMore() until it returns 0. Expected messages are written out as literals rather
 * than taken from the header's constants, so changing a text there makes a test fail.
 */
#include "platform/db/user_query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/db/db_test_support.h"
#include "platform/db/query.h"

namespace bex::db {
namespace {
using namespace testing;

class UserQueryTest : public ::testing::Test {
 protected:
  // Two rows are enough to tell per-row results from aggregates. Day number 729025 is 01.01.1997,
  // which the display test relies on, and the hyphen in UST-POS forces statements to quote that
  // name.
  void SetUp() override {
    dir = tmp.sub("1997");
    createTable(dir, TableDef{"BUCHUNG",
                              {fieldDef("BuchNr", FieldType::Integer), fieldDef("Datum", FieldType::Date),
                               fieldDef("Brutto", FieldType::Money, 0, false, "0.00"),
                               fieldDef("UST-POS", FieldType::Integer)},
                              {primaryIndex({"BuchNr"})}});
    appendRows(dir, "BUCHUNG", {{std::int64_t{1}, std::int64_t{729025}, 119.0, std::int64_t{81}},
                                {std::int64_t{2}, std::int64_t{729026}, 50.5, std::int64_t{0}}});
  }
  // Counts through Query, not through the class under test, so the check does not depend on
  // UserQuery being right.
  std::int64_t rows() {
    Query q(dir);
    q.setSql("SELECT COUNT(*) AS n FROM BUCHUNG");
    q.open();
    return q.fieldByName("n").asInteger();
  }
  // Bare file names from the whole temporary tree, without their directories; equal names in two
  // directories count once.
  std::set<std::string> files() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path()))
      names.insert(e.path().filename().string());
    return names;
  }
  TempDir tmp;
  std::string dir;
};

TEST_F(UserQueryTest, RefusesEverythingButOneSelect) {
  struct Case {
    std::string sql;
    std::string error;
  };
  // The refusals come from different stages of open(). Blank text is refused before the database
  // is opened, DELETE by the authorizer during prepare, and a second statement by the check of the
  // tail. For "SELECT 1;;;" the engine consumes the first ";" and leaves ";;", of which
  // onlyTrailer() accepts one, so the third is too many.
  const Case cases[] = {
      {"DELETE FROM BUCHUNG", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"UPDATE BUCHUNG SET Brutto=0", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"INSERT INTO BUCHUNG (BuchNr) VALUES (9)", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"CREATE TABLE X (a INTEGER)", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"DROP TABLE BUCHUNG", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"ATTACH DATABASE 'copy.sqlite' AS c", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"VACUUM INTO 'copy.sqlite'", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"PRAGMA table_info(BUCHUNG)", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"PRAGMA writable_schema=ON", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"BEGIN", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"SELECT 1; DELETE FROM BUCHUNG", "Bitte geben Sie nur eine Anweisung ein."},
      {"SELECT 1;;;", "Bitte geben Sie nur eine Anweisung ein."},
      {"SELECT load_extension('x')", "Es sind nur Abfragen (SELECT) erlaubt."},
      {"WITH d AS (DELETE FROM BUCHUNG RETURNING *) SELECT * FROM d", "Syntaxfehler bei \"DELETE\"."},
      {"", "Die Abfrage ist leer."},
      {"  \n -- nur ein Kommentar\n", "Die Abfrage ist leer."},
      {"SELECT * FROM MANDANT", "Die Tabelle MANDANT gibt es nicht."},
      {"SELEKT 1", "Syntaxfehler bei \"SELEKT\"."},
  };
  const auto before = files();
  for (const Case& c : cases) {
    UserQuery q;
    EXPECT_EQ(errorOf([&] { q.open(dir, c.sql); }), c.error) << c.sql;
    // open() closes the old query first and takes over the new connection only after its checks,
    // so a refusal leaves nothing open.
    EXPECT_FALSE(q.isOpen()) << c.sql;
  }
  // The DELETE behind "SELECT 1;" was never run: prepare compiles just the first statement, and
  // the tail is refused before any step.
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(files(), before);
}

TEST_F(UserQueryTest, SelectsShowFieldsAsTheyShow) {
  UserQuery q;
  // The four fields of the table, the expression and the repeated field make six columns. The
  // comment behind the ";" is an allowed trailer.
  q.open(dir, "SELECT *, Brutto*2 AS doppelt, \"UST-POS\" FROM BUCHUNG ORDER BY BuchNr; -- fertig\n");
  ASSERT_EQ(q.rowCount(), 2);
  ASSERT_EQ(q.columnCount(), 6);
  EXPECT_EQ(q.columnName(1), "Datum");
  EXPECT_EQ(q.displayText(0, 1), "01.01.1997");
  EXPECT_EQ(q.displayText(0, 2), "119,00");
  // An expression has no field and so no "0.00" format: 50.5 * 2 shows as "101", not "101,00".
  EXPECT_EQ(q.displayText(1, 4), "101");
  EXPECT_EQ(q.columnName(5), "UST-POS");
  EXPECT_EQ(q.displayText(0, 5), "81");
  EXPECT_EQ(q.columnField(4), nullptr);
  // Two rows are fewer than kChunk, so the first fetch already met the end of the statement.
  EXPECT_TRUE(q.atEnd());
}

// The year's text indexes sort in German order, which a query may walk.
TEST_F(UserQueryTest, NamesSortInGermanOrderThroughTheirIndex) {
  createTable(dir, TableDef{"KONTEN",
                            {fieldDef("Kontonummer", FieldType::Integer), fieldDef("Kontoname", FieldType::Text, 50)},
                            {primaryIndex({"Kontonummer"}), secondaryIndex("Kontoname", {"Kontoname"})}});
  appendRows(dir, "KONTEN", {{std::int64_t{1}, std::string("Zinsen")},
                             {std::int64_t{2}, std::string("Ähnliche Rechte und Werte")},
                             {std::int64_t{3}, std::string("Bank")}});
  UserQuery q;
  // The collation has to be registered on the query's own connection, or the engine refuses the
  // name GERMAN. Plain byte order would put "Ä" (0xC3 in UTF-8) after "Zinsen".
  q.open(dir, "SELECT Kontoname FROM KONTEN WHERE Kontoname > '' ORDER BY Kontoname COLLATE GERMAN");
  ASSERT_EQ(q.rowCount(), 3);
  EXPECT_EQ(q.displayText(0, 0), "Ähnliche Rechte und Werte");
  EXPECT_EQ(q.displayText(2, 0), "Zinsen");
}

TEST_F(UserQueryTest, FetchesInChunksUpToTheCap) {
  UserQuery q;
  // The recursion has no end, so only the row cap can stop the fetching.
  q.open(dir, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT i FROM n");
  EXPECT_EQ(q.rowCount(), UserQuery::kChunk);
  EXPECT_FALSE(q.atEnd());
  // open() brought 1000 rows; 99 more calls reach 100000, and the next one returns 0 because
  // atEnd() is then true.
  while (q.fetchMore() > 0) {
  }
  EXPECT_EQ(q.rowCount(), UserQuery::kMaxRows);
  EXPECT_TRUE(q.capped());
}

// Statements that would build values of tens of megabytes per row are
// refused before anything that large is allocated or written.
TEST_F(UserQueryTest, ValuesPastTheBoundAreRefused) {
  // The bound is 1000000 bytes, and several cases pass it only in the last step. hex() doubles its
  // input, so two texts of 800000 are joined to 1600000; group_concat joins two rows of 600000 and
  // a comma; replace turns 1000 zeros into 1002 characters each, 1002000 in all.
  const char* statements[] = {
      "SELECT printf('%.*c', 100000000, 'x') FROM BUCHUNG",
      "SELECT format('%.*c', 100000000, 'x') FROM BUCHUNG",
      "SELECT printf('%1000001d', 5) FROM BUCHUNG",
      "SELECT printf('%d%-*d', 1, -2000000, 5) FROM BUCHUNG",
      "SELECT printf('%.2000000f', 1.5) FROM BUCHUNG",
      "SELECT printf('%s%s', hex(zeroblob(400000)), hex(zeroblob(400000))) FROM BUCHUNG",
      "SELECT randomblob(50000000) FROM BUCHUNG",
      "SELECT zeroblob(50000000) FROM BUCHUNG",
      "SELECT hex(randomblob(600000)) FROM BUCHUNG",
      "SELECT group_concat(hex(zeroblob(300000))) FROM BUCHUNG",
      "SELECT replace(hex(zeroblob(500)), '0', hex(zeroblob(501))) FROM BUCHUNG",
  };
  for (const char* sql : statements) {
    UserQuery q;
    EXPECT_EQ(errorOf([&] { q.open(dir, sql); }),
              "Ein Wert der Abfrage ist größer als 1 MB; die Abfrage wurde abgebrochen.")
        << sql;
    EXPECT_FALSE(q.isOpen()) << sql;
  }
  UserQuery q;
  // Large values below the bound must still come through whole: 250000 bytes give 500000 hex
  // digits.
  q.open(dir, "SELECT hex(zeroblob(250000)) AS t, printf('%.*c', 300000, 'x') AS c FROM BUCHUNG");
  ASSERT_EQ(q.rowCount(), 2);
  EXPECT_EQ(q.displayText(1, 0).size(), 500000u);
  EXPECT_EQ(q.displayText(1, 1), std::string(300000, 'x'));
}

// Within the bound printf and format are the engine's own.
TEST_F(UserQueryTest, PrintfFormatsAsTheEngineDoes) {
  struct Case {
    const char* sql;
    std::string shown;
  };
  // A precision on %s only cuts, so 2000000 is harmless with a text of four characters and must
  // not be refused by its number alone. A missing argument counts as 0, and a NULL format gives
  // NULL.
  const Case cases[] = {
      {"SELECT printf('%05.1f|%-4d|%s|%%|%.3s', 3.14159, 7, 'Bank', 'abcdef')", "003.1|7   |Bank|%|abc"},
      {"SELECT format('%,d / %q', 1234567, 'O''Neil')", "1,234,567 / O''Neil"},
      {"SELECT printf('%.2000000s', 'kurz')", "kurz"},
      {"SELECT printf('%*d', 6, 42)", "    42"},
      {"SELECT printf('%d %d', 1)", "1 0"},
      {"SELECT printf('ohne')", "ohne"},
      {"SELECT printf(NULL, 1) IS NULL", "1"},
      {"SELECT printf('%s', BuchNr) FROM BUCHUNG WHERE BuchNr = 2", "2"},
  };
  for (const Case& c : cases) {
    UserQuery q;
    q.open(dir, c.sql);
    ASSERT_EQ(q.rowCount(), 1) << c.sql;
    EXPECT_EQ(q.displayText(0, 0), c.shown) << c.sql;
  }
}

// Rows are held up to the byte bound and no further; what is held stays shown.
TEST_F(UserQueryTest, FetchingStopsAtTheHeldBytes) {
  // The value bound stays at its default, so only the bound of 1 MiB on held bytes can end this
  // query.
  UserQuery q(UserQueryLimits{1000000, std::size_t{1} << 20});
  q.open(dir, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT hex(zeroblob(5000)) FROM n");
  while (q.fetchMore() > 0) {
  }
  EXPECT_TRUE(q.bytesCapped());
  EXPECT_TRUE(q.atEnd());
  EXPECT_FALSE(q.rowCapped());
  // A row holds 10000 characters plus its overhead, so 1048576 bytes take at most 104 rows. The
  // lower limit leaves room for string capacity and container sizes, which depend on the standard
  // library.
  EXPECT_GT(q.rowCount(), 90);
  EXPECT_LT(q.rowCount(), 105);
  EXPECT_EQ(q.fetchMore(), 0);
  // Opening again goes through close(), which resets the byte count and the flag; otherwise the
  // new query would start out capped.
  q.open(dir, "SELECT * FROM BUCHUNG");
  EXPECT_FALSE(q.bytesCapped());
  EXPECT_EQ(q.rowCount(), 2);
}

TEST_F(UserQueryTest, CancelEndsARunawayStatement) {
  int checks = 0;
  UserQuery q;
  EXPECT_EQ(errorOf([&] {
              // COUNT(*) over an endless recursion never yields a row, so the loop in fetchMore()
              // gets no turn and only the engine's progress callback can end the statement.
              q.open(dir, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT COUNT(*) FROM n",
                     [&] { return ++checks >= 3; });
            }),
            "Die Abfrage wurde abgebrochen.");
  // Once the check has returned true the engine interrupts the statement and does not ask again.
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(q.isOpen());
}

TEST_F(UserQueryTest, EachOpenReadsTheDirectoryGiven) {
  const std::string other = tmp.sub("1998");
  createTable(other, TableDef{"BUCHUNG", {fieldDef("BuchNr", FieldType::Integer)}, {primaryIndex({"BuchNr"})}});
  UserQuery q;
  q.open(dir, "SELECT * FROM BUCHUNG");
  EXPECT_EQ(q.rowCount(), 2);
  // The second directory's table has one column and no rows, so columns or rows left from the
  // first query would show in the counts.
  q.open(other, "SELECT * FROM BUCHUNG");
  EXPECT_EQ(q.rowCount(), 0);
  EXPECT_EQ(q.columnCount(), 1);
}
}  // namespace
}  // namespace bex::db
