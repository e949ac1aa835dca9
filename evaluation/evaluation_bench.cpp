// A year of a busy business: 250,000, 1,000,000 and 2,000,000 postings over
// the shipped SKR 03 chart, balanced and VAT-computed by the core beside one
// plain sqlite3 scan of the same BUCHUNG that adds each posting's shares into
// per-account sums (in the order stored). Run a Release build; the
// ratio is what counts. The .../first variants time one run; run one alone
// (--benchmark_filter) for a process's first run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unordered_map>

#include "platform/db/engine.h"
#include "app/progress.h"
#include "evaluation/balances.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/postings.h"
#include "evaluation/vat_return.h"
#include "masterdata/client_setup.h"
#include "masterdata/templates.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {
using namespace bex;

// First day of the spread: fillJournal adds 0 to 364 to it, so the last posting falls on 729389,
// still in the same year.
constexpr std::int32_t kFirstDay = 729025;  // 1 January 1997

// Rounds to whole cents, halves away from zero: 84.0336 becomes 84.03.
double cents(double x) { return std::round(x * 100) / 100; }

// SQLITE_DONE and SQLITE_ROW pass as success because sqlite3_step results go through here as well.
// The message is read from the connection, so db must still be open.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// Sales at 19 % and 7 %, purchases with input tax, tax-free supplies, payments;
// cent amounts spread over the year; fixed seed.
void fillJournal(const std::string& yearDir, int postings) {
  sqlite3* db = nullptr;
  sqlite3_open((yearDir + "/bex-vodi.sqlite").c_str(), &db);
  bex::db::registerGermanOrder(db);
  // One transaction around all inserts; without it SQLite would commit every row by itself and
  // filling would dominate the run.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO BUCHUNG (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto,"
                           " Netto, USTSollKonto, USTHabenKonto, USTBetrag, Splittnummer) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)",
                           -1, &st, nullptr),
        db);
  // Each posting takes two draws, first the amount and then the kind. Swapping them or adding a
  // draw changes the whole journal, and with it the comparability with earlier measurements.
  std::mt19937 random(19970101);
  std::uniform_int_distribution<int> amount(100, 500000);
  std::uniform_int_distribution<int> kind(0, 99);
  for (int i = 1; i <= postings; ++i) {
    // Drawn in whole cents, 1.00 to 5000.00.
    const double gross = amount(random) / 100.0;
    std::int32_t soll = 0, haben = 0, rate = 0, ustSoll = 0, ustHaben = 0;
    double net = gross, tax = 0;
    // k is a percentage, so the bounds below are cumulative: 30 % sales at rate 1, 15 % at rate 2,
    // 15 % and 10 % purchases, 5 % and 5 % supplies without tax, 8 % and 8 % payments, 4 % office
    // supplies.
    const int k = kind(random);
    const char* text = "Zahlung";
    // Sales put their tax account on the credit side, purchases on the debit side; the other one
    // stays 0, which the scan reads as no tax on that side. net keeps its full precision here and
    // is stored unrounded.
    if (k < 30) { soll = 1400, haben = 8400, rate = 1, ustHaben = 1776, net = gross / 1.19, text = "Erlöse 19 %"; }
    else if (k < 45) { soll = 1400, haben = 8300, rate = 2, ustHaben = 1771, net = gross / 1.07, text = "Erlöse 7 %"; }
    else if (k < 60) { soll = 3400, haben = 1600, rate = 3, ustSoll = 1576, net = gross / 1.19, text = "Wareneingang"; }
    else if (k < 70) { soll = 3300, haben = 1600, rate = 4, ustSoll = 1571, net = gross / 1.07, text = "Wareneingang 7 %"; }
    else if (k < 75) { soll = 1400, haben = 8125, text = "Innergem. Lieferung"; }
    else if (k < 80) { soll = 1400, haben = 8100, text = "Steuerfreier Umsatz"; }
    else if (k < 88) { soll = 1200, haben = 1400; }
    else if (k < 96) { soll = 1600, haben = 1200; }
    else { soll = 4930, haben = 1000, text = "Bürobedarf"; }
    // The difference of two rounded amounts, so that rounded net plus tax gives the gross again.
    // Gross 100.00 at 19 % has net 84.0336, hence tax 100.00 - 84.03 = 15.97.
    if (ustSoll || ustHaben) tax = cents(gross) - cents(net);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_double(st, 2, i);
    // Dates rise with i and cover the year evenly; dividing by postings + 1 keeps the offset below
    // 365 even for the last row. The product is formed in 64 bits, since an int would overflow
    // from about 5.9 million postings.
    sqlite3_bind_int(st, 3, kFirstDay + static_cast<int>((static_cast<std::int64_t>(i) * 365) / (postings + 1)));
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because text only
    // ever points to string literals.
    sqlite3_bind_text(st, 4, text, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 5, soll);
    sqlite3_bind_int(st, 6, haben);
    sqlite3_bind_int(st, 7, rate);
    sqlite3_bind_double(st, 8, gross);
    sqlite3_bind_double(st, 9, net);
    sqlite3_bind_int(st, 10, ustSoll);
    sqlite3_bind_int(st, 11, ustHaben);
    sqlite3_bind_double(st, 12, tax);
    check(sqlite3_step(st), db);
    // A stepped statement must be reset before it can be bound again. Reset keeps the old
    // bindings, but all twelve are set anew on each pass.
    sqlite3_reset(st);
  }
  // Finalized before the close, because sqlite3_close refuses with SQLITE_BUSY while a statement
  // is still open.
  sqlite3_finalize(st);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

// One program directory with one year per size, made once per run.
const std::string& yearDir(int postings) {
  static std::map<int, std::string> dirs;
  // Benchmarks of the same size share one directory, and so see what an earlier one wrote there.
  // References handed out stay valid, as a map does not move its entries when others are added.
  if (auto it = dirs.find(postings); it != dirs.end()) return it->second;
  static const auto base = std::filesystem::temp_directory_path() / ("bex_evaluation_bench_" + std::to_string(::getpid()));
  // Registered once, with the first size. base is already constructed by then, so the handler runs
  // before base is destroyed.
  if (dirs.empty())
    std::atexit([] {
      // The error_code overload reports a failed removal instead of throwing, which would
      // terminate the process during exit.
      std::error_code ec;
      std::filesystem::remove_all(base, ec);
    });
  const auto root = base / std::to_string(postings);
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "MAN1" / "1997");
  const char* data = std::getenv("BEX_DATA_DIR");
  const std::string dataDir = data && *data ? data : BEX_TEST_DATA_DIR;
  masterdata::installTemplates(root.string(), dataDir);
  const std::string year = (root / "MAN1" / "1997").string();
  masterdata::createFirstYearTables(root.string(), year, masterdata::ChartChoice::Skr03);
  fillJournal(year, postings);
  // Entered only after everything succeeded, so a year whose setup threw is not taken for a
  // finished one.
  return dirs[postings] = year;
}

// The baseline: a plain scan of the same rows, the shares added per account.
void plainScan(benchmark::State& state, const char* order) {
  const int n = static_cast<int>(state.range(0));
  // Called before the loop, so that creating and filling the year is not timed.
  const std::string dir = yearDir(n);
  const std::string sql = std::string("SELECT BuchNr, Buchungsnummer, Soll, Haben, Brutto, Netto, USTSollKonto, USTHabenKonto,"
                                      " USTBetrag FROM BUCHUNG ORDER BY ") + order;
  // Opening, preparing and closing belong to each timed pass, just as the core's benchmarks open
  // their query and table in every pass.
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/bex-vodi.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bex::db::registerGermanOrder(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::unordered_map<std::int32_t, double> sums;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::int32_t soll = sqlite3_column_int(st, 2), haben = sqlite3_column_int(st, 3);
      const double brutto = sqlite3_column_double(st, 4), netto = sqlite3_column_double(st, 5);
      const std::int32_t ustSoll = sqlite3_column_int(st, 6), ustHaben = sqlite3_column_int(st, 7);
      const double tax = sqlite3_column_double(st, 8);
      // A side with a tax account gets the net and the tax goes to that account; otherwise it gets
      // the gross. A sale of 119.00 with net 100.00 adds 119 to 1400 and takes 100 from 8400 and
      // 19 from 1776, which sums to 0.
      sums[soll] += ustSoll > 0 ? netto : brutto;
      sums[haben] -= ustHaben > 0 ? netto : brutto;
      if (ustSoll > 0) sums[ustSoll] += tax;
      if (ustHaben > 0) sums[ustHaben] -= tax;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sums);
  }
  // Counts postings, not passes, so the reported rate is postings per second and comparable
  // between sizes.
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_PlainSqliteScan(benchmark::State& state) { plainScan(state, "BuchNr"); }

// What the engine's query costs alone: opening the forward-only read and counting it for the gauge.
void BM_QueryOpenOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = yearDir(n);
  for (auto _ : state) {
    db::Query postings;
    // The same call with the same arguments as in the two computations below, so this time is a
    // part of theirs.
    evaluation::openPeriodPostings(postings, dir, std::nullopt, {}, evaluation::PostingColumns::Evaluated);
    benchmark::DoNotOptimize(postings.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// From opening the form's query to the commit.
void BM_ComputeAccountBalances(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = yearDir(n);
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  // Kept across the passes, as are progress and errors; only the query and the table are made anew
  // each time.
  evaluation::EvaluationState evaluation;
  for (auto _ : state) {
    db::Query postings;
    evaluation::openPeriodPostings(postings, dir, std::nullopt, {}, evaluation::PostingColumns::Evaluated);
    // Nothing resets KONTEN between passes: from the second one on, the run finds the balances its
    // predecessor committed. The /first variant exists to time a run by itself.
    db::Table accounts(dir, "KONTEN");
    benchmark::DoNotOptimize(evaluation::ComputeAccountBalances(postings, accounts, progress, errors, evaluation));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Same frame as BM_ComputeAccountBalances, with the boxes collected in evaluation. In a full run
// it works on accounts whose balances that benchmark has already written.
void BM_ComputeVatReturn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = yearDir(n);
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  evaluation::EvaluationState evaluation;
  for (auto _ : state) {
    db::Query postings;
    evaluation::openPeriodPostings(postings, dir, std::nullopt, {}, evaluation::PostingColumns::Evaluated);
    db::Table accounts(dir, "KONTEN");
    benchmark::DoNotOptimize(evaluation::ComputeVatReturn(postings, accounts, progress, errors, evaluation));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// A fixed count of five passes keeps the library from choosing its own, so each size does the same
// work in every run.
void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(250000)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(5);
}
void firstRun(benchmark::internal::Benchmark* b) { b->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1); }
BENCHMARK(BM_PlainSqliteScan)->Apply(sizes);
BENCHMARK(BM_QueryOpenOnly)->Apply(sizes);
BENCHMARK(BM_ComputeAccountBalances)->Apply(sizes);
BENCHMARK(BM_ComputeVatReturn)->Apply(sizes);
BENCHMARK(BM_PlainSqliteScan)->Name("BM_PlainSqliteScan/first")->Apply(firstRun);
BENCHMARK(BM_ComputeAccountBalances)->Name("BM_ComputeAccountBalances/first")->Apply(firstRun);
BENCHMARK(BM_ComputeVatReturn)->Name("BM_ComputeVatReturn/first")->Apply(firstRun);
}  // namespace


namespace {
// A chart of 20,000 debtors and an empty journal: every balance becomes 0. With
// argument 0 they hold 0 already and nothing is written; with 1 each held 1.00
// and is written once, which shows what the table cursor's write-while-walk costs.
void BM_BalancesOnALargeChart(benchmark::State& state) {
  // Built once per process and shared by both arguments; the loop below sets the balances each of
  // them needs.
  static const std::string dir = [] {
    const auto root = std::filesystem::temp_directory_path() / ("bex_evaluation_bench_chart_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "MAN1" / "1997");
    const char* data = std::getenv("BEX_DATA_DIR");
    masterdata::installTemplates(root.string(), data && *data ? data : BEX_TEST_DATA_DIR);
    const std::string year = (root / "MAN1" / "1997").string();
    masterdata::createFirstYearTables(root.string(), year, masterdata::ChartChoice::Skr03);
    sqlite3* db = nullptr;
    sqlite3_open((year + "/bex-vodi.sqlite").c_str(), &db);
    bex::db::registerGermanOrder(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Accounts 100000 to 119999, added to those of the shipped chart.
    for (int i = 0; i < 20000; ++i)
      sqlite3_exec(db,
                   ("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, Ebene3, Anfangsbestand)"
                    " VALUES (" + std::to_string(100000 + i) + ", 'Kunde', 4, 9999, 9999, 9999, 0)").c_str(),
                   nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The path is put together again because a handler for atexit cannot capture the local root.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("bex_evaluation_bench_chart_" + std::to_string(::getpid())), ec);
    });
    return year;
  }();
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  evaluation::EvaluationState evaluation;
  for (auto _ : state) {
    // Setting the starting balances is kept out of the measured time.
    state.PauseTiming();
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/bex-vodi.sqlite").c_str(), &db);
    bex::db::registerGermanOrder(db);
    // Without a WHERE clause this also sets the shipped accounts, so with argument 1 they too have
    // to be brought back to 0.
    sqlite3_exec(db, state.range(0) ? "UPDATE KONTEN SET Anfangsbestand = 1" : "UPDATE KONTEN SET Anfangsbestand = 0",
                 nullptr, nullptr, nullptr);
    // Closed before the timing resumes, so the core does not share the file with this connection.
    sqlite3_close(db);
    state.ResumeTiming();
    db::Query postings;
    evaluation::openPeriodPostings(postings, dir, std::nullopt, {}, evaluation::PostingColumns::Evaluated);
    db::Table accounts(dir, "KONTEN");
    benchmark::DoNotOptimize(evaluation::ComputeAccountBalances(postings, accounts, progress, errors, evaluation));
  }
}
BENCHMARK(BM_BalancesOnALargeChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

// Defines the global main, which is why it stands outside the unnamed namespace.
BENCHMARK_MAIN();
