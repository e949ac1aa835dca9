// What the engine promises as a whole: German name order, keys refused by
// code, an empty integer key refused, and commits that a killed process never
// leaves half done.
#include "platform/db/engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/test_process.h"
#include "platform/db/database.h"
#include "platform/db/db_test_support.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace bex::db {
namespace {
using testing::appendRows;
using testing::errorOf;
using testing::fieldDef;
using testing::primaryIndex;
using testing::secondaryIndex;
using testing::TempDir;

TableDef namesDef() {
  TableDef def;
  def.name = "NAMEN";
  def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Name", FieldType::Text, 40)};
  def.indexes = {primaryIndex({"Nr"}), secondaryIndex("Name", {"Name"})};
  return def;
}

TEST(Engine, NamesSortInGermanOrder) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  const std::vector<std::pair<int, std::string>> rows = {
      {1, "Zinsen"},  {2, "Anlagen"}, {3, "Ähnliche Rechte und Werte"}, {4, "Abschreibungen"}, {5, "Straße"},
      {6, "Strasse"}, {7, "Stras"},   {8, "Öl"},                        {9, "Ofen"},           {10, "Übertrag"},
      {11, "Uhren"},  {12, "Kasse"},  {13, "kasse"},                    {14, "Kasse"},         {15, ""}};
  for (const auto& [nr, name] : rows) appendRows(dir.path(), "NAMEN", {{std::int64_t{nr}, name}});
  // The empty name first; equal names by the key.
  const std::vector<int> expected = {15, 4, 3, 2, 13, 12, 14, 9, 8, 7, 6, 5, 10, 11, 1};

  Table t(dir.path(), "NAMEN");
  t.setIndexFieldNames("Name");
  t.open();
  std::vector<int> byCursor;
  for (t.first(); !t.eof(); t.next()) byCursor.push_back(t.field(0).asInteger());
  EXPECT_EQ(byCursor, expected);

  Query q(dir.path());
  q.setSql("SELECT Nr FROM NAMEN ORDER BY Name COLLATE GERMAN, Nr");
  q.open();
  std::vector<int> byQuery;
  for (; !q.eof(); q.next()) byQuery.push_back(q.field(0).asInteger());
  EXPECT_EQ(byQuery, expected);

  // German order, exact match: a search finds only the very text.
  struct Case {
    const char* key;
    int nr;
  } cases[] = {{"Strasse", 6}, {"Straße", 5}, {"kasse", 13}, {"Kasse", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(t.findKey(std::string(c.key)));
    EXPECT_EQ(t.field(0).asInteger(), c.nr);
  }
  EXPECT_FALSE(t.findKey(std::string("Strase")));
}

TEST(Engine, AnEmptySingleIntegerKeyIsRefused) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  Table t(dir.path(), "NAMEN");
  t.open();
  t.append();
  t.field(1).setText("ohne Nummer");
  EXPECT_EQ(errorOf([&] { t.post(); }), "Feld 'Nr' muß einen Wert haben.");
  EXPECT_EQ(t.state(), DatasetState::Insert);
  t.field(0).setInteger(7);
  t.post();
  t.edit();
  t.field(0).clear();
  EXPECT_EQ(errorOf([&] { t.post(); }), "Feld 'Nr' muß einen Wert haben.");
  t.cancel();
  EXPECT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.field(0).asInteger(), 7);
}

TEST(Engine, KeyViolationsAreKnownByCode) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  appendRows(dir.path(), "NAMEN", {{std::int64_t{1}, std::string("a")}});
  Query q(dir.path());
  q.setSql("INSERT INTO NAMEN (Nr, Name) VALUES (1, 'b')");
  try {
    q.execute();
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_TRUE(e.isKeyViolation());
    EXPECT_FALSE(e.isBusy());
  }
  q.setSql("SELECT Nix FROM NAMEN");
  try {
    q.open();
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_FALSE(e.isKeyViolation());
  }
}

TEST(Engine, CreateDatabaseNeedsTheDirectory) {
  TempDir dir;
  EXPECT_EQ(errorOf([&] { createDatabase(dir.path() + "/fehlt"); }),
            "Das Verzeichnis '" + dir.path() + "/fehlt' gibt es nicht.");
  createDatabase(dir.path());
  createDatabase(dir.path());
  Transaction tx(dir.path());  // the database is there
  tx.commitDurably();
  EXPECT_NO_THROW(startEngine());
}

TEST(Engine, DurableCommitsNestAndStoreTheirRows) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  {
    Transaction outer(dir.path());
    {
      Transaction inner(dir.path());
      appendRows(dir.path(), "NAMEN", {{std::int64_t{1}, std::string("a")}});
      inner.commitDurably();
    }
    appendRows(dir.path(), "NAMEN", {{std::int64_t{2}, std::string("b")}});
    outer.commit();
  }
  {
    Transaction rolledBack(dir.path());
    appendRows(dir.path(), "NAMEN", {{std::int64_t{3}, std::string("c")}});
    Transaction inner(dir.path());
    inner.commitDurably();
  }
  Table t(dir.path(), "NAMEN");
  t.open();
  EXPECT_EQ(t.recordCount(), 2);
}

// Another program commits while a cursor's scan still holds the older snapshot:
// the cursor's next write must not fail as locked.
TEST(Engine, WritesAfterAnotherProgramsCommitStartAfresh) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  appendRows(dir.path(), "NAMEN", {{std::int64_t{1}, std::string("a")}, {std::int64_t{2}, std::string("b")}});
  Table t(dir.path(), "NAMEN");
  t.open();
  const std::string file = Database::open(dir.path())->path();
  int nr = 10;
  auto otherProgramInserts = [&] {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    registerGermanCollation(other);
    const std::string sql = "INSERT INTO NAMEN VALUES (" + std::to_string(nr++) + ", 'fremd')";
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  };
  struct Case {
    const char* label;
    std::function<void(Table&)> write;
  } cases[] = {
      {"edit", [](Table& x) { x.edit(); x.field(1).setText("neu"); x.post(); }},
      {"append", [](Table& x) { x.append(); x.field(0).setInteger(5); x.post(); }},
      {"delete", [](Table& x) { x.remove(); }},
      {"transaction", [](Table& x) { Transaction tx(x); x.edit(); x.field(1).setText("tx"); x.post(); tx.commit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    t.first();  // a live scan, holding its snapshot
    const int before = t.recordCount();
    otherProgramInserts();
    EXPECT_EQ(errorOf([&] { c.write(t); }), "(no error)");
    t.refresh();
    EXPECT_GE(t.recordCount(), before);
  }
  EXPECT_EQ(t.recordCount(), 2 + 4 + 1 - 1);
}

// A child books rows out of BATCH into JOURNAL, one transaction per row, and is
// killed on the way; every row must then be in exactly one of the two tables.
TEST(Engine, AKilledProcessLeavesEveryRowInExactlyOneTable) {
  TempDir dir;
  constexpr int kRows = 3000;
  TableDef def = namesDef();
  def.name = "BATCH";
  createTable(dir.path(), def);
  def.name = "JOURNAL";
  createTable(dir.path(), def);
  {
    Table batch(dir.path(), "BATCH");
    batch.open();
    Transaction tx(dir.path());
    for (int nr = 1; nr <= kRows; ++nr) {
      batch.append();
      batch.field(0).setInteger(nr);
      batch.field(1).setText("Buchung " + std::to_string(nr));
      batch.post();
    }
    tx.commit();
  }
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(progress[0]);
    try {
      Table batch(dir.path(), "BATCH");
      batch.open();
      Table journal(dir.path(), "JOURNAL");
      journal.open();
      for (;;) {
        Transaction tx(dir.path());
        batch.first();
        if (batch.eof()) break;
        journal.append();
        journal.field(0).setValue(batch.field(0).value());
        journal.field(1).setValue(batch.field(1).value());
        journal.post();
        batch.remove();
        tx.commit();
        const char done = 1;
        if (::write(progress[1], &done, 1) != 1) ::_exit(3);
      }
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(progress[1]);
  // Let it book a few hundred rows, then kill it mid-run.
  int booked = 0;
  char c;
  while (booked < 400 && ::read(progress[0], &c, 1) == 1) ++booked;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(progress[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
  ASSERT_GE(booked, 400);

  std::multiset<int> seen;
  for (const char* table : {"BATCH", "JOURNAL"}) {
    Table t(dir.path(), table);
    t.open();
    for (t.first(); !t.eof(); t.next()) seen.insert(t.field(0).asInteger());
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRows));
  for (int nr = 1; nr <= kRows; ++nr) EXPECT_EQ(seen.count(nr), 1u) << "row " << nr;
  Table journal(dir.path(), "JOURNAL");
  journal.open();
  EXPECT_GE(journal.recordCount(), booked);
}
}  // namespace
}  // namespace bex::db

namespace bex::db {
namespace {
std::int64_t rowsInFile(const std::string& directory, const std::string& table) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((directory + "/" + Database::kFile).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM \"" + table + "\"").c_str(), -1, &st, nullptr);
  const std::int64_t n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// A folder removed and made anew (a failed new client set up again) holds another
// file under the same name: rows must go into it, never into the removed one.
TEST(Engine, AFolderMadeAnewGetsItsOwnConnection) {
  TempDir dir;
  const std::string folder = dir.sub("MAN1");
  createTable(folder, namesDef());
  Table held(folder, "NAMEN");  // keeps the first file's connection alive
  held.open();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  createTable(folder + "/.", namesDef());  // the new file, made under another spelling
  appendRows(folder, "NAMEN", {{std::int64_t{1}, std::string("Bank")}});
  EXPECT_EQ(rowsInFile(folder, "NAMEN"), 1);
}

// Connections stay open across a loop that closes its last cursor between rows,
// and close when the program waits for the user.
TEST(Engine, ConnectionsUsedLatelyCloseWhenTheProgramIsIdle) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  appendRows(dir.path(), "NAMEN", {{std::int64_t{1}, std::string("Bank")}});
  const auto logFiles = [&] {
    return std::filesystem::exists(dir.path() + "/" + Database::kFile + "-wal") ||
           std::filesystem::exists(dir.path() + "/" + Database::kFile + "-shm");
  };
  EXPECT_TRUE(logFiles());
  releaseLiveScans();
  EXPECT_FALSE(logFiles());
}
// Two program instances numbering rows by MAX + 1 inside their transactions:
// each waits for the other's write lock instead of being refused, and no number
// is taken twice.
TEST(Engine, TwoProgramsWritingAtOnceWaitTheirTurn) {
  TempDir dir;
  TableDef def = namesDef();
  def.name = "JOURNAL";
  createTable(dir.path(), def);
  releaseLiveScans();
  constexpr int kRowsEach = 1500;
  auto writer = [&](const std::string& name) {
    return [&dir, name](const std::function<void()>&) {
      Query max(dir.path());
      for (int i = 0; i < kRowsEach; ++i) {
        Transaction tx(dir.path());
        max.close();
        max.setSql("SELECT MAX(Nr) AS Summe FROM JOURNAL");
        max.open();
        const std::int64_t next = max.field(0).asInteger() + 1;
        max.close();
        Query insert(dir.path());
        insert.setSql("INSERT INTO JOURNAL (Nr, Name) VALUES (?, ?)");
        insert.setParams({Value{next}, Value{name + " " + std::to_string(i)}});
        insert.execute();
        tx.commit();
      }
    };
  };
  bex::testing::ChildProcess first(writer("erster"));
  bex::testing::ChildProcess second(writer("zweiter"));
  EXPECT_EQ(first.wait(), "");
  EXPECT_EQ(second.wait(), "");

  Query q(dir.path());
  q.setSql("SELECT COUNT(*) AS n, COUNT(DISTINCT Name) AS names, MIN(Nr) AS lo, MAX(Nr) AS hi FROM JOURNAL");
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 2 * kRowsEach);
  EXPECT_EQ(q.field(1).asInteger(), 2 * kRowsEach);
  EXPECT_EQ(q.field(2).asInteger(), 1);
  EXPECT_EQ(q.field(3).asInteger(), 2 * kRowsEach);
}
// While another program holds the write lock, the waiting write tells where
// and how long it waits, and then goes through.
TEST(Engine, AWriteWaitingForAnotherProgramsLockIsToldWhereAndHowLong) {
  TempDir dir;
  createTable(dir.path(), namesDef());
  releaseLiveScans();
  auto insert = [&dir](int nr) {
    Query q(dir.path());
    q.setSql("INSERT INTO NAMEN (Nr, Name) VALUES (?, 'x')");
    q.setParams({Value{std::int64_t{nr}}});
    q.execute();
  };
  bex::testing::ChildProcess holder([&](const auto& tick) {
    Transaction tx(dir.path());
    insert(1);
    tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    tx.commit();
  });
  ASSERT_TRUE(holder.awaitTicks(1));
  std::vector<std::pair<std::string, int>> told;
  setLockWaitNotice([&](const std::string& file, int seconds) { told.emplace_back(file, seconds); });
  {
    Transaction tx(dir.path());
    insert(2);
    tx.commit();
  }
  setLockWaitNotice(nullptr);
  EXPECT_EQ(holder.wait(), "");
  ASSERT_FALSE(told.empty());
  const std::string file = std::filesystem::canonical(dir.path()).string() + "/" + Database::kFile;
  for (const auto& [f, seconds] : told) {
    EXPECT_EQ(f, file);
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, 2);
  }
  Table t(dir.path(), "NAMEN");
  t.open();
  EXPECT_EQ(t.recordCount(), 2);
}
}  // namespace
}  // namespace bex::db
