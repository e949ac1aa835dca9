/*
 * Runs the table helpers against real tables in a temporary directory. The fixture creates a
 * program directory holding a KONTEN table of three rows, and a year directory below it that has
 * no database yet; tests copy from the first to the second or run selects on the first. Rows and
 * structures are turned into text by rowsOf and structureText, so source and destination can be
 * compared with one EXPECT_EQ. Refused calls are checked by their exact message and by what they
 * must leave untouched.
 */
#include "app/table_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/db_test_support.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::app {
namespace {
using bex::testing::expectRefusal;

namespace fs = std::filesystem;
using db::FieldType;

// The order of the entries matters to the tests: rowsOf prints values in field order, and the
// replacement test drops the last field and the last index to get a differing structure.
db::TableDef kontenDef() {
  db::TableDef def;
  def.name = "KONTEN";
  def.fields = {
      {"Kontonummer", FieldType::Integer, 0, true, ""},
      {"Kontobezeichnung", FieldType::Text, 40, false, ""},
      {"Ebene0", FieldType::Integer, 0, false, ""},
      {"Anfangsbestand", FieldType::Money, 0, false, "0.00"},
  };
  // The index without a name is the primary one, on Kontonummer; it sets the order in which a
  // selection returns the rows.
  def.indexes = {
      {"", {"Kontonummer"}, true, false},
      {"Bezeichnung", {"Kontobezeichnung"}, false, false},
  };
  return def;
}

struct Konto {
  int nummer;
  std::string bezeichnung;
  int ebene0;
  double bestand;
};

// Appends to whatever the table already holds. Fields are set by name and rows are posted in the
// order given, so a test can store them out of key order. The table must exist already.
void addRows(const std::string& dir, const std::string& table, const std::vector<Konto>& rows) {
  db::Table t(dir, table);
  t.open();
  for (const Konto& k : rows) {
    t.append();
    t.fieldByName("Kontonummer").setInteger(k.nummer);
    t.fieldByName("Kontobezeichnung").setText(k.bezeichnung);
    t.fieldByName("Ebene0").setInteger(k.ebene0);
    t.fieldByName("Anfangsbestand").setFloat(k.bestand);
    t.post();
  }
  t.close();
}

// std::to_string writes a double with six decimals, so 12.5 becomes "12.500000" and differences
// beyond the sixth decimal stay unseen. A value of none of the three types gets its own text,
// which keeps an empty field apart from 0 and from an empty string.
std::string valueText(const db::Value& v) {
  if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
  if (std::holds_alternative<double>(v)) return std::to_string(std::get<double>(v));
  if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
  return "(leer)";
}

// Records are numbered from 1 and fields from 0. A row reads like "1000|Kasse|1|12.500000". The
// dataset must be open.
std::vector<std::string> rowsOf(db::Dataset& d) {
  std::vector<std::string> rows;
  for (int r = 1; r <= d.recordCount(); ++r) {
    std::string row;
    for (int f = 0; f < d.fieldCount(); ++f) row += (f ? "|" : "") + valueText(d.valueAt(r, f));
    rows.push_back(row);
  }
  return rows;
}

// Opens a table object of its own, so the rows are read from what is stored and not from an object
// the test still holds.
std::vector<std::string> rowsOf(const std::string& dir, const std::string& table) {
  db::Table t(dir, table);
  t.open();
  std::vector<std::string> rows = rowsOf(t);
  t.close();
  return rows;
}

// Everything of a structure except the table's own name.
std::string structureText(const db::TableDef& def) {
  // Fields and indexes are written in their stored order, so a changed order counts as a
  // difference too. The two indexes of kontenDef give "[ P Kontonummer][Bezeichnung
  // Kontobezeichnung]". Leaving out the table name lets tables of different names be compared.
  std::string out;
  for (const db::FieldDef& f : def.fields)
    out += f.name + ":" + std::to_string(static_cast<int>(f.type)) + ":" + std::to_string(f.size) + ":" +
           (f.required ? "R" : "-") + ":" + f.displayFormat + ";";
  for (const db::IndexDef& i : def.indexes) {
    out += "[" + i.name + (i.primary ? " P" : "") + (i.unique ? " U" : "");
    for (const std::string& f : i.fields) out += " " + f;
    out += "]";
  }
  return out;
}

using bex::db::testing::errorOf;

// Gives a test its own directory tree, so tests neither see each other's tables nor depend on
// their order. Only the program directory gets a database; several tests rely on the year
// directory having none at the start.
class TableHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X letters in place, so the template has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/bex_tables_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_root = tmpl;
    m_program = m_root + "/vodi";
    m_year = m_root + "/vodi/MAN1/1997";
    // Creates the program directory along with the year directory, as its parent; createTable
    // below needs it.
    fs::create_directories(m_year);
    db::createTable(m_program, kontenDef());
    // The account numbers fall from 8400 to 1000 on purpose: a select that returned the rows in
    // stored order would be noticed.
    addRows(m_program, "KONTEN.DB",
            {{8400, "Erlöse 16 %", 0, 0}, {1200, "Bank", 1, -3.25}, {1000, "Kasse", 1, 12.5}});
  }
  void TearDown() override { fs::remove_all(m_root); }

  std::string m_root, m_program, m_year;
};

TEST_F(TableHelpers, CopyTableGivesTheSameRowsAndIndexes) {
  CopyTable(m_program + "/KONTEN.DB", m_year + "/KONTEN.DB");
  EXPECT_EQ(rowsOf(m_year, "KONTEN"), rowsOf(m_program, "KONTEN"));
  // Guards the comparison before it, which two empty tables would pass as well.
  EXPECT_EQ(rowsOf(m_year, "KONTEN").size(), 3u);
  EXPECT_EQ(structureText(db::readTableDef(m_year, "KONTEN")), structureText(db::readTableDef(m_program, "KONTEN")));
}

TEST_F(TableHelpers, CopyTableReplacesAnExistingDestination) {
  // The old destination differs in three ways, with one field fewer, one index fewer and a row
  // 9999 that the source lacks. Anything left of it after the copy breaks one of the two
  // comparisons.
  db::TableDef other = kontenDef();
  other.fields.pop_back();
  other.indexes.pop_back();
  db::createTable(m_year, other);
  db::Table t(m_year, "KONTEN");
  t.open();
  t.append();
  t.fieldByName("Kontonummer").setInteger(9999);
  t.post();
  t.close();

  // The destination is spelled in lower case but has to meet the existing KONTEN, or a second
  // table would be created and the old one read back.
  CopyTable(m_program + "/KONTEN.DB", m_year + "/konten.db");
  EXPECT_EQ(rowsOf(m_year, "KONTEN"), rowsOf(m_program, "KONTEN"));
  EXPECT_EQ(structureText(db::readTableDef(m_year, "KONTEN")), structureText(db::readTableDef(m_program, "KONTEN")));
}

TEST_F(TableHelpers, CopyTableUnderAnotherName) {
  CopyTable(m_program + "/KONTEN.DB", m_year + "/ALTKONTEN.DB");
  EXPECT_EQ(rowsOf(m_year, "ALTKONTEN"), rowsOf(m_program, "KONTEN"));
}

TEST_F(TableHelpers, CreateTableLikeGivesAnEmptyTableOfTheSameStructure) {
  CreateTableLike(m_program + "/KONTEN.DB", m_year + "/KONTEN.DB");
  EXPECT_TRUE(rowsOf(m_year, "KONTEN").empty());
  EXPECT_EQ(structureText(db::readTableDef(m_year, "KONTEN")), structureText(db::readTableDef(m_program, "KONTEN")));
  // An existing destination with rows is replaced by an empty one.
  addRows(m_year, "KONTEN.DB", {{1, "Alt", 0, 0}});
  CreateTableLike(m_program + "/KONTEN.DB", m_year + "/KONTEN.DB");
  EXPECT_TRUE(rowsOf(m_year, "KONTEN").empty());
  // Emptying the destination must not touch the source.
  EXPECT_EQ(rowsOf(m_program, "KONTEN").size(), 3u);
}

TEST_F(TableHelpers, StructureHelpersRefuse) {
  std::string tooLong = m_year + "/";
  // Fills the path up to exactly 201 characters, one above the limit. "/KONTEN.DB" takes 10, so a
  // prefix of 38 characters needs 201 - 38 - 10 = 153 x. The subtraction is unsigned and needs a
  // prefix of at most 191.
  tooLong += std::string(201 - tooLong.size() - 10, 'x') + "/KONTEN.DB";
  ASSERT_EQ(tooLong.size(), 201u);
  struct Case { const char* name; std::string source, destination, message; };
  // The long directory does not exist, yet the length message is expected, so the length is
  // checked before the engine looks for the path. In the last row the paths differ in "./", case
  // and extension but name one table; the message quotes the source spelling.
  const Case cases[] = {
      {"too long destination", m_program + "/KONTEN.DB", tooLong,
       "Der Pfad ist länger als 200 Zeichen: " + tooLong},
      {"too long source", tooLong, m_year + "/KONTEN.DB", "Der Pfad ist länger als 200 Zeichen: " + tooLong},
      {"same table", m_program + "/KONTEN.DB", m_program + "/KONTEN.DB",
       "Die Tabelle " + m_program + "/KONTEN.DB kann nicht durch sich selbst ersetzt werden."},
      {"same table, other spelling", m_program + "/KONTEN.DB", m_root + "/vodi/./konten",
       "Die Tabelle " + m_program + "/KONTEN.DB kann nicht durch sich selbst ersetzt werden."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { CreateTableLike(c.source, c.destination); }), c.message) << c.name;
    EXPECT_EQ(errorOf([&] { CopyTable(c.source, c.destination); }), c.message) << c.name;
    // A refusal has to come before the destination is replaced, since here the destination is the
    // source and its three rows would be gone.
    EXPECT_EQ(rowsOf(m_program, "KONTEN").size(), 3u) << c.name;
  }
}

TEST_F(TableHelpers, StructureHelpersLetTheEnginesErrorsThrough) {
  struct Case {
    std::string source, destination, message;
  };
  // The rows cover a table missing from a database, a source directory without a database, a
  // missing destination directory, and a destination without "/", whose directory part is empty.
  const Case cases[] = {
      {m_program + "/FEHLT.DB", m_year + "/FEHLT.DB",
       "Die Tabelle 'FEHLT.DB' gibt es im Verzeichnis '" + m_program + "' nicht."},
      {m_year + "/KONTEN.DB", m_program + "/KOPIE.DB", "Im Verzeichnis '" + m_year + "' gibt es keine Datenbank."},
      {m_program + "/KONTEN.DB", m_root + "/fehlt/KONTEN.DB", "Das Verzeichnis '" + m_root + "/fehlt' gibt es nicht."},
      {m_program + "/KONTEN.DB", "KONTEN.DB", "Kein Verzeichnis angegeben."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.destination);
    expectRefusal([&] { CreateTableLike(c.source, c.destination); }, c.message);
    expectRefusal([&] { CopyTable(c.source, c.destination); }, c.message);
  }
  // A missing destination directory is reported and not created on the way.
  EXPECT_FALSE(fs::exists(m_root + "/fehlt"));
}

TEST(SplitTablePath, Cases) {
  struct Case { const char* path; const char* directory; const char* table; };
  // The slash before the table name is dropped except for the root: "/KONTEN.DB" keeps "/" as its
  // directory, because an empty one stands for a path without a slash.
  const Case cases[] = {
      {"/vodi/MAN1/1997/KONTEN.DB", "/vodi/MAN1/1997", "KONTEN.DB"},
      {"/KONTEN.DB", "/", "KONTEN.DB"},
      {"KONTEN.DB", "", "KONTEN.DB"},
      {"/vodi/Bücher/Maß.DB", "/vodi/Bücher", "Maß.DB"},
  };
  for (const Case& c : cases) {
    const TablePath p = splitTablePath(c.path);
    EXPECT_EQ(p.directory, c.directory) << c.path;
    EXPECT_EQ(p.tableName, c.table) << c.path;
  }
}

TEST_F(TableHelpers, SelectWhereOpensTheRowsOfTheCondition) {
  db::Query q(m_program);
  ASSERT_TRUE(SelectWhere(q, "KONTEN", "Ebene0=1"));
  EXPECT_TRUE(q.isOpen());
  // Stored out of key order; the selection comes back in primary-key order.
  EXPECT_EQ(rowsOf(q), (std::vector<std::string>{"1000|Kasse|1|12.500000", "1200|Bank|1|-3.250000"}));
  // A second selection on the open query replaces the first.
  ASSERT_TRUE(SelectWhere(q, "konten.db", "Kontonummer=8400"));
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.fieldByName("Kontobezeichnung").asText(), "Erlöse 16 %");
}

TEST_F(TableHelpers, SelectWhereFailsQuietly) {
  struct Case { const char* name; std::string table, condition; };
  // If the quote inside the fourth table name ended the name, the rest would select all rows and
  // comment out the condition, and the call would succeed. The expected false shows that the text
  // is taken as one name.
  const Case cases[] = {
      {"column the table lacks", "KONTEN", "ART=1"},
      {"incomplete condition", "KONTEN", "Ebene0="},
      {"missing table", "BILANZ", "ART=1"},
      {"table name cannot leave its quotes", "KONTEN\" WHERE 1=1 --", "Ebene0=1"},
      {"too long table name", std::string(201, 'K'), "Ebene0=1"},
  };
  for (const Case& c : cases) {
    db::Query q(m_program);
    // Opens the query successfully first, so that finding it closed afterwards is the work of the
    // failing call.
    ASSERT_TRUE(SelectWhere(q, "KONTEN", "Ebene0=1")) << c.name;
    // Starts as true so that a call which throws before assigning cannot pass for the expected
    // false.
    bool result = true;
    EXPECT_NO_THROW(result = SelectWhere(q, c.table, c.condition)) << c.name;
    EXPECT_FALSE(result) << c.name;
    EXPECT_FALSE(q.isOpen()) << c.name;
  }
  db::Query elsewhere(m_year);  // a directory without database
  EXPECT_FALSE(SelectWhere(elsewhere, "KONTEN", "Ebene0=1"));
}

TEST_F(TableHelpers, ExecSelect) {
  db::Query q(m_program);
  ASSERT_TRUE(ExecSelect(q, "SELECT * FROM KONTEN ORDER BY Kontobezeichnung"));
  ASSERT_EQ(q.recordCount(), 3);
  EXPECT_EQ(q.fieldByName("Kontobezeichnung").asText(), "Bank");
  // The query is still open from the good statement when the first of these runs, so that one has
  // to close it. The last entry is the empty statement, which must fail like the others.
  const char* failing[] = {"SELECT * FROM FEHLT", "SELEKT * FROM KONTEN", "SELECT Nichtda FROM KONTEN", ""};
  for (const char* statement : failing) {
    bool result = true;
    EXPECT_NO_THROW(result = ExecSelect(q, statement)) << statement;
    EXPECT_FALSE(result) << statement;
    EXPECT_FALSE(q.isOpen()) << statement;
  }
}

TEST_F(TableHelpers, FillFieldNamesReplacesTheItemsInFieldOrder) {
  db::Table t(m_program, "KONTEN.DB");
  t.open();
  // The old entry must disappear; appending the names would leave it at the front.
  std::vector<std::string> items = {"alt"};
  FillFieldNames(items, t);
  EXPECT_EQ(items, (std::vector<std::string>{"Kontonummer", "Kontobezeichnung", "Ebene0", "Anfangsbestand"}));
}

}  // namespace
}  // namespace bex::app
