// The engine's hot paths beside the same work done with plain sqlite3 calls on
// the same file, so the engine's own cost shows. Run a Release build.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace {
using namespace bex::db;

// Also the divisor in rowAt that spreads the days over one year, so changing it changes how many
// rows a day holds.
constexpr int kRows = 100000;
constexpr int kBatchRows = 10000;
constexpr std::int32_t kFirstDay = 729025;  // 1 January 1997

// The process id keeps simultaneous runs apart. An existing directory is reused with its contents;
// Cleanup removes the common parent at exit.
std::string benchDir(const std::string& name) {
  const auto p = std::filesystem::temp_directory_path() / ("bex_db_bench_" + std::to_string(::getpid())) / name;
  std::filesystem::create_directories(p);
  return p.string();
}

// The field order is a contract: the benchmarks address fields and SQLite columns by position, for
// example 4 for Soll, 7 for Brutto and 8 for Netto. A change here must be carried into kRawSchema
// and those positions.
TableDef postingsDef() {
  TableDef def;
  def.name = "POSTINGS";
  auto f = [](const char* n, FieldType t, int size = 0) { return FieldDef{n, t, size, false, ""}; };
  def.fields = {f("BuchNr", FieldType::Integer), f("Buchungsnummer", FieldType::Integer), f("Datum", FieldType::Date),
                f("Buchungstext", FieldType::Text, 60),  f("Soll", FieldType::Integer),           f("Haben", FieldType::Integer),
                f("MwSt", FieldType::Integer),          f("Brutto", FieldType::Money),            f("Netto", FieldType::Money),
                f("USTSollKonto", FieldType::Integer),  f("USTHabenKonto", FieldType::Integer),   f("USTBetrag", FieldType::Money),
                f("Splittnummer", FieldType::Integer)};
  def.indexes = {IndexDef{"", {"BuchNr"}, true, false}, IndexDef{"Buchungsnummer", {"Buchungsnummer"}, false, false},
                 IndexDef{"Datum", {"Datum"}, false, false}, IndexDef{"Soll", {"Soll"}, false, false},
                 IndexDef{"Haben", {"Haben"}, false, false}, IndexDef{"Buchungstext", {"Buchungstext"}, false, false}};
  return def;
}

struct Row {
  std::int32_t doc, day, soll, haben, rate;
  double brutto, netto, tax;
  std::string text;
};

// The row depends on i alone, so the engine and the plain SQLite side store the same data. The
// integer division gives about 274 rows a day: i = 50000 yields offset 182, day 729207, and the
// last row, i = 99999, yields offset 364, still in 1997.
Row rowAt(int i) {
  const double brutto = 10.0 + (i % 977) * 1.19;
  const double netto = brutto / 1.19;
  return {i + 1, kFirstDay + (i * 365) / kRows, 1000 + i % 50, 8400 + i % 7, 1, brutto, netto, brutto - netto,
          "Buchung Nummer " + std::to_string(i + 1)};
}

void appendWithEngine(const std::string& dir, int rows = kRows, const char* table = "POSTINGS") {
  TableDef def = postingsDef();
  def.name = table;
  createTable(dir, def);
  Table t(dir, table);
  t.open();
  // The references are fetched once, before the loop, and stay valid while the table is open,
  // because the dataset holds its fields until they are replaced or cleared. Fields 9 and 12 are
  // not written, and the SQLite insert leaves out the same two columns.
  Field& nr = t.field(0);
  Field& doc = t.field(1);
  Field& day = t.field(2);
  Field& text = t.field(3);
  Field& soll = t.field(4);
  Field& haben = t.field(5);
  Field& rate = t.field(6);
  Field& brutto = t.field(7);
  Field& netto = t.field(8);
  Field& ustHaben = t.field(10);
  Field& tax = t.field(11);
  // One transaction spans all rows, as BEGIN and COMMIT do in appendWithSqlite; otherwise the cost
  // of a commit per row would swamp the comparison.
  Transaction tx(dir);
  for (int i = 0; i < rows; ++i) {
    const Row r = rowAt(i);
    t.append();
    nr.setInteger(i + 1);
    doc.setInteger(r.doc);
    day.setDate(r.day);
    text.setText(r.text);
    soll.setInteger(r.soll);
    haben.setInteger(r.haben);
    rate.setInteger(r.rate);
    brutto.setFloat(r.brutto);
    netto.setFloat(r.netto);
    ustHaben.setInteger(1775);
    tax.setFloat(r.tax);
    t.post();
  }
  tx.commit();
}

void fillPostings(const std::string& dir, int rows) { appendWithEngine(dir, rows); }

// A batch in reverse document order beside an empty journal.
void fillBatch(const std::string& dir, int rows) {
  // Zero rows creates POSTINGS and leaves it empty, ready to receive the batch.
  appendWithEngine(dir, 0);
  TableDef def = postingsDef();
  def.name = "STAPEL";
  createTable(dir, def);
  Table t(dir, "STAPEL");
  t.open();
  Transaction tx(dir);
  for (int i = 0; i < rows; ++i) {
    const Row r = rowAt(i);
    t.append();
    t.field(0).setInteger(i + 1);
    // Document numbers fall as keys rise: with 10,000 rows, key 1 gets number 10000 and key 10000
    // gets number 1. Walking by document number therefore runs against the key order.
    t.field(1).setInteger(rows - i);
    t.field(2).setDate(r.day);
    t.field(3).setText(r.text);
    t.field(4).setInteger(r.soll);
    t.field(5).setInteger(r.haben);
    t.field(7).setFloat(r.brutto);
    t.post();
  }
  tx.commit();
}

// The columns stand in the order of postingsDef. The last index names the collation GERMAN, so the
// schema can be run only on a connection where that collation is registered, as openRaw does.
const char* const kRawSchema =
    "CREATE TABLE POSTINGS (BuchNr INTEGER PRIMARY KEY, Buchungsnummer INTEGER, Datum INTEGER, Buchungstext TEXT,"
    " Soll INTEGER, Haben INTEGER, MwSt INTEGER, Brutto REAL, Netto REAL, USTSollKonto INTEGER,"
    " USTHabenKonto INTEGER, USTBetrag REAL, Splittnummer INTEGER) STRICT;"
    "CREATE INDEX P_Buchungsnummer ON POSTINGS(Buchungsnummer); CREATE INDEX P_Datum ON POSTINGS(Datum);"
    "CREATE INDEX P_Soll ON POSTINGS(Soll); CREATE INDEX P_Haben ON POSTINGS(Haben);"
    "CREATE INDEX P_Buchungstext ON POSTINGS(Buchungstext COLLATE GERMAN);";

// The same file settings and collation as the engine's connections, so both sides do the same work.
sqlite3* openRaw(const std::string& dir) {
  sqlite3* db = nullptr;
  sqlite3_open((dir + "/bex-vodi.sqlite").c_str(), &db);
  // SQLite keeps collations per connection, not in the file. Without this, statements that need
  // the index on Buchungstext fail for want of the collation.
  registerGermanCollation(db);
  // WAL mode is stored in the database file, but synchronous holds for this connection alone and
  // must be set at each opening.
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  return db;
}

void execRaw(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void appendWithSqlite(const std::string& dir) {
  // Each call starts from an empty database, or CREATE TABLE would meet the existing table. The
  // -wal and -shm files belong to the database file and have to go with it.
  for (const char* f : {"/bex-vodi.sqlite", "/bex-vodi.sqlite-wal", "/bex-vodi.sqlite-shm"})
    std::filesystem::remove(dir + f);
  sqlite3* db = openRaw(dir);
  sqlite3_exec(db, kRawSchema, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  // Compiled once for all rows; the loop merely binds new values. Parameters count from 1, whereas
  // result columns count from 0.
  sqlite3_prepare_v2(db,
                     "INSERT INTO POSTINGS (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto,"
                     " Netto, USTHabenKonto, USTBetrag) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                     -1, &st, nullptr);
  for (int i = 0; i < kRows; ++i) {
    const Row r = rowAt(i);
    sqlite3_bind_int(st, 1, i + 1);
    sqlite3_bind_int(st, 2, r.doc);
    sqlite3_bind_int(st, 3, r.day);
    // SQLITE_TRANSIENT makes SQLite copy the text. A reset keeps the bindings, so a plain pointer
    // into r would dangle once this pass ends.
    sqlite3_bind_text(st, 4, r.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 5, r.soll);
    sqlite3_bind_int(st, 6, r.haben);
    sqlite3_bind_int(st, 7, r.rate);
    sqlite3_bind_double(st, 8, r.brutto);
    sqlite3_bind_double(st, 9, r.netto);
    sqlite3_bind_int(st, 10, 1775);
    sqlite3_bind_double(st, 11, r.tax);
    sqlite3_step(st);
    // A statement that has been stepped must be reset before it takes new bindings.
    sqlite3_reset(st);
  }
  // The statement must be finalized first, because sqlite3_close refuses to close a connection
  // that still has one.
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// One table of kRows rows, built once by the engine, for the reading benchmarks.
const std::string& readDir() {
  // The static is filled on the first call and kept for the process, though the library may run a
  // benchmark function several times to settle its iteration count. The readers call readDir()
  // before their timed loops, so building the table is not measured.
  static const std::string dir = [] {
    const std::string d = benchDir("read");
    appendWithEngine(d);
    return d;
  }();
  return dir;
}

void BM_Append100k_Engine(benchmark::State& state) {
  const std::string dir = benchDir("append_engine");
  // Creating and opening the table lies inside the timed part, just as appendWithSqlite counts its
  // file removal and schema.
  for (auto _ : state) appendWithEngine(dir);
}
void BM_Append100k_Sqlite(benchmark::State& state) {
  const std::string dir = benchDir("append_raw");
  for (auto _ : state) appendWithSqlite(dir);
}

void BM_FullScan_Engine(benchmark::State& state) {
  Table t(readDir(), "POSTINGS");
  t.open();
  for (auto _ : state) {
    double sum = 0;
    std::int64_t accounts = 0;
    // next() on the last row stays there and sets eof(), which ends the loop after that row has
    // been read.
    for (t.first(); !t.eof(); t.next()) {
      sum += t.field(7).asFloat();
      accounts += t.field(4).asInteger() + t.field(5).asInteger();
      // Without DoNotOptimize the compiler could drop work whose result is unused.
      benchmark::DoNotOptimize(t.field(3).asText());
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(accounts);
  }
}
void BM_FullScan_Sqlite(benchmark::State& state) {
  sqlite3* db = openRaw(readDir());
  sqlite3_stmt* st = nullptr;
  // SELECT * keeps the table's column order, so the column numbers below match the field numbers
  // on the engine side.
  sqlite3_prepare_v2(db, "SELECT * FROM POSTINGS ORDER BY BuchNr", -1, &st, nullptr);
  for (auto _ : state) {
    double sum = 0;
    std::int64_t accounts = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_double(st, 7);
      accounts += sqlite3_column_int(st, 4) + sqlite3_column_int(st, 5);
      // The pointer from SQLite holds only until the next step or reset, so the text is copied
      // into a string.
      benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))));
    }
    // Rewinds the statement, so the next iteration scans from the first row again.
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(accounts);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void BM_FindKey_Engine(benchmark::State& state) {
  Table t(readDir(), "POSTINGS");
  t.open();
  // The fixed seed gives both FindKey benchmarks the same sequence of keys. Keys run from 1 to
  // kRows without gaps, so each lookup finds a row.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(1, kRows);
  for (auto _ : state) {
    const bool found = t.findKey(std::int64_t{pick(rng)});
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(t.field(7).asFloat());
  }
}
void BM_FindKey_Sqlite(benchmark::State& state) {
  sqlite3* db = openRaw(readDir());
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM POSTINGS WHERE BuchNr = ?", -1, &st, nullptr);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(1, kRows);
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, pick(rng));
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    benchmark::DoNotOptimize(found);
    // The column must be read before the reset, after which the row is no longer available.
    benchmark::DoNotOptimize(sqlite3_column_double(st, 7));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void BM_MaxBuchNr_Engine(benchmark::State& state) {
  // As on the posting forms, a table of the directory is open: the query reuses its connection.
  Table journal(readDir(), "POSTINGS");
  journal.open();
  Query q(readDir());
  q.setSql("SELECT MAX(BuchNr) As Summe FROM POSTINGS");
  for (auto _ : state) {
    q.open();
    benchmark::DoNotOptimize(q.field(0).asText());
    q.close();
  }
}
void BM_MaxBuchNr_Sqlite(benchmark::State& state) {
  sqlite3* db = openRaw(readDir());
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Compiled and finalized in the loop, so preparing the SQL is part of the time, to set against
    // the engine's opening and closing of its query per iteration.
    sqlite3_prepare_v2(db, "SELECT MAX(BuchNr) As Summe FROM POSTINGS", -1, &st, nullptr);
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// One month of postings (about 7,700 rows), summed.
const std::string kMonth = "Datum BETWEEN " + std::to_string(kFirstDay + 31) + " AND " + std::to_string(kFirstDay + 58);

// A snapshot of the rows under condition, summed.
void snapshotSum(benchmark::State& state, const std::string& condition) {
  Query q(readDir());
  q.setSql("SELECT * FROM POSTINGS WHERE " + condition);
  for (auto _ : state) {
    // Reopening runs the query afresh in each iteration. The cursor already stands on the first
    // row afterwards, so the loop below needs no first().
    q.open();
    double sum = 0;
    for (; !q.eof(); q.next()) sum += q.field(7).asFloat();
    benchmark::DoNotOptimize(sum);
    // Read before close(), which drops the rows. The counter is overwritten per iteration, not
    // summed.
    state.counters["rows"] = q.recordCount();
    q.close();
  }
}
// The same rows in key order with plain sqlite3 calls, summed.
void plainSum(benchmark::State& state, const std::string& condition) {
  sqlite3* db = openRaw(readDir());
  // The order is asked for explicitly; without ORDER BY SQLite may deliver the rows in the order
  // of whichever index it picks.
  const std::string sql = "SELECT * FROM POSTINGS WHERE " + condition + " ORDER BY BuchNr";
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    double sum = 0;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_double(st, 7);
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = rows;
  }
  sqlite3_close(db);
}

// kMonth covers days 729056 to 729083, 1 to 28 February 1997, both ends included. rowAt places the
// rows i = 8494 to 16164 there, 7,671 in all.
void BM_DatumBetween_Engine(benchmark::State& state) { snapshotSum(state, kMonth); }
void BM_DatumBetween_EngineForward(benchmark::State& state) {
  Query q(readDir());
  q.setSql("SELECT * FROM POSTINGS WHERE " + kMonth);
  // Set before open(), and the one difference in setup from snapshotSum. The rows are counted as
  // they pass instead of through recordCount().
  q.setForwardOnly(true);
  for (auto _ : state) {
    q.open();
    double sum = 0;
    int rows = 0;
    for (; !q.eof(); q.next()) {
      sum += q.field(7).asFloat();
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = rows;
    q.close();
  }
}
void BM_DatumBetween_Sqlite(benchmark::State& state) { plainSum(state, kMonth); }

// Four debit accounts (about 8,000 rows): the index hands the rows over
// account by account, so the snapshot has to put them in key order itself.
const std::string kDebits = "Soll BETWEEN 1000 AND 1003";

// Soll is 1000 + i % 50, so 4 rows in every 50 match, exactly 8,000. By account the keys come as
// 1, 51, 101 and so on, then 2, 52, 102; key order is 1, 2, 3, 4, 51.
void BM_SollBetween_Engine(benchmark::State& state) { snapshotSum(state, kDebits); }
void BM_SollBetween_Sqlite(benchmark::State& state) { plainSum(state, kDebits); }

// What holding the month costs with plain sqlite3 calls: every column of every
// row copied (as the engine's snapshot does), then summed.
void BM_DatumBetween_SqliteCopied(benchmark::State& state) {
  sqlite3* db = openRaw(readDir());
  const std::string sql = "SELECT * FROM POSTINGS WHERE " + kMonth + " ORDER BY BuchNr";
  // The text member is the offset in texts where the cell's text begins. An offset survives the
  // string's reallocation as it grows, which a pointer would not.
  struct Cell {
    int type;
    std::int64_t integer;
    double real;
    std::size_t text;
  };
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    std::vector<Cell> cells;
    std::string texts;
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int i = 0; i < columns; ++i) {
        // The offset is taken before the append below, so it marks the start of this cell's text.
        // NULL cells append nothing and keep zeros.
        Cell c{sqlite3_column_type(st, i), 0, 0, texts.size()};
        if (c.type == SQLITE_INTEGER) c.integer = sqlite3_column_int64(st, i);
        else if (c.type == SQLITE_FLOAT) c.real = sqlite3_column_double(st, i);
        else if (c.type != SQLITE_NULL)
          texts.append(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                       static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
        cells.push_back(c);
      }
    sqlite3_finalize(st);
    double sum = 0;
    // The cells lie row after row in one vector, so r jumps by the number of columns and r + 7 is
    // Brutto. With 13 columns the third row starts at cell 26 and its Brutto is cell 33.
    for (std::size_t r = 0; r < cells.size(); r += static_cast<std::size_t>(columns)) sum += cells[r + 7].real;
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(cells.size()) / columns;
  }
  sqlite3_close(db);
}

// Edits one field of every row while walking them, in one transaction.
void BM_EditLoop_Engine(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // The row count in the name gives each size its own directory, so the runs with 10,000 and
  // 100,000 rows do not share a table.
  const std::string dir = benchDir("edit_engine_" + std::to_string(rows));
  fillPostings(dir, rows);
  Table t(dir, "POSTINGS");
  t.open();
  // One reference serves the whole walk, since a Field reads and writes the row the cursor is on.
  Field& netto = t.field(8);
  for (auto _ : state) {
    Transaction tx(dir);
    int visited = 0;
    for (t.first(); !t.eof(); t.next()) {
      t.edit();
      // Netto is in none of the indexes of postingsDef, so the edit cannot shift the row within
      // their order during the walk. The values rise by 0.01 per iteration and are not set back.
      netto.setFloat(netto.asFloat() + 0.01);
      t.post();
      ++visited;
    }
    tx.commit();
    state.counters["rows"] = visited;
  }
}
void BM_EditLoop_Sqlite(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string dir = benchDir("edit_raw_" + std::to_string(rows));
  fillPostings(dir, rows);
  sqlite3* db = openRaw(dir);
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* update = nullptr;
  // The leading rowid shifts the table's columns by one: Netto, field 8, is result column 9 below.
  sqlite3_prepare_v2(db, "SELECT rowid, * FROM POSTINGS ORDER BY BuchNr", -1, &scan, nullptr);
  sqlite3_prepare_v2(db, "UPDATE POSTINGS SET Netto = ? WHERE rowid = ?", -1, &update, nullptr);
  for (auto _ : state) {
    execRaw(db, "BEGIN");
    int visited = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      // Runs while the scan is still open. It changes neither the scan's sort column nor an
      // indexed one, so the scan meets each row once.
      sqlite3_bind_double(update, 1, sqlite3_column_double(scan, 9) + 0.01);
      sqlite3_bind_int64(update, 2, sqlite3_column_int64(scan, 0));
      sqlite3_step(update);
      sqlite3_reset(update);
      ++visited;
    }
    // Ends the read before the COMMIT and rewinds the scan for the next iteration.
    sqlite3_reset(scan);
    execRaw(db, "COMMIT");
    state.counters["rows"] = visited;
  }
  sqlite3_finalize(scan);
  sqlite3_finalize(update);
  sqlite3_close(db);
}

// Booking out a batch: take the first batch row in document order, store it in
// the journal, delete it, commit; one transaction per row.
void BM_BookOut_Engine(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string dir = benchDir("bookout_engine_" + std::to_string(rows));
  for (auto _ : state) {
    // Filling the two tables is kept out of the measured time; opening them below is included.
    state.PauseTiming();
    fillBatch(dir, rows);
    state.ResumeTiming();
    Table batch(dir, "STAPEL");
    // Sets the walking order to document number before opening. As fillBatch numbers backwards,
    // the first row taken is the one appended last.
    batch.setIndexFieldNames("Buchungsnummer");
    batch.open();
    Table journal(dir, "POSTINGS");
    journal.open();
    std::int32_t next = 1;
    for (;;) {
      Transaction tx(dir);
      // Goes back to the start in each round, because the row handled before has been removed.
      batch.first();
      // This round has written nothing, so leaving without a commit loses nothing.
      if (batch.eof()) break;
      journal.append();
      // Copies fields 1 to 11. The key, field 0, is numbered afresh from next, so the batch row
      // with key 10000 and document 1 becomes journal row 1 in a batch of 10,000. Field 12 is not
      // carried over, here or in the SQLite version.
      for (int i = 1; i < 12; ++i) journal.field(i).setValue(batch.field(i).value());
      journal.field(0).setInteger(next++);
      journal.post();
      // Storing and deleting share one transaction, so after the commit the row stands in the
      // journal and no longer in the batch.
      batch.remove();
      tx.commit();
    }
    // next already points past the last number given, hence the minus one.
    state.counters["rows"] = next - 1;
  }
}
void BM_BookOut_Sqlite(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string dir = benchDir("bookout_raw_" + std::to_string(rows));
  for (auto _ : state) {
    state.PauseTiming();
    fillBatch(dir, rows);
    sqlite3* db = openRaw(dir);
    // Plain tables: what the triggers keeping the row counts cost counts against the engine.
    for (const char* t : {"POSTINGS", "STAPEL"})
      for (const char* kind : {"ins", "del"})
        execRaw(db, ("DROP TRIGGER \"_bex_rows_" + std::string(kind) + "_" + t + "\"").c_str());
    state.ResumeTiming();
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // BuchNr decides between equal document numbers, which makes the choice of row definite. The
    // rowid comes first because the DELETE needs it.
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM STAPEL ORDER BY Buchungsnummer, BuchNr LIMIT 1", -1, &first, nullptr);
    // Thirteen parameters for thirteen columns. The last is never bound, and SQLite stores NULL
    // for an unbound parameter.
    sqlite3_prepare_v2(db, "INSERT INTO POSTINGS VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM STAPEL WHERE rowid = ?", -1, &remove, nullptr);
    std::int32_t next = 1;
    for (;;) {
      execRaw(db, "BEGIN");
      if (sqlite3_step(first) != SQLITE_ROW) {
        sqlite3_reset(first);
        execRaw(db, "COMMIT");
        break;
      }
      sqlite3_bind_int(insert, 1, next++);
      // Both sides are shifted by one for different reasons: the result has the rowid in front,
      // and parameters count from 1. Brutto, i = 7, goes from result column 8 to parameter 8.
      for (int i = 1; i < 12; ++i) sqlite3_bind_value(insert, i + 1, sqlite3_column_value(first, i + 1));
      sqlite3_step(insert);
      sqlite3_reset(insert);
      // The rowid has to be read before first is reset on the next line, which also ends the read
      // on STAPEL before the row is deleted.
      sqlite3_bind_int64(remove, 1, sqlite3_column_int64(first, 0));
      sqlite3_reset(first);
      sqlite3_step(remove);
      sqlite3_reset(remove);
      execRaw(db, "COMMIT");
    }
    sqlite3_finalize(first);
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    state.counters["rows"] = next - 1;
  }
}

// The fixed count replaces the library's own search for an iteration count, which would repeat
// these long runs more often.
BENCHMARK(BM_Append100k_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append100k_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullScan_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScan_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindKey_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaxBuchNr_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaxBuchNr_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatumBetween_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatumBetween_EngineForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatumBetween_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatumBetween_SqliteCopied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SollBetween_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SollBetween_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditLoop_Engine)->Arg(10000)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditLoop_Sqlite)->Arg(10000)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(5);
// Two sizes show how the cost per row grows with the batch. A single iteration suffices, since one
// run already commits once per row.
BENCHMARK(BM_BookOut_Engine)->Arg(kBatchRows)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BookOut_Sqlite)->Arg(kBatchRows)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// The global object's destructor runs at normal process exit, after the benchmarks. The path must
// match the parent built in benchDir. The error_code overload reports failure through ec, so a
// file that cannot be removed does not throw out of the destructor.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("bex_db_bench_" + std::to_string(::getpid())), ec);
  }
} cleanup;
}  // namespace

BENCHMARK_MAIN();
