/*
 * Checks the table cursor against SQLite files in temporary directories: navigation, typed fields,
 * edit and post, search, order, positions and the stored row count. The fixture makes an empty
 * ITEMS table and tests fill it as needed. Further cursors, queries, raw connections or a child
 * process then act on the same file, to show that one writer's changes reach another's view. The
 * larger tests take expected positions and counts from separate queries, not from the cursor being
 * checked. Many case tables run on one cursor or table, so their order matters.
 */
#include "platform/db/table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/base/error.h"
#include "platform/base/test_process.h"
#include "platform/base/test_refusal.h"
#include "platform/db/database.h"
#include "platform/db/day_number.h"
#include "platform/db/db_test_support.h"
#include "platform/db/query.h"
#include "platform/db/row_vanished.h"
#include "platform/db/table_state.h"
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

// The field order is part of what the tests rely on: appendRows() values follow it, and indexes
// such as 0 for Nr and 1 for Name are used directly. The width 10 of Name is what the truncation
// cases measure, and the format "0.00" is what gives Menge two decimals on display.
TableDef itemsDef() {
  TableDef def;
  def.name = "ITEMS.DB";
  def.fields = {fieldDef("Nr", FieldType::Integer),       fieldDef("Name", FieldType::Text, 10),
                fieldDef("Preis", FieldType::Money),       fieldDef("Menge", FieldType::Float, 0, false, "0.00"),
                fieldDef("Datum", FieldType::Date),        fieldDef("Gruppe", FieldType::Integer),
                fieldDef("Aktiv", FieldType::Logical)};
  def.indexes = {primaryIndex({"Nr"}), secondaryIndex("Name", {"Name"}), secondaryIndex("GruppeName", {"Gruppe", "Name"})};
  return def;
}

// Each test gets its own directory, default regional settings and an empty table. Filling is a
// separate call because several tests start from the empty state.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bex::intl::setSettings(bex::intl::RegionalSettings{});
    createTable(dir.path(), itemsDef());
  }
  // The rows go in out of key order, so reading them back sorted is the cursor's doing. Nr runs
  // from 1 to 3, which makes it equal to recNo() in primary order, while the order by Name is 2,
  // 1, 3. Six values are given for seven fields, leaving Aktiv out.
  void fill() {
    appendRows(dir.path(), "ITEMS", {{std::int64_t{3}, std::string("Cello"), 3.5, 1.0, std::int64_t{729025}, std::int64_t{2}},
                                     {std::int64_t{1}, std::string("Bratsche"), 1.25, 2.0, std::int64_t{729026}, std::int64_t{2}},
                                     {std::int64_t{2}, std::string("Alt"), 2.0, 3.0, std::int64_t{729027}, std::int64_t{1}}});
  }
  // Walks the whole table in the current order and leaves the cursor at the end, so a caller that
  // needs its old row must go back to it.
  std::vector<int> order(Table& t) {
    std::vector<int> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.fieldByName("Nr").asInteger());
    return out;
  }
  TempDir dir;
};

TEST_F(TableTest, NamesCompareCaseInsensitivelyAndDbIsOptional) {
  fill();
  for (const char* name : {"ITEMS", "items", "Items.db", "ITEMS.DB", "iTeMs.Db"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(tableExists(dir.path(), name));
    Table t(dir.path(), name);
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.fieldByName("NAME").name(), "Name");
  }
  // A table that is not there, an empty directory name and a missing directory are plain "no"
  // answers here, while opening in the same situations throws.
  EXPECT_FALSE(tableExists(dir.path(), "OTHER"));
  EXPECT_FALSE(tableExists("", "ITEMS"));
  EXPECT_FALSE(tableExists(dir.path() + "/missing", "ITEMS"));
}

TEST_F(TableTest, OpeningRefusesAndCreatesNothing) {
  const std::string empty = dir.sub("empty");
  struct Case {
    const char* label;
    std::string directory;
    std::string table;
    std::string message;
  } cases[] = {
      {"no directory", "", "ITEMS", "Kein Verzeichnis angegeben."},
      {"missing directory", dir.path() + "/nope", "ITEMS", "Das Verzeichnis '" + dir.path() + "/nope' gibt es nicht."},
      {"directory without database", empty, "ITEMS", "Die Tabelle 'ITEMS' gibt es im Verzeichnis '" + empty + "' nicht."},
      {"missing table", dir.path(), "OTHER.DB", "Die Tabelle 'OTHER.DB' gibt es im Verzeichnis '" + dir.path() + "' nicht."},
  };
  // The message repeats the table name as it was given, suffix included, so 'OTHER.DB' is expected
  // and not 'OTHER'. After the failure the cursor must still count as closed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Table t(c.directory, c.table);
    EXPECT_EQ(errorOf([&] { t.open(); }), c.message);
    EXPECT_FALSE(t.isOpen());
  }
  // A database library readily creates the file it is asked to open. These checks show that a
  // refused open left neither a directory nor a file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/nope"));
  EXPECT_TRUE(std::filesystem::is_empty(empty));
}

TEST_F(TableTest, DirectoryAndNameChangeOnlyWhileClosed) {
  Table t(dir.path(), "ITEMS");
  t.open();
  expectRefusal([&] { t.setDirectory("/tmp"); },
                "Das Verzeichnis kann nur bei geschlossener Datenmenge geändert werden.");
  expectRefusal([&] { t.setTableName("OTHER"); },
                "Der Tabellenname kann nur bei geschlossener Tabelle geändert werden.");
  t.close();
  // A closed cursor takes a name without looking for the table: OTHER does not exist here, and
  // that would matter only on opening.
  t.setTableName("OTHER");
  EXPECT_EQ(t.tableName(), "OTHER");
}

TEST_F(TableTest, NavigationFollowsBofEofRules) {
  {
    Table empty(dir.path(), "ITEMS");
    empty.open();
    // On an empty table both flags are true together and recNo() is 0; moves leave it that way and
    // do not throw.
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    empty.next();
    EXPECT_TRUE(empty.eof());
    empty.last();
    EXPECT_TRUE(empty.bof() && empty.eof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_TRUE(empty.isEmpty());
  }
  fill();
  Table t(dir.path(), "ITEMS");
  t.open();
  struct Step {
    const char* label;
    std::function<void(Table&)> action;
    int nr;
    bool bof;
    bool eof;
  } steps[] = {
      {"open", [](Table&) {}, 1, true, false},
      {"next", [](Table& x) { x.next(); }, 2, false, false},
      {"next", [](Table& x) { x.next(); }, 3, false, false},
      {"next on last stays", [](Table& x) { x.next(); }, 3, false, true},
      {"prior", [](Table& x) { x.prior(); }, 2, false, false},
      {"prior", [](Table& x) { x.prior(); }, 1, false, false},
      {"prior on first stays", [](Table& x) { x.prior(); }, 1, true, false},
      {"last", [](Table& x) { x.last(); }, 3, false, true},
      {"first", [](Table& x) { x.first(); }, 1, true, false},
      {"moveBy 2", [](Table& x) { EXPECT_EQ(x.moveBy(2), 2); }, 3, false, false},
      {"moveBy 5 stops at end", [](Table& x) { EXPECT_EQ(x.moveBy(5), 0); }, 3, false, true},
      {"moveBy -9 stops at start", [](Table& x) { EXPECT_EQ(x.moveBy(-9), -2); }, 1, true, false},
      {"moveTo 2", [](Table& x) { x.moveTo(2); }, 2, false, false},
  };
  // The steps share one cursor, so each starts where the one before ended. Arriving on the last
  // row by next() does not set eof; the attempt to go past it does, and the row stays. moveBy()
  // returns the rows really moved: -9 from row 3 gives -2.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    s.action(t);
    EXPECT_EQ(t.fieldByName("Nr").asInteger(), s.nr);
    EXPECT_EQ(t.recNo(), s.nr);
    EXPECT_EQ(t.bof(), s.bof);
    EXPECT_EQ(t.eof(), s.eof);
  }
  EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(TableTest, CursorOpenedOnEmptyTableFindsRowsAddedLater) {
  Table watcher(dir.path(), "ITEMS");
  watcher.open();
  fill();
  // The cursor had no row to step from, so next() must land on the first row that has appeared
  // since and not on the second.
  watcher.next();
  EXPECT_EQ(watcher.fieldByName("Nr").asInteger(), 1);
  EXPECT_EQ(watcher.recordCount(), 3);
}

TEST_F(TableTest, EmptyFieldsReadAsZeroAndReportNull) {
  Table t(dir.path(), "ITEMS");
  t.open();
  t.append();
  // Only the key is set, so the six other fields are stored without a value. The getters must then
  // return zero or empty text, and isNull() is what tells this from a real zero.
  t.fieldByName("Nr").setInteger(7);
  t.post();
  for (const char* name : {"Name", "Preis", "Menge", "Datum", "Gruppe", "Aktiv"}) {
    SCOPED_TRACE(name);
    const Field& f = t.fieldByName(name);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(f.asInteger(), 0);
    EXPECT_EQ(f.asFloat(), 0.0);
    EXPECT_EQ(f.asDate(), 0);
    EXPECT_EQ(f.asText(), "");
    EXPECT_EQ(f.displayText(), "");
  }
}

TEST_F(TableTest, SetTextConvertsByTypeOrRefuses) {
  // A case either names the resulting texts or an error, never both. Text and display differ on
  // purpose: "-0,001" keeps its value as text but shows "0,00". Integers are limited to 32 bits,
  // so 3000000000 is refused. Text is cut by characters and not bytes: of the eleven in
  // "ÄÖÜäöüßéèê€" the first ten stay, though they take twenty bytes in UTF-8.
  struct Case {
    const char* field;
    std::string input;
    std::string text;     // asText afterwards, or
    std::string display;  // displayText afterwards
    std::string error;    // the refusal; the value stays "old"
  } cases[] = {
      {"Gruppe", "12", "12", "12", ""},
      {"Gruppe", " -4 ", "-4", "-4", ""},
      {"Gruppe", "12,5", "", "", "'12,5' ist kein gültiger Integerwert"},
      {"Gruppe", "abc", "", "", "'abc' ist kein gültiger Integerwert"},
      {"Gruppe", "3000000000", "", "", "'3000000000' ist kein gültiger Integerwert"},
      {"Preis", "12,5", "12,5", "12,50", ""},
      {"Preis", "12.5", "12,5", "12,50", ""},
      {"Preis", "-0,001", "-0,001", "0,00", ""},
      {"Preis", "1.234,56", "", "", "'1.234,56' ist kein gültiger Gleitkommawert"},
      {"Preis", "zwölf", "", "", "'zwölf' ist kein gültiger Gleitkommawert"},
      {"Menge", "41", "41", "41,00", ""},
      {"Menge", "2,9749999999999996", "2,975", "2,98", ""},
      {"Menge", "0,125", "0,125", "0,13", ""},
      {"Datum", "19.03.1997", "19.03.1997", "19.03.1997", ""},
      {"Datum", "1.1.97", "01.01.1997", "01.01.1997", ""},
      {"Datum", "30.02.1997", "", "", "'30.02.1997' ist kein gültiges Datum"},
      {"Datum", "heute", "", "", "'heute' ist kein gültiges Datum"},
      {"Name", "Kontrabass-Bogen", "Kontrabass", "Kontrabass", ""},
      {"Name", "ÄÖÜäöüßéèê€", "ÄÖÜäöüßéèê", "ÄÖÜäöüßéèê", ""},
      {"Aktiv", "True", "True", "True", ""},
      {"Gruppe", "", "", "", ""},
  };
  Table t(dir.path(), "ITEMS");
  t.open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.input);
    // A new row per case, cancelled at the end, keeps one case's value from showing in the next.
    // Nothing is posted, so the repeated key 1 does not collide.
    t.append();
    t.fieldByName("Nr").setInteger(1);
    Field& f = t.fieldByName(c.field);
    if (c.error.empty()) {
      f.setText(c.input);
      EXPECT_EQ(f.asText(), c.text);
      EXPECT_EQ(f.displayText(), c.display);
    } else {
      // The field first gets a valid value, so the comparison after the refusal shows that the old
      // value survived and was not cleared.
      f.setText(std::string(c.field) == "Datum" ? "01.01.2000" : "7");
      const std::string before = f.asText();
      EXPECT_EQ(errorOf([&] { f.setText(c.input); }), c.error);
      EXPECT_EQ(f.asText(), before);
    }
    t.cancel();
  }
}

TEST_F(TableTest, DatesTravelAsDayNumbers) {
  Table t(dir.path(), "ITEMS");
  t.open();
  t.append();
  t.fieldByName("Nr").setInteger(1);
  t.fieldByName("Datum").setText("01.01.1997");
  t.post();
  EXPECT_EQ(t.fieldByName("Datum").asDate(), 729025);
  Query q(dir.path());
  // The bounds are equal, so the row matches only if the column holds exactly the integer 729025.
  // The query thus sees the same number that asDate() returns for 01.01.1997.
  q.setSql("SELECT Nr FROM ITEMS WHERE Datum BETWEEN 729025 AND 729025");
  q.open();
  EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(TableTest, WritingOutsideEditOrInsertIsRefused) {
  fill();
  Table t(dir.path(), "ITEMS");
  t.open();
  // The table is open and stands on a row, so the browse state alone is what refuses the write.
  EXPECT_EQ(errorOf([&] { t.fieldByName("Name").setText("x"); }),
            "Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus.");
}

TEST_F(TableTest, StatesAndHooksRunInOrder) {
  fill();
  Table t(dir.path(), "ITEMS");
  std::vector<std::string> log;
  // The hooks log what the cursor shows while they run, so the log checks both their order and the
  // state or row visible at that moment. The state is logged as a number; 3 is Insert.
  t.afterInsert = [&](Table& x) { log.push_back("afterInsert " + std::to_string(static_cast<int>(x.state()))); };
  t.beforePost = [&](Table&) { log.push_back("beforePost"); };
  t.afterPost = [&](Table& x) { log.push_back("afterPost " + x.fieldByName("Nr").asText()); };
  t.afterCancel = [&](Table&) { log.push_back("afterCancel"); };
  t.afterDelete = [&](Table& x) { log.push_back("afterDelete " + x.fieldByName("Nr").asText()); };
  t.open();

  t.insert();
  EXPECT_EQ(t.state(), DatasetState::Insert);
  EXPECT_FALSE(t.modified());
  // A pending new row has no place in the order yet and reports 0. Once posted, key 9 sorts behind
  // 1, 2 and 3 and becomes row 4.
  EXPECT_EQ(t.recNo(), 0);
  t.fieldByName("Nr").setInteger(9);
  EXPECT_TRUE(t.modified());
  t.post();
  EXPECT_EQ(t.state(), DatasetState::Browse);
  EXPECT_FALSE(t.modified());
  EXPECT_EQ(t.recNo(), 4);
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 9);

  t.moveTo(2);
  t.edit();
  EXPECT_EQ(t.state(), DatasetState::Edit);
  t.fieldByName("Name").setText("geändert");
  t.cancel();
  EXPECT_EQ(t.fieldByName("Name").asText(), "Alt");
  EXPECT_EQ(t.state(), DatasetState::Browse);

  // Deleting Nr 2 puts the cursor on its successor, Nr 3. Deleting the last row, Nr 9, has no
  // successor and falls back to Nr 3 again. afterDelete runs when the cursor already stands on the
  // replacement, hence "afterDelete 3" twice.
  t.remove();
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 3);
  t.last();
  t.remove();
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 3);

  const std::vector<std::string> expected = {"afterInsert 3", "beforePost", "afterPost 9", "afterCancel",
                                             "afterDelete 3", "afterDelete 3"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(order(t), (std::vector<int>{1, 3}));
}

TEST_F(TableTest, SilentAbortInBeforePostKeepsTheRow) {
  fill();
  Table t(dir.path(), "ITEMS");
  bool refuse = true;
  // The hook throws until refuse is cleared, so one pending row can be refused twice and then
  // stored. It captures refuse by reference, which lets the test switch it in between.
  t.beforePost = [&](Table&) {
    if (refuse) throw SilentAbort();
  };
  t.open();
  t.append();
  t.fieldByName("Nr").setInteger(8);
  t.fieldByName("Name").setText("Harfe");
  EXPECT_THROW(t.post(), SilentAbort);
  EXPECT_EQ(t.state(), DatasetState::Insert);
  EXPECT_TRUE(t.modified());
  EXPECT_EQ(t.fieldByName("Name").asText(), "Harfe");
  EXPECT_THROW(t.next(), SilentAbort);  // the auto-post before a move is refused the same way
  EXPECT_EQ(t.state(), DatasetState::Insert);
  // The same pending row is posted now, without typing anything again, and makes the fourth
  // record.
  refuse = false;
  t.post();
  EXPECT_EQ(t.recordCount(), 4);
}

TEST_F(TableTest, BeforePostMayCancelTheRow) {
  Table t(dir.path(), "ITEMS");
  int afterPosts = 0;
  // Cancelling inside the hook takes the row away from the running post(). It must then neither
  // store anything nor call afterPost, and must not report an error.
  t.beforePost = [](Table& x) { x.cancel(); };
  t.afterPost = [&](Table&) { ++afterPosts; };
  t.open();
  t.append();
  t.fieldByName("Nr").setInteger(1);
  t.post();
  EXPECT_EQ(t.state(), DatasetState::Browse);
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_EQ(afterPosts, 0);
}

TEST_F(TableTest, RequiredFieldRefusesPost) {
  TableDef def = itemsDef();
  def.name = "REQ";
  // fields[1] is Name. The rest of the definition stays, so Nr alone is not enough to post.
  def.fields[1].required = true;
  createTable(dir.path(), def);
  Table t(dir.path(), "REQ");
  t.open();
  t.append();
  t.fieldByName("Nr").setInteger(1);
  EXPECT_EQ(errorOf([&] { t.post(); }), "Feld 'Name' muß einen Wert haben.");
  EXPECT_EQ(t.state(), DatasetState::Insert);
  // Setting empty text does not count as a value: the same refusal comes for a field never touched
  // and for one set to "".
  t.fieldByName("Name").setText("");
  EXPECT_EQ(errorOf([&] { t.post(); }), "Feld 'Name' muß einen Wert haben.");
  t.fieldByName("Name").setText("x");
  t.post();
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TableTest, DuplicateKeyIsRefusedAndRowStaysInInsert) {
  fill();
  TableDef def = itemsDef();
  def.name = "UNIQ";
  // UNIQ adds a unique index on Name, so the two tables reach the refusal by different ways: ITEMS
  // through the primary key 100, UNIQ through the name under a free key 101. The message must be
  // the same for both.
  def.indexes.push_back(secondaryIndex("NameU", {"Name"}, true));
  createTable(dir.path(), def);
  for (const char* table : {"ITEMS", "UNIQ"}) {
    SCOPED_TRACE(table);
    appendRows(dir.path(), table, {{std::int64_t{100}, std::string("Flöte")}});
    Table t(dir.path(), table);
    t.open();
    t.append();
    if (std::string(table) == "ITEMS") {
      t.fieldByName("Nr").setInteger(100);
    } else {
      t.fieldByName("Nr").setInteger(101);
      t.fieldByName("Name").setText("Flöte");
    }
    EXPECT_EQ(errorOf([&] { t.post(); }), std::string("Schlüsselverletzung: In der Tabelle '") + table +
                                              "' gibt es schon einen Datensatz mit diesem Schlüssel.");
    EXPECT_EQ(t.state(), DatasetState::Insert);
    // The refused row is still pending, so correcting it and posting again must work without a new
    // append().
    t.fieldByName("Nr").setInteger(102);
    t.fieldByName("Name").setText("Oboe");
    t.post();
  }
}

TEST_F(TableTest, PendingRowIsSettledBeforeMovesAndSearches) {
  // These calls leave the current row and so have to settle a pending one first. The rule checked
  // for all of them is that modified rows are stored and unmodified ones are dropped.
  struct Op {
    const char* label;
    std::function<void(Table&)> run;
  } ops[] = {
      {"next", [](Table& t) { t.next(); }},
      {"prior", [](Table& t) { t.prior(); }},
      {"first", [](Table& t) { t.first(); }},
      {"last", [](Table& t) { t.last(); }},
      {"moveBy", [](Table& t) { t.moveBy(1); }},
      {"moveTo", [](Table& t) { t.moveTo(1); }},
      {"findKey", [](Table& t) { t.findKey(std::int64_t{1}); }},
      {"locate", [](Table& t) { t.locate("Name", std::string("Alt")); }},
      {"index change", [](Table& t) { t.setIndexFieldNames("Name"); }},
      {"refresh", [](Table& t) { t.refresh(); }},
      {"insert", [](Table& t) { t.insert(); }},
  };
  for (const auto& op : ops) {
    SCOPED_TRACE(op.label);
    // The operations write and may change the order, so each runs on its own directory with two
    // rows.
    TempDir d;
    createTable(d.path(), itemsDef());
    appendRows(d.path(), "ITEMS", {{std::int64_t{1}, std::string("Alt")}, {std::int64_t{2}, std::string("Bass")}});
    Table t(d.path(), "ITEMS");
    t.open();
    // A modified edit is stored.
    t.moveTo(2);
    t.edit();
    t.fieldByName("Name").setText("Basso");
    op.run(t);
    // The insert operation leaves a new row of its own behind, and cancel() removes it. After the
    // others nothing is pending, and cancel() must do no harm.
    t.cancel();
    EXPECT_EQ(t.state(), DatasetState::Browse);
    // The operation may have moved the cursor or changed the order, so the edited row is found by
    // its key and not by position.
    ASSERT_TRUE(t.locate("Nr", std::int64_t{2}));
    EXPECT_EQ(t.fieldByName("Name").asText(), "Basso");
    // An unmodified edit is cancelled; an unmodified new row is dropped.
    t.edit();
    op.run(t);
    t.cancel();
    t.append();
    op.run(t);
    t.cancel();
    // Still two rows: neither the unchanged edit nor the untouched new row has been stored.
    EXPECT_EQ(t.recordCount(), 2);
    // A modified new row is stored.
    t.append();
    t.fieldByName("Nr").setInteger(3);
    op.run(t);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 3);
  }
}

TEST_F(TableTest, CloseDiscardsPendingRow) {
  fill();
  Table t(dir.path(), "ITEMS");
  t.open();
  t.edit();
  t.fieldByName("Name").setText("weg");
  // Unlike a move, close() throws the pending row away, even when it is modified. The name read
  // after reopening is the stored one.
  t.close();
  t.open();
  EXPECT_EQ(t.fieldByName("Name").asText(), "Bratsche");
  t.append();
  // The new row has a valid key and could have been stored, so the count of 3 shows that it was
  // dropped on purpose and not refused.
  t.fieldByName("Nr").setInteger(50);
  t.close();
  t.open();
  EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(TableTest, IndexFieldNamesChooseTheOrder) {
  fill();
  // A second "Cello" creates a tie under Name. The date 1 puts this row first by Datum, and Gruppe
  // 1 puts it beside "Alt", so the orders tested differ from one another.
  appendRows(dir.path(), "ITEMS", {{std::int64_t{0}, std::string("Cello"), 0.0, 0.0, std::int64_t{1}, std::int64_t{1}}});
  struct Case {
    std::string names;
    std::vector<int> order;
  } cases[] = {
      {"", {0, 1, 2, 3}},
      {"Name", {2, 1, 0, 3}},            // ties on "Cello" by the primary key
      {"name", {2, 1, 0, 3}},
      {"Gruppe;Name", {2, 0, 1, 3}},
      {"Datum", {0, 3, 1, 2}},
  };
  Table t(dir.path(), "ITEMS");
  t.open();
  // Traced for "Gruppe;Name": group 1 holds Alt (2) and Cello (0), group 2 holds Bratsche (1) and
  // Cello (3), which gives 2, 0, 1, 3. The primary key comes into play only where the chosen
  // fields are equal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    t.setIndexFieldNames(c.names);
    EXPECT_EQ(order(t), c.order);
  }
  EXPECT_EQ(errorOf([&] { t.setIndexFieldNames("Farbe"); }), "Feld 'Farbe' nicht gefunden.");
}

TEST_F(TableTest, FindKeyOnCurrentIndexAndLocate) {
  fill();
  Table t(dir.path(), "ITEMS");
  t.open();
  struct Case {
    const char* label;
    std::string index;
    Value key;
    bool found;
    int nr;  // where the cursor stands afterwards
  } cases[] = {
      {"primary", "", std::int64_t{2}, true, 2},
      {"primary as text", "", std::string("3"), true, 3},
      {"missing key stays", "", std::int64_t{9}, false, 3},
      {"secondary", "Name", std::string("Bratsche"), true, 1},
      {"partial composite key", "Gruppe;Name", std::int64_t{2}, true, 1},
      {"case matters", "Name", std::string("alt"), false, 1},
  };
  // The cases share one cursor, and a failed search must not move it: key 9 is missing and leaves
  // it on 3 from the case before. A single value searches the first field of a composite order, so
  // Gruppe 2 finds Bratsche (1), the first of its group by name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    t.setIndexFieldNames(c.index);
    EXPECT_EQ(t.findKey(c.key), c.found);
    EXPECT_EQ(t.fieldByName("Nr").asInteger(), c.nr);
  }
  t.setIndexFieldNames("");
  EXPECT_TRUE(t.locate("Datum", std::int64_t{729027}));
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 2);
  EXPECT_EQ(t.recNo(), 2);
  EXPECT_FALSE(t.locate("Name", std::string("Tuba")));
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 2);
  // After a successful and a failed locate, next() must go on from the row found, so the cursor's
  // place in the order has to match the row it shows.
  t.next();
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 3);
}

TEST_F(TableTest, CursorsOnOneTableSeeEachOthersWrites) {
  fill();
  Table a(dir.path(), "ITEMS");
  Table b(dir.path(), "items.db");
  a.open();
  b.open();
  // Both cursors stand on the first row, so b changes the very row that a is showing. Cursor a
  // must read it again without any move of its own.
  b.edit();
  b.fieldByName("Name").setText("Viola");
  b.post();
  EXPECT_EQ(a.fieldByName("Name").asText(), "Viola");  // without moving a

  b.append();
  b.fieldByName("Nr").setInteger(4);
  b.post();
  EXPECT_EQ(a.recordCount(), 4);
  a.last();
  EXPECT_EQ(a.fieldByName("Nr").asInteger(), 4);

  // A query on the same directory must see the row posted through the cursor as well.
  Query q(dir.path());
  q.setSql("SELECT COUNT(*) AS N FROM ITEMS");
  q.open();
  EXPECT_EQ(q.fieldByName("N").asInteger(), 4);

  // a has read ahead; a write by b between two moves of a still shows.
  a.first();
  // Row 2 is the one a will step to next, so its old name may not come from a scan that a started
  // before this write.
  b.moveTo(2);
  b.edit();
  b.fieldByName("Name").setText("Horn");
  b.post();
  a.next();
  EXPECT_EQ(a.fieldByName("Name").asText(), "Horn");

  // The rows left are 2, 3 and 4, so b's first row and its count both have to change, although the
  // delete went through a.
  a.first();
  a.remove();  // b stands on row 2, a deletes row 1
  b.first();
  EXPECT_EQ(b.fieldByName("Nr").asInteger(), 2);
  EXPECT_EQ(b.recordCount(), 3);
}

TEST_F(TableTest, TwoCursorsEditingOneRowKeepBothChanges) {
  fill();
  Table a(dir.path(), "ITEMS");
  Table b(dir.path(), "ITEMS");
  a.open();
  b.open();
  a.edit();
  b.edit();
  a.fieldByName("Name").setText("Gambe");
  b.fieldByName("Preis").setFloat(9.5);
  // Both cursors read the row before either post. An update stores only the fields written since
  // edit(), so b's post leaves the name that a has just stored. Writing whole rows would bring the
  // old name back.
  a.post();
  b.post();
  EXPECT_EQ(b.fieldByName("Name").asText(), "Gambe");
  EXPECT_EQ(a.fieldByName("Preis").asFloat(), 9.5);
}

TEST_F(TableTest, RowDeletedUnderACursorIsItsOwnFailure) {
  fill();
  // Another cursor deleted the row: editing it and storing an edit of it fail as a vanished row.
  struct Case {
    std::int64_t nr;
    bool editFirst;
  };
  // Both cases use one table: the first removes Nr 3, the second Nr 1, so the row needed second is
  // still there. Depending on when the delete comes, edit() or post() has to notice it, and both
  // report RowVanished.
  for (const Case c : {Case{3, false}, Case{1, true}}) {
    SCOPED_TRACE(c.editFirst ? "edit, then deleted" : "deleted, then edit");
    Table a(dir.path(), "ITEMS");
    Table b(dir.path(), "ITEMS");
    a.open();
    b.open();
    a.locate("Nr", Value{c.nr});
    b.locate("Nr", Value{c.nr});
    if (c.editFirst) {
      a.edit();
      a.fieldByName("Name").setText("Gambe");
      b.remove();
      EXPECT_THROW(a.post(), RowVanished);
    } else {
      b.remove();
      EXPECT_THROW(a.edit(), RowVanished);
    }
  }
}

TEST_F(TableTest, AutoIncrementNumbersOnPostAndNeverReuses) {
  TableDef def;
  def.name = "AUTO";
  def.fields = {fieldDef("Id", FieldType::AutoIncrement), fieldDef("Name", FieldType::Text, 20)};
  def.indexes = {primaryIndex({"Id"})};
  createTable(dir.path(), def);
  Table t(dir.path(), "AUTO");
  t.open();
  for (const char* name : {"a", "b", "c"}) {
    t.append();
    t.fieldByName("Name").setText(name);
    // The number is given on storing, so the pending row has none yet. The three posts get 1, 2
    // and 3.
    EXPECT_TRUE(t.fieldByName("Id").isNull());
    t.post();
  }
  EXPECT_EQ(t.fieldByName("Id").asInteger(), 3);
  // Number 3 is deleted and the table reopened, so the next number cannot come from the highest
  // key still there: that would give 3 again, and 4 is expected.
  t.remove();
  t.close();
  t.open();
  t.append();
  t.fieldByName("Name").setText("d");
  t.post();
  EXPECT_EQ(t.fieldByName("Id").asInteger(), 4);
}

TEST_F(TableTest, DeclaredFieldsCountWithinTheSubset) {
  fill();
  Table t(dir.path(), "ITEMS");
  // The declared list sets the field numbers: field(0) is Name and field(1) is Nr, the reverse of
  // the table. Undeclared fields cannot be reached by name either.
  t.setFieldNames({"name", "Nr"});
  t.open();
  ASSERT_EQ(t.fieldCount(), 2);
  EXPECT_EQ(t.field(0).name(), "Name");
  EXPECT_EQ(t.field(1).asInteger(), 1);
  EXPECT_EQ(t.findField("Preis"), nullptr);
  EXPECT_EQ(errorOf([&] { t.fieldByName("Preis"); }), "Feld 'Preis' nicht gefunden.");
  t.append();
  t.field(0).setText("Laute");
  t.field(1).setInteger(5);
  t.post();
  t.close();
  // A cursor without a declared list shows what was stored: the two declared fields have their
  // values and Preis is NULL.
  Table all(dir.path(), "ITEMS");
  all.open();
  ASSERT_TRUE(all.findKey(std::int64_t{5}));
  EXPECT_EQ(all.fieldByName("Name").asText(), "Laute");
  EXPECT_TRUE(all.fieldByName("Preis").isNull());

  // An unknown name in the list is accepted when set and refused on open().
  Table wrong(dir.path(), "ITEMS");
  wrong.setFieldNames({"Nr", "Farbe"});
  EXPECT_EQ(errorOf([&] { wrong.open(); }), "Feld 'Farbe' nicht gefunden.");
}

TEST_F(TableTest, NamesThatNeedQuotingWork) {
  TableDef def;
  def.name = "E-MAIL LISTE";
  // A hyphen, a space and the SQL keyword Order would break statements that left names unquoted.
  // The table name has the same trouble, and it is given in different letter case below.
  def.fields = {fieldDef("UST-POS", FieldType::Integer), fieldDef("EG Identnummer", FieldType::Text, 20),
                fieldDef("Order", FieldType::Integer)};
  def.indexes = {primaryIndex({"UST-POS"}), secondaryIndex("EG Ident", {"EG Identnummer"})};
  createTable(dir.path(), def);
  appendRows(dir.path(), "e-mail liste", {{std::int64_t{2}, std::string("b"), std::int64_t{1}},
                                            {std::int64_t{1}, std::string("c"), std::int64_t{2}}});
  Table t(dir.path(), "E-Mail Liste.db");
  t.open();
  t.setIndexFieldNames("EG Identnummer");
  EXPECT_EQ(t.fieldByName("ust-pos").asInteger(), 1);  // the index change keeps the row
  // Primary order starts with UST-POS 1, whose text is "c". By the text field "b" comes first, so
  // first() moves to 2, while the change of order alone had stayed on 1.
  t.first();
  EXPECT_EQ(t.fieldByName("ust-pos").asInteger(), 2);
  EXPECT_TRUE(t.findKey(std::string("c")));
  EXPECT_TRUE(t.locate("Order", std::int64_t{1}));
  t.edit();
  t.fieldByName("Order").setInteger(5);
  t.post();
  Query q(dir.path());
  q.setSql("SELECT \"UST-POS\" FROM \"E-MAIL LISTE\" WHERE \"Order\" = 5");
  q.open();
  EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(TableTest, EditOnEmptyTableStartsNewRow) {
  Table t(dir.path(), "ITEMS");
  t.open();
  // There is no row to edit, so edit() starts a new one instead of failing.
  t.edit();
  EXPECT_EQ(t.state(), DatasetState::Insert);
}

TEST_F(TableTest, RefreshStoresModifiedRowAndDropsUnchangedNewOne) {
  fill();
  Table t(dir.path(), "ITEMS");
  t.open();
  t.edit();
  t.fieldByName("Name").setText("Kontrabass");
  t.refresh();
  EXPECT_EQ(t.state(), DatasetState::Browse);
  EXPECT_EQ(t.fieldByName("Name").asText(), "Kontrabass");
  // The new row is untouched, so refresh() drops it and the cursor is back on the row it stood on
  // before insert().
  t.insert();
  t.refresh();
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(t.fieldByName("Nr").asInteger(), 1);
}

TEST_F(TableTest, ValueAtReadsWithoutMoving) {
  fill();
  Table t(dir.path(), "ITEMS");
  t.open();
  // Row numbers start at 1, field numbers at 0. Row 4 lies past the end and reads as NULL, and
  // recNo() shows that the cursor did not move.
  EXPECT_EQ(t.displayTextAt(3, t.fieldByName("Preis").index()), "3,50");
  EXPECT_TRUE(isNull(t.valueAt(4, 0)));
  EXPECT_EQ(t.recNo(), 1);
  {
    Table other(dir.path(), "ITEMS");
    other.open();
    other.last();
    other.edit();
    other.fieldByName("Preis").setFloat(4.0);
    other.post();
  }
  // Row 3 was read before the other cursor's write, so a value remembered from that read must not
  // be shown again.
  EXPECT_EQ(t.displayTextAt(3, t.fieldByName("Preis").index()), "4,00");
  t.edit();
  t.fieldByName("Name").setText("neu");
  EXPECT_EQ(t.displayTextAt(1, 1), "neu");  // the row being edited shows its pending text
}

// Collects notifications as text in the order they arrive, so a test can compare the whole
// sequence. States are logged by number; the tests show 1 for Browse and 2 for Edit.
class Recorder : public DatasetListener {
 public:
  void rowChanged(Dataset&) override { log.push_back("row"); }
  void fieldChanged(Dataset&, const Field& f) override { log.push_back("field " + f.name()); }
  void stateChanged(Dataset& d) override { log.push_back("state " + std::to_string(static_cast<int>(d.state()))); }
  std::vector<std::string> log;
};

TEST_F(TableTest, ListenersHearRowFieldAndStateChanges) {
  fill();
  Table t(dir.path(), "ITEMS");
  Recorder r;
  t.addListener(&r);
  t.open();
  EXPECT_EQ(r.log, (std::vector<std::string>{"state 1", "row"}));
  r.log.clear();
  t.next();
  t.edit();
  t.fieldByName("Name").setText("x");
  t.post();
  // Posting reports the state before the row, so a listener told about the row already finds the
  // cursor browsing.
  EXPECT_EQ(r.log, (std::vector<std::string>{"row", "state 2", "field Name", "state 1", "row"}));
  r.log.clear();
  // Two moves happen while notifications are held back. Enabling them again sends one state and
  // one row message, not one for each move.
  t.disableControls();
  t.next();
  t.next();
  EXPECT_TRUE(r.log.empty());
  t.enableControls();
  EXPECT_EQ(r.log, (std::vector<std::string>{"state 1", "row"}));
  // r is declared after t and therefore destroyed first, so it has to leave the list before the
  // scope ends.
  t.removeListener(&r);
  r.log.clear();
  t.first();
  EXPECT_TRUE(r.log.empty());
}

// A table of thousands of rows in an order with ties, walked near its ends by
// screens and at random: every position names the row the sorted list names,
// also after writes that move rows or change the count.
// Positions, row numbers and the rows of a screen around them, on a table
// small enough to be read near its ends and on one whose middle lies far from both.
void positionsAgreeWithTheWholeOrder(const std::string& dir, int kRows) {
  {
    // The product modulo 97 scatters the rows over groups 0 to 96: x = 1 gets 62, x = 2 gets 27.
    // With 3000 rows about 31 share a group, so ties are common and the order by Nr within them is
    // tested too.
    Query fill(dir);
    fill.setSql("INSERT INTO ITEMS (Nr, Gruppe) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                std::to_string(kRows) + ") SELECT x, (x * 7919) % 97 FROM n");
    ASSERT_EQ(fill.execute(), kRows);
  }
  Table t(dir, "ITEMS");
  t.setIndexFieldNames("Gruppe");
  t.open();
  // The order as the engine's rule gives it: by Gruppe, ties by Nr.
  auto expected = [&] {
    // The rows are read without any order and sorted here as pairs, first by Gruppe and then by
    // Nr. The expectation therefore does not depend on how the cursor sorts.
    std::vector<std::pair<int, int>> rows;
    Query q(dir);
    q.setSql("SELECT Gruppe, Nr FROM ITEMS");
    q.open();
    for (; !q.eof(); q.next()) rows.emplace_back(q.field(0).asInteger(), q.field(1).asInteger());
    std::sort(rows.begin(), rows.end());
    std::vector<int> nrs;
    for (const auto& r : rows) nrs.push_back(r.second);
    return nrs;
  };
  std::vector<int> nrs = expected();
  // Compares the current row and up to 30 rows on each side with the sorted list. nrs is captured
  // by reference, so it must be computed again after each write and before the next check. Row
  // numbers start at 1, hence the index r - 1.
  auto check = [&](const char* label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(t.recordCount(), static_cast<int>(nrs.size()));
    const int at = t.recNo();
    ASSERT_GE(at, 1);
    EXPECT_EQ(t.fieldByName("Nr").asInteger(), nrs[static_cast<std::size_t>(at - 1)]) << "at " << at;
    for (int r = std::max(1, at - 30); r <= std::min(t.recordCount(), at + 30); ++r)
      EXPECT_EQ(std::get<std::int64_t>(t.valueAt(r, 0)), nrs[static_cast<std::size_t>(r - 1)]) << "row " << r;
  };
  t.last();
  check("last");
  // Forty moves of 30 rows go 1200 rows up from the end, to row 1800 of 3000 or row 38800 of
  // 40000. Both are within kNearAnEnd of the end.
  for (int screen = 0; screen < 40; ++screen) t.moveBy(-30);
  check("forty screens up");
  t.moveBy(25);
  check("down again");
  // With 40000 rows this is position 19999, at least 16384 from either end, so the stretch in the
  // middle is used. With 3000 rows no position is that far from an end.
  t.moveTo(kRows / 2);
  check("the middle");
  for (int screen = 0; screen < 5; ++screen) t.moveBy(30);
  check("five screens down from the middle");
  ASSERT_TRUE(t.locate("Nr", Value{std::int64_t{kRows / 3}}));
  check("found far from the ends");
  t.first();
  t.moveBy(70);
  check("near the start");
  t.last();
  t.prior();
  t.edit();
  t.fieldByName("Gruppe").setInteger(-1);  // moves to the start of the order
  t.post();
  nrs = expected();
  check("moved by its order field");
  // The count falls to one below kRows, and the row that was last before no longer exists; the
  // cursor has to stand on its neighbour with the right number.
  t.last();
  t.remove();
  nrs = expected();
  check("after a delete at the end");
  t.append();
  t.fieldByName("Nr").setInteger(kRows + 1);
  // Groups end at 96, so 500 sorts behind all others and the new row becomes the last one.
  t.fieldByName("Gruppe").setInteger(500);
  t.post();
  nrs = expected();
  check("the row just stored at the end");
  t.last();
  check("after an insert at the end");
  t.append();
  t.fieldByName("Nr").setInteger(kRows + 2);
  // Group 50 lies inside the order, and the highest Nr puts the row at the end of that group. Its
  // number has to be found right after the post, without a move.
  t.fieldByName("Gruppe").setInteger(50);
  t.post();
  nrs = expected();
  check("the row just stored in the middle");
}

// With 3000 rows every position is nearer than kNearAnEnd to an end, so positions come from the
// ends or the whole list.
TEST_F(TableTest, PositionsNearTheEndsAgreeWithTheWholeOrder) { positionsAgreeWithTheWholeOrder(dir.path(), 3000); }

// With 40000 rows the positions 16384 to 23615 are far from both ends, which brings in the reads
// that skip through the middle.
TEST_F(TableTest, PositionsFarFromBothEndsAgreeWithTheWholeOrder) { positionsAgreeWithTheWholeOrder(dir.path(), 40000); }

// The count is kept between writes, also for a cursor opened later, and a
// write of another program is counted.
TEST_F(TableTest, RowCountKeptBetweenWritesSeesEveryWriter) {
  fill();
  Table first(dir.path(), "ITEMS");
  first.open();
  EXPECT_EQ(first.recordCount(), 3);
  first.append();
  first.fieldByName("Nr").setInteger(4);
  first.post();
  Table later(dir.path(), "ITEMS");
  later.open();
  // This cursor was opened after the post, so it must see 4 and not the 3 that was counted first.
  EXPECT_EQ(later.recordCount(), 4);
  first.first();
  first.remove();
  EXPECT_EQ(later.recordCount(), 3);
  struct Write {
    const char* sql;
    int count;
  } writes[] = {{"INSERT INTO ITEMS (Nr, Name) VALUES (5, 'Horn'), (6, 'Harfe')", 5},
                    {"INSERT INTO ITEMS (Nr, Name) SELECT Nr + 10, Name FROM ITEMS WHERE Nr > 4", 7},
                    {"DELETE FROM ITEMS WHERE Nr > 10", 5}};
  // The rows are 2, 3 and 4 at the start. Adding 5 and 6 makes five, copying those two as 15 and
  // 16 makes seven, and deleting them leaves five. Both cursors have to follow although neither
  // did the writing.
  for (const auto& w : writes) {
    SCOPED_TRACE(w.sql);
    Query q(dir.path());
    q.setSql(w.sql);
    q.execute();
    EXPECT_EQ(later.recordCount(), w.count);
    EXPECT_EQ(first.recordCount(), w.count);
  }
  later.last();
  EXPECT_EQ(later.fieldByName("Name").asText(), "Harfe");
  EXPECT_EQ(later.recNo(), 5);
  {
    Query q(dir.path());
    q.setSql("DELETE FROM ITEMS WHERE Nr > 4");
    q.execute();
  }
  EXPECT_EQ(later.recordCount(), 3);
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() + "/" + Database::kFile).c_str(), &other), SQLITE_OK);
    // A connection opened directly through SQLite knows none of the collations a program adds, so
    // the German one is registered before the insert.
    registerGermanOrder(other);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO ITEMS (Nr) VALUES (9)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  }
  releaseLiveScans();  // the program waits for the user before the next form opens
  Table fresh(dir.path(), "ITEMS");
  fresh.open();
  EXPECT_EQ(fresh.recordCount(), 4);
}
}  // namespace
}  // namespace bex::db

namespace bex::db {
namespace {
using testing::RawConnection;

// A connection opened anew, as in a process that just started, that notes
// whether it counted a table's rows.
class FreshConnection {
 public:
  // The live scans are released before opening, and the trace is set before the connection is
  // handed out, so the cursor statements that follow are noted. SQLite keeps the pointer to this
  // object, which must therefore stay where it is.
  explicit FreshConnection(const std::string& dir) {
    releaseLiveScans();
    m_db = Database::open(dir);
    sqlite3_trace_v2(m_db->handle(), SQLITE_TRACE_STMT, &FreshConnection::note, this);
  }
  // The connection is shared and may outlive this object, so the trace is removed before its
  // pointer goes stale.
  ~FreshConnection() { sqlite3_trace_v2(m_db->handle(), 0, nullptr, nullptr); }
  // Looks for the text rowCount() sends when it really counts. The bounded counts of
  // rowsAfterCurrent() go on with a parenthesis after FROM and so do not match. Counts made
  // through a RawConnection run elsewhere and are not noted.
  bool counted(const std::string& table) const {
    const std::string count = "count(*) FROM " + quoteIdentifier(table);
    return std::any_of(m_statements.begin(), m_statements.end(),
                       [&](const std::string& s) { return s.find(count) != std::string::npos; });
  }
  Database& db() { return *m_db; }

 private:
  static int note(unsigned, void* self, void*, void* sql) {
    // For this kind of trace event SQLite passes the statement text last. It is copied into a
    // string at once, since the pointer belongs to SQLite.
    static_cast<FreshConnection*>(self)->m_statements.emplace_back(static_cast<const char*>(sql));
    return 0;
  }
  std::shared_ptr<Database> m_db;
  std::vector<std::string> m_statements;
};

// Counts the rows on a separate connection, giving the true number without touching the cursor's
// counts or the trace.
std::int64_t rowsIn(const std::string& dir, const std::string& table) {
  return RawConnection(dir).scalar("SELECT count(*) FROM " + quoteIdentifier(table));
}

// Reads the count the database holds for the table, whether it is right or not.
std::int64_t countRowOf(const std::string& dir, const std::string& table) {
  return RawConnection(dir).scalar("SELECT n FROM \"_bex_rows\" WHERE tbl = '" + table + "'");
}

// A table whose count is kept has two of these, one for inserts and one for deletes.
std::int64_t countTriggersOn(const std::string& dir, const std::string& table) {
  return RawConnection(dir).scalar("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = '" +
                                   table + "'");
}

void run(const std::string& dir, const std::string& sql) {
  Query q(dir);
  q.setSql(sql);
  q.execute();
}

// The last row in the table's primary order, as a cursor opened in a fresh connection shows it.
struct LastRow {
  int count;
  int recNo;
  std::int64_t nr;
};
// An empty table gives -1 as Nr, the same value the comparison query below uses when there is no
// maximum.
LastRow lastRowOf(const std::string& dir) {
  Table t(dir, "ITEMS");
  t.open();
  t.last();
  return {t.recordCount(), t.recNo(), t.isEmpty() ? -1 : t.fieldByName("Nr").asInteger()};
}

// Every writer keeps the count the database holds exact, inside its own
// transaction: a connection opened afterwards takes it without counting.
TEST_F(TableTest, TheStoredRowCountStaysExactForEveryWriter) {
  fill();
  const std::string d = dir.path();
  // The writes build on one another, so moving one changes those after it. From 1, 2, 3 the cursor
  // writes lead to 3, 10, 20. The statements up to the second upsert make six rows, the copy
  // doubles them to twelve, and the delete leaves eight. The rollback changes nothing, the
  // savepoint case adds one, the raw connection one. The child adds 62 and then replaces it with
  // 60, so ten remain. Emptying gives 0 and the last insert 1.
  struct Write {
    const char* name;
    std::function<void()> write;
  } writes[] = {
      {"a row appended through a cursor",
       [&] { appendRows(d, "ITEMS", {{std::int64_t{10}, std::string("Oboe")}}); }},
      {"a row deleted through a cursor",
       [&] {
         Table t(d, "ITEMS");
         t.open();
         t.remove();
       }},
      {"a key changed through a cursor",
       [&] {
         Table t(d, "ITEMS");
         t.open();
         t.edit();
         t.fieldByName("Nr").setInteger(20);
         t.post();
       }},
      {"rows inserted by a statement", [&] { run(d, "INSERT INTO ITEMS (Nr, Name) VALUES (30, 'a'), (31, 'b')"); }},
      {"REPLACE INTO of a key that is there", [&] { run(d, "REPLACE INTO ITEMS (Nr, Name) VALUES (30, 'c')"); }},
      {"INSERT OR REPLACE of one new and one old key",
       [&] { run(d, "INSERT OR REPLACE INTO ITEMS (Nr, Name) VALUES (31, 'd'), (32, 'e')"); }},
      {"UPDATE OR REPLACE onto another row's key", [&] { run(d, "UPDATE OR REPLACE ITEMS SET Nr = 31 WHERE Nr = 32"); }},
      {"an upsert that updates",
       [&] { run(d, "INSERT INTO ITEMS (Nr, Name) VALUES (31, 'f') ON CONFLICT(Nr) DO UPDATE SET Name = excluded.Name"); }},
      {"an upsert that inserts one and skips one",
       [&] { run(d, "INSERT INTO ITEMS (Nr, Name) VALUES (31, 'g'), (33, 'h') ON CONFLICT DO NOTHING"); }},
      {"INSERT ... SELECT", [&] { run(d, "INSERT INTO ITEMS (Nr, Name) SELECT Nr + 100, Name FROM ITEMS"); }},
      {"DELETE with a condition", [&] { run(d, "DELETE FROM ITEMS WHERE Nr > 100 AND Nr < 131"); }},
      {"a transaction rolled back",
       [&] {
         // One insert goes through a statement and one through a cursor. Rolling back must take
         // the stored count back along with both.
         Transaction t(d);
         run(d, "INSERT INTO ITEMS (Nr) VALUES (40), (41)");
         appendRows(d, "ITEMS", {{std::int64_t{42}}});
         t.rollback();
       }},
      {"a savepoint rolled back inside a transaction that commits",
       [&] {
         Transaction outer(d);
         run(d, "INSERT INTO ITEMS (Nr) VALUES (50)");
         {
           // The inner transaction ends without a commit, which undoes its inserts and its delete.
           // Row 50 therefore survives, and the outer commit stores exactly one new row.
           Transaction inner(d);
           run(d, "INSERT INTO ITEMS (Nr) VALUES (51), (52)");
           run(d, "DELETE FROM ITEMS WHERE Nr = 50");
         }
         outer.commit();
       }},
      {"another connection without the engine's settings",
       [&] {
         // This connection bypasses the engine, so the count stays right only because triggers in
         // the database itself keep it.
         RawConnection other(d);
         other.exec("INSERT INTO ITEMS (Nr) VALUES (60), (61); DELETE FROM ITEMS WHERE Nr = 61");
       }},
      {"another program instance replacing rows",
       [&] {
         releaseLiveScans();  // the child must not inherit this process's connection
         bex::testing::ChildProcess child([&](const auto&) {
           run(d, "INSERT OR REPLACE INTO ITEMS (Nr, Name) VALUES (60, 'x'), (62, 'y')");
           run(d, "UPDATE OR REPLACE ITEMS SET Nr = 62 WHERE Nr = 60");
         });
         ASSERT_EQ(child.wait(), "");
       }},
      {"DELETE of every row", [&] { run(d, "DELETE FROM ITEMS"); }},
      {"a row after the table was emptied", [&] { run(d, "INSERT INTO ITEMS (Nr) VALUES (70)"); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    w.write();
    // First the stored count is compared with the real one, then a cursor on a new connection.
    // That connection is opened after the write, so its trace shows only what the cursor needed,
    // and no counting may be among it.
    const std::int64_t rows = rowsIn(d, "ITEMS");
    EXPECT_EQ(countRowOf(d, "ITEMS"), rows);
    FreshConnection fresh(d);
    const LastRow last = lastRowOf(d);
    EXPECT_EQ(last.count, rows);
    EXPECT_EQ(last.recNo, rows);
    EXPECT_EQ(last.nr, RawConnection(d).scalar("SELECT coalesce(MAX(Nr), -1) FROM ITEMS"));
    EXPECT_FALSE(fresh.counted("ITEMS"));
  }
}

// A table that lost its triggers (dropped and made anew, renamed, the triggers
// dropped) is counted, whatever its count row still says.
TEST(StoredRowCount, ATableWithoutItsTriggersIsCounted) {
  // Makes the table as another program would, without the triggers createTable() brings along. The
  // columns match itemsDef() so that a cursor can still open it.
  const std::string ddl = "CREATE TABLE ITEMS (Nr INTEGER, Name TEXT, Preis REAL, Menge REAL, Datum INTEGER, Gruppe "
                          "INTEGER, Aktiv INTEGER, PRIMARY KEY (Nr)) STRICT";
  struct Case {
    const char* name;
    std::string sql;
  } cases[] = {
      {"dropped and made anew by another program", "DROP TABLE ITEMS; " + ddl},
      {"renamed away and another made in its place", "ALTER TABLE ITEMS RENAME TO ALTE; " + ddl},
      {"its insert trigger dropped", "DROP TRIGGER \"_bex_rows_ins_ITEMS\""},
      {"its delete trigger dropped", "DROP TRIGGER \"_bex_rows_del_ITEMS\"; DELETE FROM ITEMS WHERE Nr = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    createTable(dir.path(), itemsDef());
    run(dir.path(), "INSERT INTO ITEMS (Nr) VALUES (1), (2), (3)");
    {
      // Whatever is done here bypasses the engine, and the two rows added afterwards make the
      // count row wrong. Without the insert trigger it stays at 3 for five rows; without the
      // delete trigger it says 5 for four.
      RawConnection other(dir.path());
      other.exec(c.sql);
      other.exec("INSERT INTO ITEMS (Nr) VALUES (7), (8)");
    }
    const std::int64_t rows = rowsIn(dir.path(), "ITEMS");
    // If the stored number happened to be right, the test could not tell whether it had been used.
    // So it must be wrong before the cursor is asked.
    ASSERT_NE(countRowOf(dir.path(), "ITEMS"), rows);
    FreshConnection fresh(dir.path());
    const LastRow last = lastRowOf(dir.path());
    EXPECT_EQ(last.count, rows);
    EXPECT_EQ(last.recNo, rows);
    EXPECT_EQ(last.nr, 8);
    // The right number alone is not enough: it has to come from counting the rows, since the count
    // row is out of date.
    EXPECT_TRUE(fresh.counted("ITEMS"));
  }
}

// A large table made without triggers gets them once counted, when the program
// waits for the user, unless the database is busy or may not be written: then
// it is counted, without a wait and without a failure, and gets them later.
TEST(StoredRowCount, ALargeTableGetsItsCountKeptWhenTheDatabaseCanBeWritten) {
  // hinder is applied before the table is counted and release after the idle moment, so the
  // attempt to add the triggers falls in between.
  struct Case {
    const char* name;
    std::function<void(Database&, RawConnection&)> hinder;
    std::function<void(Database&, RawConnection&)> release;
  } cases[] = {
      {"free", [](Database&, RawConnection&) {}, [](Database&, RawConnection&) {}},
      {"another program holds the write lock", [](Database&, RawConnection& other) { other.exec("BEGIN IMMEDIATE"); },
       [](Database&, RawConnection& other) { other.exec("COMMIT"); }},
      {"the connection may not write",
       [](Database& db, RawConnection&) { db.exec("PRAGMA query_only = ON"); },
       [](Database& db, RawConnection&) { db.exec("PRAGMA query_only = OFF"); }},
  };
  // Just above the size from which rowCount() asks for the count to be kept: 10005 rows against a
  // limit of 10000.
  const int kRows = TableState::kKeepCountFrom + 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    createTable(dir.path(), itemsDef());
    RawConnection other(dir.path());
    // createTable() has made the triggers, so they are dropped before the rows go in. The table
    // then looks like one whose count was never kept.
    other.exec("DROP TRIGGER \"_bex_rows_ins_ITEMS\"; DROP TRIGGER \"_bex_rows_del_ITEMS\"");
    other.exec("INSERT INTO ITEMS (Nr) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
               std::to_string(kRows) + ") SELECT x FROM n");
    const bool hindered = std::string(c.name) != "free";
    int waits = 0;
    // Counts how often the program reports waiting for a lock. The callback refers to a local
    // variable, so it is removed again before that variable ends.
    setLockWaitNotice([&](const std::string&, int) { ++waits; });
    {
      FreshConnection fresh(dir.path());
      c.hinder(fresh.db(), other);
      EXPECT_EQ(lastRowOf(dir.path()).count, kRows);
      EXPECT_TRUE(fresh.counted("ITEMS"));
      // Counting only notes the wish to keep the count; the triggers are made here. With a lock
      // held or writing turned off, none may appear and no error may come.
      releaseLiveScans();  // the program waits for the user
      EXPECT_EQ(countTriggersOn(dir.path(), "ITEMS"), hindered ? 0 : 2);
      c.release(fresh.db(), other);
    }
    setLockWaitNotice(nullptr);
    // The held lock must make the attempt give up at once, not wait for the other program.
    EXPECT_EQ(waits, 0);
    // After a hindered attempt the wish is not lost: a new connection counts the table again, and
    // the next idle moment adds the triggers.
    if (hindered) {
      FreshConnection again(dir.path());
      EXPECT_EQ(lastRowOf(dir.path()).count, kRows);
      releaseLiveScans();
    }
    EXPECT_EQ(countTriggersOn(dir.path(), "ITEMS"), 2);
    EXPECT_EQ(countRowOf(dir.path(), "ITEMS"), kRows);
    // The key -1 sorts first, so the count grows to 10006 while the last row stays 10005.
    // Comparing both shows that the count was not derived from the highest key, and the trace
    // shows that it came without counting.
    other.exec("INSERT INTO ITEMS (Nr) VALUES (-1)");
    FreshConnection fresh(dir.path());
    const LastRow last = lastRowOf(dir.path());
    EXPECT_EQ(last.count, kRows + 1);
    EXPECT_EQ(last.nr, kRows);
    EXPECT_FALSE(fresh.counted("ITEMS"));
  }
}
}  // namespace
}  // namespace bex::db
