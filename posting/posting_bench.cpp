// The posting paths beside the same work done with plain sqlite3 calls on the
// same file: storing one checked posting into a journal of a million rows,
// booking out 10,000 batch rows, and the numbering look-ups. The database runs
// in WAL mode with synchronous=NORMAL, as the program's databases do. Run a
// Release build.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "posting/booking_out.h"
#include "posting/numbering.h"
#include "posting/posting_check.h"
#include "posting/posting_search.h"
#include "posting/posting_store.h"

namespace {
using namespace bex;
using namespace bex::posting;

constexpr int kJournalRows = 1000000;
constexpr int kBatchRows = 10000;
// Day number of the first generated posting date; bindRow adds 0 to 364 to it.
constexpr std::int32_t kFirstDay = 729025;

// A bare sqlite3 connection for the baselines. It owns the handle, and failures of opening, exec
// and prepare are thrown as runtime_error; the results of stepping are left to the caller.
class Plain {
 public:
  explicit Plain(const std::string& file) {
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) throw std::runtime_error("open");
    bex::db::registerGermanOrder(m_db);
    // The WAL mode is stored in the database file, but synchronous belongs to the connection, so
    // it has to be set again at each opening.
    exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
  }
  ~Plain() { sqlite3_close(m_db); }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      // SQLite allocates the message, so it is copied first and then handed back with sqlite3_free
      // before the throw.
      std::string msg = err ? err : "sqlite3_exec";
      sqlite3_free(err);
      throw std::runtime_error(msg);
    }
  }
  // The caller owns the statement and must finalize it before this object goes, because
  // sqlite3_close refuses to close a connection that still has statements.
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(m_db));
    return st;
  }
  // First column of the first row as an integer. SQLite reads NULL as 0, so MAX over an empty
  // table gives 0 and a caller's + 1 starts at 1.
  std::int64_t scalar(const std::string& sql) {
    sqlite3_stmt* st = prepare(sql);
    sqlite3_step(st);
    const std::int64_t v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }

 private:
  sqlite3* m_db = nullptr;
};

// The plain baselines write without the triggers that keep the tables' row
// counts, so that what they cost counts against the engine; put back after,
// with the counts.
class WithoutCountTriggers {
 public:
  WithoutCountTriggers(Plain& p, std::vector<std::string> tables) : m_p(p), m_tables(std::move(tables)) {
    for (const auto& table : m_tables) {
      // The definitions are collected completely and the statement finalized before the first
      // DROP, so the schema is not changed while it is being read. The stored SQL is what the
      // destructor runs to create the triggers again.
      sqlite3_stmt* st = p.prepare("SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = '" + table + "'");
      while (sqlite3_step(st) == SQLITE_ROW)
        m_triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      sqlite3_finalize(st);
    }
    for (const auto& t : m_triggers) p.exec("DROP TRIGGER \"" + t.first + "\"");
  }
  // Must run while the connection is still open, so declare the object after its Plain. Errors are
  // printed, as an exception may not leave a destructor.
  ~WithoutCountTriggers() {
    try {
      m_p.exec("BEGIN");
      for (const auto& t : m_triggers) m_p.exec(t.second);
      // Rows written while the triggers were gone were not counted, so the stored count is
      // replaced by a fresh one in the same transaction.
      for (const auto& table : m_tables)
        m_p.exec("UPDATE \"_bex_rows\" SET n = (SELECT count(*) FROM " + table + ") WHERE tbl = '" + table + "'");
      m_p.exec("COMMIT");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "count triggers not put back: %s\n", e.what());
    }
  }
  // A copy would create the same triggers a second time.
  WithoutCountTriggers(const WithoutCountTriggers&) = delete;
  WithoutCountTriggers& operator=(const WithoutCountTriggers&) = delete;

 private:
  // Only a reference: the connection has to outlive this object.
  Plain& m_p;
  std::vector<std::string> m_tables;
  std::vector<std::pair<std::string, std::string>> m_triggers;
};

// The %s takes the table name, which cannot be bound as a parameter. USTSollKonto is a fixed NULL
// and uses up no parameter, so USTHabenKonto is number 10 and USTBetrag number 11, as bindRow
// counts them.
const char* kInsertAll =
    "INSERT INTO %s (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, Netto, "
    "USTSollKonto, USTHabenKonto, USTBetrag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)";

std::string insertInto(const char* table) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kInsertAll, table);
  return buf;
}

// Derives the whole row from the document number, so runs are repeatable. Document 1000 gets 10 +
// 23 * 1.19 = 37.37 as gross, day 270 after the first and debit account 10000.
void bindRow(sqlite3_stmt* st, std::int64_t buchNr, std::int64_t doc) {
  const double brutto = 10.0 + (doc % 977) * 1.19;
  const std::string text = "Buchung Nummer " + std::to_string(doc);
  sqlite3_bind_int64(st, 1, buchNr);
  sqlite3_bind_double(st, 2, static_cast<double>(doc));
  sqlite3_bind_int64(st, 3, kFirstDay + doc % 365);
  // SQLITE_TRANSIENT makes SQLite copy the text, which is gone when this function returns and thus
  // before the caller steps the statement.
  sqlite3_bind_text(st, 4, text.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 5, 10000 + doc % 50);
  sqlite3_bind_int64(st, 6, 8400);
  sqlite3_bind_int64(st, 7, 1);
  sqlite3_bind_double(st, 8, brutto);
  sqlite3_bind_double(st, 9, brutto / 1.19);
  sqlite3_bind_int64(st, 10, 1776);
  sqlite3_bind_double(st, 11, brutto - brutto / 1.19);
}

// Writes rows whose BuchNr and document number are equal, counting up from firstBuchNr. One
// transaction around them all avoids a commit for each row.
void fill(Plain& db, const char* table, std::int64_t firstBuchNr, int rows) {
  db.exec("BEGIN");
  sqlite3_stmt* st = db.prepare(insertInto(table));
  for (int i = 0; i < rows; ++i) {
    bindRow(st, firstBuchNr + i, firstBuchNr + i);
    sqlite3_step(st);
    // A statement has to be reset before it can be bound and run again.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  db.exec("COMMIT");
}

// One year directory for the whole run: accounts, rates, a journal of a million rows.
struct Year {
  // The process id and the row count in the name keep parallel runs, and years of different sizes
  // in one run, apart.
  explicit Year(int journalRows) {
    dir = (std::filesystem::temp_directory_path() /
           ("bex_posting_bench_" + std::to_string(::getpid()) + "_" + std::to_string(journalRows)))
              .string();
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    db::TableDef konten;
    konten.name = "KONTEN";
    konten.fields = {{"Kontonummer", db::FieldType::Integer, 0, true, ""},
                     {"Kontobezeichnung", db::FieldType::Text, 60, false, ""},
                     {"Steuersatz", db::FieldType::Integer, 0, false, ""}};
    konten.indexes = {{"", {"Kontonummer"}, true, true}};
    db::createTable(dir, konten);
    db::TableDef mwst;
    mwst.name = "MWST";
    mwst.fields = {{"MwSt_Satz", db::FieldType::Integer, 0, true, ""}, {"Name", db::FieldType::Text, 40, false, ""},
                   {"MwSt", db::FieldType::Float, 0, true, ""},       {"UST-Pos", db::FieldType::Integer, 0, false, ""},
                   {"Steuerkonto", db::FieldType::Integer, 0, false, ""}, {"CB_Index", db::FieldType::Integer, 0, false, ""}};
    mwst.indexes = {{"", {"MwSt_Satz"}, true, true}};
    db::createTable(dir, mwst);
    for (const char* t : {kJournalTable, kBatchTable}) db::createTable(dir, postingTableDef(t));
    // The plain baselines need the file itself, so it is searched for by its extension once the
    // engine has created the tables.
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".sqlite") file = e.path().string();
    Plain p(file);
    p.exec("INSERT INTO KONTEN VALUES (1200, 'Bank', 0), (8400, 'Erlöse 19 % USt', 1)");
    // Accounts 10000 to 10049, the range that doc % 50 produces in bindRow.
    for (int i = 0; i < 50; ++i) p.exec("INSERT INTO KONTEN VALUES (" + std::to_string(10000 + i) + ", 'Kunde', 0)");
    p.exec("INSERT INTO MWST VALUES (0, 'keine', 0, 0, 0, 0), (1, '19 % USt', 19, 50, 1776, 1)");
    fill(p, "BUCHUNG", 1, journalRows);
    // The year as a program finds it: the bulk load written into the file, not
    // left in the log for the first timed commit to copy.
    p.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  ~Year() { std::filesystem::remove_all(dir); }
  std::string dir;
  std::string file;
};

// Builds a year on first request and keeps it until the process ends, since filling it is costly.
// Benchmarks of the same size therefore share one journal, and rows stored by one are still there
// for the next.
Year& year(int journalRows = kJournalRows) {
  static std::map<int, std::unique_ptr<Year>> years;
  auto& y = years[journalRows];
  // The map creates an empty pointer for a new size. If building the year throws, the pointer
  // stays empty and the next call tries again.
  if (!y) y = std::make_unique<Year>(journalRows);
  return *y;
}

// The size variants: the journal of 250,000, 1,000,000 and 2,000,000 rows; the
// .../first ones time one call, for a process's first (run one alone with --benchmark_filter).
void journalSizes(benchmark::internal::Benchmark* b) { b->Arg(250000)->Arg(kJournalRows)->Arg(2000000); }
void firstCall(benchmark::internal::Benchmark* b) { b->Arg(250000)->Arg(kJournalRows)->Arg(2000000)->Iterations(1); }

// The entry holds texts as a user types them, with a decimal comma and a German date, so
// converting them is part of the measured check.
PostingEntry sale() {
  PostingEntry e;
  e.TSoll = "10007";
  e.THaben = "8400";
  e.Betrag = "119,00";
  e.CB_MwSt = 1;
  e.DateEdit1 = "19.03.1997";
  e.DBLookupCombo4 = "Erlös";
  return e;
}

// What "&Buchen" does below the form: the new row's number, then the check
// and the store in one transaction, as the posting cursor runs them.
void BM_StoreCheckedPosting(benchmark::State& state) {
  // Fetched ahead of the timed loop, so a year that still has to be built does not count.
  Year& y = year();
  db::Query q(y.dir);
  db::Table rates(y.dir, "MWST");
  rates.open();
  const PostingEntry entry = sale();
  for (auto _ : state) {
    TPostingRow row;
    row.BuchNr = NextBuchNr(q, kJournalTable);
    db::Transaction transaction(y.dir);
    PostingCheck(CheckLookups{q, rates}, entry, row);
    insertPosting(y.dir, kJournalTable, row);
    // Committed in each iteration, so the time includes the commit and the next number look-up
    // sees the row.
    transaction.commit();
  }
}
BENCHMARK(BM_StoreCheckedPosting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreCheckedPosting)->Name("BM_StoreCheckedPosting/first")->Iterations(1)->Unit(benchmark::kMicrosecond);

// The insert alone: the number is looked up once and then counted up in memory, and no check runs.
void BM_StorePosting(benchmark::State& state) {
  Year& y = year();
  db::Query q(y.dir);
  TPostingRow row;
  row.Buchungsnummer = 1;
  row.Soll = 10000;
  row.Haben = 8400;
  row.Brutto = 119;
  row.Netto = 100;
  row.USTBetrag = 19;
  row.USTHabenKonto = 1776;
  row.BuchNr = NextBuchNr(q, kJournalTable);
  for (auto _ : state) {
    insertPosting(y.dir, kJournalTable, row);
    ++row.BuchNr;
  }
}
BENCHMARK(BM_StorePosting)->Unit(benchmark::kMicrosecond);

void BM_PlainInsert(benchmark::State& state) {
  Year& y = year();
  Plain p(y.file);
  // Takes the triggers away before the insert is prepared. Being declared after p, it is destroyed
  // first and puts them back while the connection is still open.
  const WithoutCountTriggers plain(p, {"BUCHUNG"});
  // Read from the table rather than taken from the fill size, as other benchmarks may have added
  // rows to the shared journal.
  std::int64_t nr = p.scalar("SELECT MAX(BuchNr) FROM BUCHUNG") + 1;
  sqlite3_stmt* st = p.prepare(insertInto("BUCHUNG"));
  for (auto _ : state) {
    bindRow(st, nr, nr);
    // There is no BEGIN, so each insert is a transaction of its own and its commit is timed.
    sqlite3_step(st);
    sqlite3_reset(st);
    ++nr;
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainInsert)->Name("BM_PlainInsert/first")->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_NextBuchNr(benchmark::State& state) {
  db::Query q(year().dir);
  // DoNotOptimize keeps the compiler from dropping a result that nothing else uses.
  for (auto _ : state) benchmark::DoNotOptimize(NextBuchNr(q, kJournalTable));
}
BENCHMARK(BM_NextBuchNr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextBuchNr)->Name("BM_NextBuchNr/first")->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_NextDocumentNumber(benchmark::State& state) {
  db::Query q(year().dir);
  for (auto _ : state) benchmark::DoNotOptimize(NextDocumentNumber(q));
}
BENCHMARK(BM_NextDocumentNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextDocumentNumber)->Name("BM_NextDocumentNumber/first")->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_PlainMax(benchmark::State& state) {
  Plain p(year().file);
  sqlite3_stmt* st = p.prepare("SELECT MAX(Buchungsnummer) FROM BUCHUNG");
  for (auto _ : state) {
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    // The reset makes the next step run the query anew instead of going on after its single row.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_PlainMax)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMax)->Name("BM_PlainMax/first")->Iterations(1)->Unit(benchmark::kMicrosecond);

// The next document number needs the maxima of the batch and of the journal:
// the same statement with plain sqlite3 calls.
void BM_PlainTwoMax(benchmark::State& state) {
  Plain p(year().file);
  sqlite3_stmt* st =
      p.prepare("SELECT (SELECT MAX(Buchungsnummer) FROM STAPEL), (SELECT MAX(Buchungsnummer) FROM BUCHUNG)");
  for (auto _ : state) {
    sqlite3_step(st);
    // Adding the two columns makes sure both maxima are really fetched.
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_PlainTwoMax)->Unit(benchmark::kMicrosecond);

// The dialog form's list: the listed fields of the journal in document order.
void openList(db::Table& list) {
  // The listed fields are the first kListedFieldCount of kPostingFields, so that array's order
  // decides what the list shows. Static, so the copy is made once and hardly weighs in the
  // timings.
  static const std::vector<std::string> listed(kPostingFields.begin(), kPostingFields.begin() + kListedFieldCount);
  list.setFieldNames(listed);
  list.setIndexFieldNames("Buchungsnummer");
  list.open();
}

// What opening the dialog form's list does: the journal in document order,
// standing on its last row, the rows of one screen read for painting.
void BM_JournalListLastScreen(benchmark::State& state) {
  // range(0) is the journal size given by Arg; a year of that size is built here, outside the
  // timing, if there is none yet.
  const std::string dir = year(static_cast<int>(state.range(0))).dir;
  for (auto _ : state) {
    // A new table object in each iteration, because opening the list is part of what is measured.
    db::Table list(dir, kJournalTable);
    openList(list);
    list.last();
    // Rows are numbered from 1, so the count is also the number of the last row. The loop below
    // reads 30 rows upwards from it: with 250,000 rows these are 250,000 down to 249,971.
    const int last = list.recordCount();
    for (int r = last; r > last - 30; --r)
      for (int c = 1; c < kListedFieldCount; ++c) benchmark::DoNotOptimize(list.valueAt(r, c));
  }
}
BENCHMARK(BM_JournalListLastScreen)->Apply(journalSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalListLastScreen)->Name("BM_JournalListLastScreen/first")->Apply(firstCall)->Unit(benchmark::kMillisecond);

// What the dialog form's list does after "&Buchen": the row stored at the end
// of the document order, the list standing on it, its screen read.
void BM_JournalListAfterStore(benchmark::State& state) {
  Year& y = year(static_cast<int>(state.range(0)));
  // Opened once and kept open, unlike in the benchmark above: the rows are stored past it by
  // insertPosting, and the list has to find them.
  db::Table list(y.dir, kJournalTable);
  openList(list);
  list.last();
  db::Query q(y.dir);
  TPostingRow row;
  row.Soll = 10000;
  row.Haben = 8400;
  row.Brutto = 119;
  for (auto _ : state) {
    row.BuchNr = NextBuchNr(q, kJournalTable);
    // Using the new BuchNr as document number too places the row behind the filled ones, where
    // both numbers are alike.
    row.Buchungsnummer = row.BuchNr;
    insertPosting(y.dir, kJournalTable, row);
    // Moves the list to the stored row by its key; recNo then gives its position in document
    // order, from which the screen is read.
    list.locate("BuchNr", db::Value{std::int64_t{row.BuchNr}});
    const int at = list.recNo();
    for (int r = at; r > at - 30; --r)
      for (int c = 1; c < kListedFieldCount; ++c) benchmark::DoNotOptimize(list.valueAt(r, c));
  }
}
BENCHMARK(BM_JournalListAfterStore)->Apply(journalSizes)->Unit(benchmark::kMillisecond);

// A list opened on a row found in the middle of the document order (as the
// search window's jump does), its row number and its screen read.
void BM_JournalListFoundInTheMiddle(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string dir = year(rows).dir;
  for (auto _ : state) {
    db::Table list(dir, kJournalTable);
    openList(list);
    // The filled rows have BuchNr 1 to rows, so half the size always names one of them: 125,000
    // for the journal of 250,000.
    list.locate("BuchNr", db::Value{std::int64_t{rows / 2}});
    const int at = list.recNo();
    // 30 rows with the found one as the eleventh, from ten before it to nineteen after it.
    for (int r = at - 10; r < at + 20; ++r)
      for (int c = 1; c < kListedFieldCount; ++c) benchmark::DoNotOptimize(list.valueAt(r, c));
  }
}
BENCHMARK(BM_JournalListFoundInTheMiddle)->Apply(journalSizes)->Unit(benchmark::kMillisecond);

// The plain baseline of the middle: the screen from the row's document number on, no row number.
void BM_PlainListFromARow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string file = year(rows).file;
  for (auto _ : state) {
    Plain p(file);
    sqlite3_stmt* st = p.prepare(
        "SELECT Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, Netto, USTSollKonto, USTHabenKonto, "
        "USTBetrag FROM BUCHUNG WHERE Buchungsnummer >= (SELECT Buchungsnummer FROM BUCHUNG WHERE BuchNr = " +
        std::to_string(rows / 2) + ") ORDER BY Buchungsnummer, BuchNr LIMIT 30");
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < 11; ++c) benchmark::DoNotOptimize(sqlite3_column_double(st, c));
    sqlite3_finalize(st);
  }
}
BENCHMARK(BM_PlainListFromARow)->Apply(journalSizes)->Unit(benchmark::kMillisecond);

void BM_PlainListLastScreen(benchmark::State& state) {
  const std::string file = year(static_cast<int>(state.range(0))).file;
  for (auto _ : state) {
    Plain p(file);
    // Reading in descending order with a limit reaches the last 30 rows without counting the
    // journal. BuchNr settles the order among equal document numbers.
    sqlite3_stmt* st = p.prepare(
        "SELECT Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, Netto, USTSollKonto, USTHabenKonto, "
        "USTBetrag FROM BUCHUNG ORDER BY Buchungsnummer DESC, BuchNr DESC LIMIT 30");
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < 11; ++c) benchmark::DoNotOptimize(sqlite3_column_double(st, c));
    sqlite3_finalize(st);
  }
}
BENCHMARK(BM_PlainListLastScreen)->Apply(journalSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListLastScreen)->Name("BM_PlainListLastScreen/first")->Apply(firstCall)->Unit(benchmark::kMillisecond);

// The search window over a year's journal: the rows of one debit account
// (20,000 of the million) and a text pattern, the first screen read.
void searchJournal(benchmark::State& state, SearchField field, const char* text) {
  // One query object for all iterations; it is closed at the end of each, so every search opens
  // afresh.
  db::Query q(year().dir);
  for (auto _ : state) {
    RunPostingSearch(q, "Buchung", field, text);
    // Cut to the number of hits, so that a search with fewer than 30 does not read past its last
    // row.
    const int n = std::min(q.recordCount(), 30);
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c < kListedFieldCount; ++c) benchmark::DoNotOptimize(q.valueAt(r, c));
    q.close();
  }
}
void BM_SearchDebit(benchmark::State& state) { searchJournal(state, SearchField::Soll, "10007"); }
BENCHMARK(BM_SearchDebit)->Unit(benchmark::kMillisecond);
void BM_SearchTextPattern(benchmark::State& state) {
  // Among the filled rows this matches number 99999 and the ten from 999990 to 999999, so 11 hits,
  // less than a screen.
  searchJournal(state, SearchField::Buchungstext, "Buchung Nummer 99999%");
}
BENCHMARK(BM_SearchTextPattern)->Unit(benchmark::kMillisecond);

void plainSearch(benchmark::State& state, const char* sql, bool isText, const char* value) {
  for (auto _ : state) {
    Plain p(year().file);
    // SQLite's LIKE ignores the case of ASCII letters unless told otherwise, and the setting holds
    // for one connection, so it is made after each opening.
    p.exec("PRAGMA case_sensitive_like = ON");
    sqlite3_stmt* st = p.prepare(sql);
    // SQLITE_STATIC spares the copy; value has to stay valid until the statement is finalized,
    // which the callers' literals do.
    if (isText) sqlite3_bind_text(st, 1, value, -1, SQLITE_STATIC);
    else sqlite3_bind_int64(st, 1, std::atoll(value));
    int rows = 0;
    // Steps through all hits but reads the columns of the first 30, so the full result is produced
    // while the reading stays at one screen.
    while (sqlite3_step(st) == SQLITE_ROW)
      if (++rows <= 30)
        for (int c = 0; c < 14; ++c) benchmark::DoNotOptimize(sqlite3_column_double(st, c));
    benchmark::DoNotOptimize(rows);
    sqlite3_finalize(st);
  }
}
void BM_PlainSearchDebit(benchmark::State& state) {
  plainSearch(state, "SELECT * FROM BUCHUNG WHERE Soll = ?", false, "10007");
}
BENCHMARK(BM_PlainSearchDebit)->Unit(benchmark::kMillisecond);
void BM_PlainSearchTextPattern(benchmark::State& state) {
  plainSearch(state, "SELECT * FROM BUCHUNG WHERE Buchungstext LIKE ?", true, "Buchung Nummer 99999%");
}
BENCHMARK(BM_PlainSearchTextPattern)->Unit(benchmark::kMillisecond);

// Puts the same 10,000 rows into the batch before each iteration. The old ones are deleted first,
// as the new rows start at BuchNr 1 again, and the timer is stopped for the filling.
void fillBatch(benchmark::State& state) {
  state.PauseTiming();
  Plain p(year().file);
  p.exec("DELETE FROM STAPEL");
  fill(p, "STAPEL", 1, kBatchRows);
  state.ResumeTiming();
}

void BM_BookOutBatch(benchmark::State& state) {
  for (auto _ : state) {
    fillBatch(state);
    // The returned count is compared so that an incomplete transfer is reported as an error and
    // not as a fast time.
    if (TransferWholeBatch(year().dir) != kBatchRows) state.SkipWithError("not every row moved");
  }
  // Lets the report show rows per second: 3 iterations of 10,000 rows make 30,000 items.
  state.SetItemsProcessed(state.iterations() * kBatchRows);
}
BENCHMARK(BM_BookOutBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same work per row: the first batch row, the journal's next number, insert, delete, commit.
void BM_PlainBookOutBatch(benchmark::State& state) {
  Plain owner(year().file);
  // Held by a connection of its own around the whole loop, so the triggers are away during the
  // fills as well and come back once, at the end.
  const WithoutCountTriggers plain(owner, {"BUCHUNG", "STAPEL"});
  for (auto _ : state) {
    fillBatch(state);
    Plain p(year().file);
    // Finds the lowest remaining row. Each pass deletes the row it found, so running this again
    // yields the next one, and the loop ends when the batch is empty.
    sqlite3_stmt* first = p.prepare("SELECT BuchNr FROM STAPEL ORDER BY Buchungsnummer, BuchNr LIMIT 1");
    sqlite3_stmt* max = p.prepare("SELECT MAX(BuchNr) FROM BUCHUNG");
    sqlite3_stmt* copy = p.prepare(
        "INSERT INTO BUCHUNG (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, Netto, "
        "USTSollKonto, USTHabenKonto, USTBetrag) SELECT ?, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, "
        "Brutto, Netto, USTSollKonto, USTHabenKonto, USTBetrag FROM STAPEL WHERE BuchNr = ?");
    sqlite3_stmt* remove = p.prepare("DELETE FROM STAPEL WHERE BuchNr = ?");
    while (sqlite3_step(first) == SQLITE_ROW) {
      const std::int64_t buchNr = sqlite3_column_int64(first, 0);
      // Ends the read before the transaction starts; the number is already copied out.
      sqlite3_reset(first);
      p.exec("BEGIN");
      sqlite3_step(max);
      // Read again for each row inside its transaction, so it includes the row moved just before.
      const std::int64_t next = sqlite3_column_int64(max, 0) + 1;
      sqlite3_reset(max);
      // Parameter 1 is the row's new number in the journal, parameter 2 its old one in the batch.
      // The document number is copied unchanged.
      sqlite3_bind_int64(copy, 1, next);
      sqlite3_bind_int64(copy, 2, buchNr);
      sqlite3_step(copy);
      sqlite3_reset(copy);
      sqlite3_bind_int64(remove, 1, buchNr);
      sqlite3_step(remove);
      sqlite3_reset(remove);
      // One commit per moved row, so a batch costs 10,000 of them.
      p.exec("COMMIT");
    }
    // Finalized before p closes at the end of the iteration, as the connection could not be closed
    // otherwise.
    for (sqlite3_stmt* st : {first, max, copy, remove}) sqlite3_finalize(st);
  }
  state.SetItemsProcessed(state.iterations() * kBatchRows);
}
BENCHMARK(BM_PlainBookOutBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
