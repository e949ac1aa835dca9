/*
 * Runs the table operations and transactions against real databases in temporary directories and
 * compares stored structures, row texts and German messages. Most tests start from customersDef,
 * write rows with appendRows and read them back through rowsOf, which opens a Table of its own.
 * Failure cases check the message and often also that the data is as it was before. The last test
 * turns to Transaction itself, with one table cursor kept open across commits and rollbacks.
 */
#include "platform/db/structure.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/db_test_support.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace bex::db {
namespace {
using bex::testing::expectRefusal;
using testing::appendRows;
using testing::errorOf;
using testing::fieldDef;
using testing::primaryIndex;
using testing::secondaryIndex;
using testing::TempDir;

// Tests address these fields and indexes by position, so the order matters: fields[1] is Name,
// fields[2] is PLZ and indexes[1] is NamePlz. Rows are also written by position and may stop
// early, as with only Kundennummer and Name, the two required fields.
TableDef customersDef(const std::string& name = "KUNDEN.DB") {
  TableDef def;
  def.name = name;
  def.fields = {fieldDef("Kundennummer", FieldType::Integer, 0, true), fieldDef("Name", FieldType::Text, 30, true),
                fieldDef("PLZ", FieldType::Text, 5),                      fieldDef("Umsatz", FieldType::Money, 0, false, "#,##0.00"),
                fieldDef("Seit", FieldType::Date),                        fieldDef("Nummer", FieldType::AutoIncrement),
                fieldDef("Aktiv", FieldType::Logical)};
  def.indexes = {primaryIndex({"Kundennummer"}), secondaryIndex("NamePlz", {"Name", "PLZ"}),
                 secondaryIndex("Nummer", {"Nummer"}, true)};
  return def;
}

// Gives one string per row, the field texts joined by "|", with nothing between the bars for a
// null. Rows come in the order of the table cursor, which for customersDef is that of the primary
// key and not of insertion.
std::vector<std::string> rowsOf(const std::string& dir, const std::string& table) {
  Table t(dir, table);
  t.open();
  std::vector<std::string> out;
  for (; !t.eof(); t.next()) {
    std::string row;
    for (int i = 0; i < t.fieldCount(); ++i) row += (i ? "|" : "") + t.field(i).asText();
    out.push_back(row);
  }
  return out;
}

// The ASSERT on each size ends the function before the loop could index past the shorter list.
// Table names are not compared, so a copy under another name can be checked as well.
void expectSameStructure(const TableDef& a, const TableDef& b) {
  ASSERT_EQ(a.fields.size(), b.fields.size());
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    SCOPED_TRACE(a.fields[i].name);
    EXPECT_EQ(a.fields[i].name, b.fields[i].name);
    EXPECT_EQ(a.fields[i].type, b.fields[i].type);
    EXPECT_EQ(a.fields[i].size, b.fields[i].size);
    EXPECT_EQ(a.fields[i].required, b.fields[i].required);
    EXPECT_EQ(a.fields[i].displayFormat, b.fields[i].displayFormat);
  }
  ASSERT_EQ(a.indexes.size(), b.indexes.size());
  for (std::size_t i = 0; i < a.indexes.size(); ++i) {
    EXPECT_EQ(a.indexes[i].name, b.indexes[i].name);
    EXPECT_EQ(a.indexes[i].fields, b.indexes[i].fields);
    EXPECT_EQ(a.indexes[i].primary, b.indexes[i].primary);
    EXPECT_EQ(a.indexes[i].unique, b.indexes[i].unique);
  }
}

TEST(Structure, CreateTableKeepsTheDefinitionAndCreatesTheDatabaseFile) {
  TempDir dir;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/bex-vodi.sqlite"));
  createTable(dir.path(), customersDef());
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/bex-vodi.sqlite"));
  EXPECT_TRUE(tableExists(dir.path(), "kunden"));
  // The definition came in as "KUNDEN.DB" and is found as "kunden" and as "Kunden.db": case and
  // extension do not count, and the stored name is the canonical one.
  const TableDef stored = readTableDef(dir.path(), "Kunden.db");
  EXPECT_EQ(stored.name, "KUNDEN");
  expectSameStructure(stored, customersDef());
  // A missing database is created, a missing directory is not.
  EXPECT_EQ(errorOf([&] { createTable(dir.path() + "/fehlt", customersDef()); }),
            "Das Verzeichnis '" + dir.path() + "/fehlt' gibt es nicht.");
}

// Only a missing table reads as missing: a caller that creates what is
// missing must never make anew, empty, a table it merely failed to read.
TEST(Structure, TableExistsSaysMissingOnlyForWhatIsMissing) {
  TempDir dir;
  createTable(dir.sub("jahr"), customersDef());
  appendRows(dir.sub("jahr"), "KUNDEN", {{std::int64_t{1}, std::string("Meier")}});
  createTable(dir.sub("ohne_beschreibung"), customersDef());
  {
    Query q(dir.sub("ohne_beschreibung"));
    // Removes only the description of the fields and leaves the SQL table in place, which is the
    // state that must throw and not read as missing.
    q.setSql("DELETE FROM \"_bex_fields\" WHERE tbl = 'KUNDEN'");
    q.execute();
  }
  // A file with the database's name whose content is plain text, so opening it as a database has
  // to fail.
  const std::string damaged = dir.sub("beschaedigt");
  { std::ofstream(damaged + "/bex-vodi.sqlite") << "kein SQLite"; }
  dir.sub("leer");
  struct Case {
    const char* name;
    std::string directory;
    const char* table;
    std::string expected;  // "true", "false" or the message thrown
  } cases[] = {
      {"present", dir.sub("jahr"), "KUNDEN.DB", "true"},
      {"missing table", dir.sub("jahr"), "FAKT_LOG", "false"},
      {"missing directory", dir.path() + "/fehlt", "KUNDEN", "false"},
      {"no database", dir.sub("leer"), "KUNDEN", "false"},
      {"empty directory name", "", "KUNDEN", "false"},
      {"description lost", dir.sub("ohne_beschreibung"), "KUNDEN",
       "Die Tabelle KUNDEN der Datenbank " + std::filesystem::canonical(dir.sub("ohne_beschreibung")).string() +
           "/bex-vodi.sqlite ist beschädigt: ihre Beschreibung fehlt. Spielen Sie die letzte Datensicherung zurück."},
      {"damaged database", damaged, "KUNDEN",
       "Die Datenbank " + std::filesystem::canonical(damaged).string() +
           "/bex-vodi.sqlite ist beschädigt. Spielen Sie die letzte Datensicherung dieser Datei zurück; bis dahin "
           "wird in die Datei nichts geschrieben."},
  };
  for (const auto& c : cases) {
    // One string takes either the answer or the message, so a case that throws where false is
    // expected fails with the message in view.
    std::string got;
    try {
      got = tableExists(c.directory, c.table) ? "true" : "false";
    } catch (const Error& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(Structure, BadDefinitionsAreRefused) {
  TempDir dir;
  struct Case {
    const char* label;
    std::function<void(TableDef&)> spoil;
    std::string message;
  } cases[] = {
      {"no name", [](TableDef& d) { d.name = ".DB"; }, "Kein Tabellenname angegeben."},
      {"path in name", [](TableDef& d) { d.name = "../X"; }, "Ungültiger Tabellenname: '../X'"},
      {"no fields", [](TableDef& d) { d.fields.clear(); d.indexes.clear(); }, "Die Tabelle 'T' hat keine Felder."},
      {"duplicate field", [](TableDef& d) { d.fields[1].name = "plz"; }, "Das Feld 'PLZ' kommt in der Tabelle 'T' doppelt vor."},
      {"text too long", [](TableDef& d) { d.fields[1].size = 256; }, "Das Textfeld 'Name' braucht eine Länge von 1 bis 255 Zeichen."},
      {"text without size", [](TableDef& d) { d.fields[2].size = 0; }, "Das Textfeld 'PLZ' braucht eine Länge von 1 bis 255 Zeichen."},
      {"index on unknown field", [](TableDef& d) { d.indexes[1].fields = {"Ort"}; }, "Feld 'Ort' nicht gefunden."},
      {"two primaries", [](TableDef& d) { d.indexes[1].primary = true; }, "Die Tabelle 'T' hat mehr als einen Primärindex."},
  };
  // Each case spoils a fresh definition, so no fault carries over to the next. In the duplicate
  // case Name becomes "plz", and the check, on reaching the next field, reports it as 'PLZ'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TableDef def = customersDef("T");
    c.spoil(def);
    EXPECT_EQ(errorOf([&] { createTable(dir.path(), def); }), c.message);
    // The refusal must come before anything is written, so that no half-made table is left.
    EXPECT_FALSE(tableExists(dir.path(), "T"));
  }
}

TEST(Structure, CreateTableLikeCopiesStructureAcrossDirectoriesAndReplaces) {
  TempDir dir;
  const std::string program = dir.sub("prog");
  const std::string year = dir.sub("prog/MAN1/1997");
  createTable(program, customersDef());
  appendRows(program, "KUNDEN", {{std::int64_t{1}, std::string("Meier")}});
  // The destination starts with a different structure and a row of its own; after the copy neither
  // may be left.
  createTable(year, TableDef{"KUNDEN", {fieldDef("Alt", FieldType::Integer)}, {}});
  appendRows(year, "KUNDEN", {{std::int64_t{5}}});

  createTableLike(program, "KUNDEN.DB", year, "kunden.db");
  expectSameStructure(readTableDef(year, "KUNDEN"), customersDef());
  EXPECT_TRUE(rowsOf(year, "KUNDEN").empty());
  // Source and destination share one database here, which is allowed as long as the names differ.
  createTableLike(program, "KUNDEN", program, "LIEFERANTEN");
  expectSameStructure(readTableDef(program, "LIEFERANTEN"), customersDef());
  {
    // Index names carry their table's name, so tables of one database never collide.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((program + "/bex-vodi.sqlite").c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // SQLite keeps no SQL text for indexes it makes by itself, so the condition leaves just those
    // that createIn named.
    sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL ORDER BY name", -1, &st, nullptr);
    std::vector<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(raw);
    EXPECT_EQ(names, (std::vector<std::string>{"KUNDEN_NamePlz", "KUNDEN_Nummer", "LIEFERANTEN_NamePlz", "LIEFERANTEN_Nummer"}));
  }

  // The copied indexes work: the unique one refuses, the primary one orders.
  appendRows(year, "KUNDEN", {{std::int64_t{2}, std::string("B"), std::monostate{}, std::monostate{}, std::monostate{}, std::int64_t{7}}});
  expectRefusal(
      [&] {
        appendRows(year, "KUNDEN",
                   {{std::int64_t{3}, std::string("C"), std::monostate{}, std::monostate{}, std::monostate{},
                     std::int64_t{7}}});
      },
      "Schlüsselverletzung: In der Tabelle 'KUNDEN' gibt es schon einen Datensatz mit diesem Schlüssel.");
  EXPECT_EQ(errorOf([&] { createTableLike(program, "FEHLT", year, "X"); }),
            "Die Tabelle 'FEHLT' gibt es im Verzeichnis '" + program + "' nicht.");
  EXPECT_EQ(errorOf([&] { createTableLike(program, "KUNDEN", program, "Kunden.DB"); }),
            "Die Tabelle 'KUNDEN' kann nicht wie sie selbst neu angelegt werden.");
  // The refused copy onto itself must not have dropped the table: its one row is still there.
  EXPECT_EQ(rowsOf(program, "KUNDEN").size(), 1u);
}

TEST(Structure, BatchMoveAppendUpdateMatchesOnDestinationKey) {
  TempDir dir;
  const std::string a = dir.sub("a"), b = dir.sub("b");
  createTable(a, customersDef());
  createTable(b, customersDef());
  appendRows(a, "KUNDEN", {{std::int64_t{1}, std::string("Neu-Eins"), std::string("12345"), 10.5, std::int64_t{729025}, std::int64_t{11}, std::int64_t{1}},
                           {std::int64_t{2}, std::string("Zwei"), std::monostate{}, 2.0, std::monostate{}, std::int64_t{12}}});
  appendRows(b, "KUNDEN", {{std::int64_t{1}, std::string("Alt-Eins"), std::monostate{}, 1.0, std::monostate{}, std::int64_t{1}},
                           {std::int64_t{5}, std::string("Fünf"), std::monostate{}, 5.0, std::monostate{}, std::int64_t{5}}});
  // Both source rows count as moved, the updated one like the inserted one.
  EXPECT_EQ(batchMove(a, "KUNDEN", b, "KUNDEN", BatchMoveMode::AppendUpdate), 2);
  // Key 1 exists on both sides and takes over every column, so Nummer goes from 1 to 11. Key 2 is
  // new and is inserted, while key 5, unknown to the source, stays as it was.
  const std::vector<std::string> expected = {"1|Neu-Eins|12345|10,5|01.01.1997|11|True", "2|Zwei||2||12|",
                                             "5|Fünf||5||5|"};
  EXPECT_EQ(rowsOf(b, "KUNDEN"), expected);

  // Numbers moved in keep the counter above them.
  Table t(b, "KUNDEN");
  t.open();
  t.append();
  t.fieldByName("Kundennummer").setInteger(9);
  t.fieldByName("Name").setText("x");
  t.post();
  // The highest number moved in was 12. moveRows noted it with the destination's counter, so the
  // next row gets 13.
  EXPECT_EQ(t.fieldByName("Nummer").asInteger(), 13);
}

TEST(Structure, BatchMoveCopyRebuildsTheDestination) {
  TempDir dir;
  const std::string a = dir.sub("a"), b = dir.sub("b");
  createTable(a, customersDef());
  // Inserted in the order 2, 1, so key 2 draws Nummer 1 and key 1 draws Nummer 2.
  appendRows(a, "KUNDEN", {{std::int64_t{2}, std::string("Zwei")}, {std::int64_t{1}, std::string("Eins")}});
  createTable(b, TableDef{"KOPIE", {fieldDef("X", FieldType::Text, 3)}, {}});
  appendRows(b, "KOPIE", {{std::string("old")}});
  EXPECT_EQ(batchMove(a, "KUNDEN", b, "KOPIE", BatchMoveMode::Copy), 2);
  expectSameStructure(readTableDef(b, "KOPIE"), customersDef());
  // The numbers travel with their rows: key 1 keeps Nummer 2 and key 2 keeps 1, where fresh
  // numbering in key order would give 1 and 2. Field X and the row "old" are gone with the former
  // structure.
  EXPECT_EQ(rowsOf(b, "KOPIE"), (std::vector<std::string>{"1|Eins||||2|", "2|Zwei||||1|"}));
}

TEST(Structure, BatchMoveByPositionConvertsOrMovesNothing) {
  TempDir dir;
  createTable(dir.path(), TableDef{"QUELLE", {fieldDef("Wert", FieldType::Text, 10), fieldDef("Betrag", FieldType::Float)}, {}});
  // The names differ from those in QUELLE on purpose: Wert goes to Zahl and Betrag to Text by
  // position alone.
  createTable(dir.path(), TableDef{"ZIEL", {fieldDef("Zahl", FieldType::Integer), fieldDef("Text", FieldType::Text, 4)}, {primaryIndex({"Zahl"})}});
  appendRows(dir.path(), "QUELLE", {{std::string("7"), 12.5}, {std::string("8"), 41.0}});
  EXPECT_EQ(batchMove(dir.path(), "QUELLE", dir.path(), "ZIEL", BatchMoveMode::AppendUpdate), 2);
  // The text "7" becomes the number 7, and 12.5 becomes "12,5" with a decimal comma, just filling
  // the 4 characters of the field. 41.0 loses its fraction.
  EXPECT_EQ(rowsOf(dir.path(), "ZIEL"), (std::vector<std::string>{"7|12,5", "8|41"}));

  // The source now has three rows. Those for 7 and 8 are read first and match existing keys;
  // "neun" then fails to convert, and the transaction undoes the whole move.
  appendRows(dir.path(), "QUELLE", {{std::string("neun"), 1.0}});
  EXPECT_EQ(errorOf([&] { batchMove(dir.path(), "QUELLE", dir.path(), "ZIEL", BatchMoveMode::AppendUpdate); }),
            "'neun' ist kein gültiger Integerwert");
  EXPECT_EQ(rowsOf(dir.path(), "ZIEL").size(), 2u);
  // AppendUpdate does not create a missing destination table.
  expectRefusal([&] { batchMove(dir.path(), "QUELLE", dir.path(), "FEHLT", BatchMoveMode::AppendUpdate); },
                "Die Tabelle 'FEHLT' gibt es im Verzeichnis '" + dir.path() + "' nicht.");
}

// Every table the engine makes keeps its row count in the database from its
// start, made like another, copied or made anew over rows; dropped, its count goes.
TEST(Structure, TablesKeepTheirRowCountFromTheirStart) {
  TempDir dir;
  const std::string a = dir.sub("a"), b = dir.sub("b");
  createTable(a, customersDef());
  appendRows(a, "KUNDEN", {{std::int64_t{2}, std::string("Zwei")}, {std::int64_t{1}, std::string("Eins")}});
  auto countRow = [](const std::string& d, const std::string& table) {
    // Reads the stored count itself instead of counting rows, so a count that was not kept up
    // would show.
    return testing::RawConnection(d).scalar("SELECT n FROM \"_bex_rows\" WHERE tbl = '" + table + "'");
  };
  // The steps build on each other and must run in this order: LEER is made empty and later filled
  // with 2 rows, and KOPIE is copied, made anew and then dropped.
  struct Step {
    const char* name;
    std::function<void()> run;
    std::string dir, table;
    std::int64_t count;  // -1: no count row
  } steps[] = {
      {"made", [] {}, a, "KUNDEN", 2},
      {"made like another", [&] { createTableLike(a, "KUNDEN", b, "LEER"); }, b, "LEER", 0},
      {"copied with its rows", [&] { batchMove(a, "KUNDEN", b, "KOPIE", BatchMoveMode::Copy); }, b, "KOPIE", 2},
      {"rows moved into it", [&] { batchMove(a, "KUNDEN", b, "LEER", BatchMoveMode::AppendUpdate); }, b, "LEER", 2},
      {"made anew over its rows", [&] { createTable(b, customersDef("KOPIE")); }, b, "KOPIE", 0},
      {"dropped", [&] { dropTable(b, "KOPIE"); }, b, "KOPIE", -1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    EXPECT_EQ(countRow(step.dir, step.table), step.count);
  }
}

TEST(Structure, DropTable) {
  TempDir dir;
  createTable(dir.path(), customersDef());
  dropTable(dir.path(), "kunden.db");
  EXPECT_FALSE(tableExists(dir.path(), "KUNDEN"));
  // The second drop finds nothing and must say so instead of passing silently.
  EXPECT_EQ(errorOf([&] { dropTable(dir.path(), "KUNDEN"); }),
            "Die Tabelle 'KUNDEN' gibt es im Verzeichnis '" + dir.path() + "' nicht.");
  createTable(dir.path(), customersDef());
  // A table made again under the dropped name starts without the old rows.
  EXPECT_TRUE(rowsOf(dir.path(), "KUNDEN").empty());
}

TEST(Transactions, RollBackUnlessCommittedAndNest) {
  TempDir dir;
  createTable(dir.path(), customersDef());
  Table t(dir.path(), "KUNDEN");
  t.open();
  // Writes through the cursor t opened outside, so each transaction below must also take in the
  // work of a table that was open before it began.
  auto add = [&](int nr) {
    t.append();
    t.fieldByName("Kundennummer").setInteger(nr);
    t.fieldByName("Name").setText("n" + std::to_string(nr));
    t.post();
  };
  {
    Transaction tx(dir.path());
    add(1);
    // The row is visible inside its own transaction; without a commit it is gone at the closing
    // brace.
    EXPECT_EQ(t.recordCount(), 1);
  }
  EXPECT_EQ(t.recordCount(), 0);
  {
    Transaction outer(t);
    add(2);
    {
      // Not committed, so only row 3 is undone while row 2 of the outer transaction stays.
      Transaction inner(dir.path());
      add(3);
    }
    {
      Transaction inner(dir.path());
      add(4);
      // An inner commit holds only if the outer one commits too, as it does here.
      inner.commit();
    }
    outer.commit();
  }
  // Rows 2 and 4 are left.
  EXPECT_EQ(rowsOf(dir.path(), "KUNDEN").size(), 2u);
  t.first();
  // The edit begins before the transaction and is posted inside it, so the rollback has to undo a
  // change on a row the cursor already stood on.
  t.edit();
  t.fieldByName("Name").setText("geändert");
  {
    Transaction tx(dir.path());
    t.post();
    EXPECT_EQ(t.fieldByName("Name").asText(), "geändert");
  }
  EXPECT_EQ(t.fieldByName("Name").asText(), "n2");  // the cursor sees the rollback
  {
    Transaction tx(dir.path());
    // Leaves the cursor on row 9, which the rollback then takes away beneath it.
    add(9);
    EXPECT_EQ(t.fieldByName("Kundennummer").asInteger(), 9);
  }
  EXPECT_NE(t.fieldByName("Kundennummer").asInteger(), 9);  // the row that was never stored is gone
  EXPECT_EQ(t.recordCount(), 2);
  // The constructor itself throws, before there is any work to undo.
  expectRefusal([&] { Transaction(dir.path() + "/fehlt"); },
                "Das Verzeichnis '" + dir.path() + "/fehlt' gibt es nicht.");
}
}  // namespace
}  // namespace bex::db
