// The two statements over a year of 250,000, 1,000,000 and 2,000,000 postings
// on the shipped SKR 03 chart, beside one plain sqlite3 scan of the same
// journal that adds each posting's shares into per-account sums. Run a
// Release build. The .../first variants time one run; run one alone
// (--benchmark_filter) for a process's first run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/db/engine.h"
#include "app/progress.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/statements.h"

namespace {
using namespace bex::evaluation;
namespace t = bex::evaluation::testing;

constexpr std::int32_t kFirstDay = 729025;  // 1 January 1997

// Accepts three codes because it wraps calls of both sorts: open, exec and prepare report
// SQLITE_OK, while sqlite3_step reports SQLITE_DONE for a finished INSERT. The message is read
// from the connection, so the check has to follow its call directly; a later call on db would
// replace it.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

std::string databaseFile(const std::string& dir) { return dir + "/bex-vodi.sqlite"; }

// Sales at 19 % and 7 %, purchases with input tax, tax-free supplies,
// payments; cent amounts spread over the year; a fixed seed.
void generateJournal(const std::string& yearDir, int postings) {
  sqlite3* db = nullptr;
  check(sqlite3_open(databaseFile(yearDir).c_str(), &db), db);
  bex::db::registerGermanOrder(db);
  // One transaction around the whole journal. Without it SQLite would commit each INSERT by
  // itself, and two million commits would dwarf the benchmark.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO \"BUCHUNG\" (\"BuchNr\", \"Buchungsnummer\", \"Datum\", \"Buchungstext\", "
                           "\"Soll\", \"Haben\", \"MwSt\", \"Brutto\", \"Netto\", \"USTSollKonto\", "
                           "\"USTHabenKonto\", \"USTBetrag\", \"Splittnummer\") "
                           "VALUES (?, ?, ?, 'Buchung', ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                           -1, &insert, nullptr),
        db);
  // The engine and both distributions start afresh on each call and are drawn in the same order,
  // amount then kind. With one standard library the smaller journal therefore has the same amounts
  // and kinds as the beginning of the larger one.
  std::mt19937 random(19970101);
  std::uniform_int_distribution<int> cents(100, 500000);
  std::uniform_int_distribution<int> kind(0, 5);
  for (int i = 0; i < postings; ++i) {
    const double net = cents(random) / 100.0;
    int soll = 0, haben = 0, ustSoll = 0, ustHaben = 0;
    double brutto = net, tax = 0;
    switch (kind(random)) {
      // net * 19 is the tax in cents, rounded there and divided back: a net amount of 1.23 gives
      // 23.37, rounded to 23, so 0.23 tax and 1.46 gross.
      case 0: soll = t::kDebitor; haben = t::kErloese19; ustHaben = t::kUmsatzsteuer19; tax = std::round(net * 19) / 100; break;
      case 1: soll = t::kKasse; haben = 8300; ustHaben = t::kUmsatzsteuer7; tax = std::round(net * 7) / 100; break;
      case 2: soll = t::kWareneingang; haben = t::kKreditor; ustSoll = t::kVorsteuer19; tax = std::round(net * 19) / 100; break;
      case 3: soll = t::kDebitor; haben = t::kSteuerfrei; break;
      case 4: soll = 1200; haben = t::kDebitor; break;
      default: soll = t::kKreditor; haben = 1200; break;
    }
    brutto = net + tax;
    sqlite3_bind_int(insert, 1, i + 1);
    sqlite3_bind_double(insert, 2, i + 1);
    // Spreads the postings evenly in ascending date order. The integer division gives offsets 0 to
    // 364: with 250,000 postings the last one has i = 249,999 and falls on day 364, 31 December.
    // The long long keeps the product in range for journals beyond about 5.8 million postings as
    // well.
    sqlite3_bind_int(insert, 3, kFirstDay + static_cast<int>(static_cast<long long>(i) * 365 / postings));
    sqlite3_bind_int(insert, 4, soll);
    sqlite3_bind_int(insert, 5, haben);
    sqlite3_bind_double(insert, 6, brutto);
    sqlite3_bind_double(insert, 7, net);
    sqlite3_bind_int(insert, 8, ustSoll);
    sqlite3_bind_int(insert, 9, ustHaben);
    sqlite3_bind_double(insert, 10, tax);
    check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

// Builds the year of a given size on first use and keeps it until the process ends, so benchmarks
// of one size share one journal and the library's repeated calls of a function don't generate it
// again. The callers fetch it before their timed loop. The balances in KONTEN are shared too: a
// recalculation by one benchmark is what a later one finds there.
t::EvaluationFixture& books(int postings) {
  static std::map<int, std::unique_ptr<t::EvaluationFixture>> fixtures;
  auto& fixture = fixtures[postings];
  if (!fixture) {
    fixture = std::make_unique<t::EvaluationFixture>();
    generateJournal(fixture->yearDir(), postings);
  }
  return *fixture;
}

void BM_PlainSqliteShares(benchmark::State& state) {
  const std::string dir = books(static_cast<int>(state.range(0))).yearDir();
  // Opening the connection and preparing the scan are inside the timed loop, so their cost is part
  // of the baseline.
  for (auto _ : state) {
    sqlite3* db = nullptr;
    check(sqlite3_open(databaseFile(dir).c_str(), &db), db);
    bex::db::registerGermanOrder(db);
    sqlite3_stmt* scan = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT \"Soll\", \"Haben\", \"Brutto\", \"Netto\", \"USTSollKonto\", "
                             "\"USTHabenKonto\", \"USTBetrag\" FROM \"BUCHUNG\"",
                             -1, &scan, nullptr),
          db);
    std::unordered_map<int, double> sums;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      const int ustSoll = sqlite3_column_int(scan, 4);
      const int ustHaben = sqlite3_column_int(scan, 5);
      const double tax = sqlite3_column_double(scan, 6);
      // The side with a tax account takes the net amount, the other side the gross. For 119.00
      // gross, 100.00 net and 19.00 output tax the debtor gets +119, the revenue account -100 and
      // the tax account -19, which add up to zero.
      sums[sqlite3_column_int(scan, 0)] += ustSoll > 0 ? sqlite3_column_double(scan, 3) : sqlite3_column_double(scan, 2);
      sums[sqlite3_column_int(scan, 1)] -= ustHaben > 0 ? sqlite3_column_double(scan, 3) : sqlite3_column_double(scan, 2);
      if (ustSoll > 0) sums[ustSoll] += tax;
      if (ustHaben > 0) sums[ustHaben] -= tax;
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sums);
  }
}
void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(250000)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);
}
// The fixed count of one iteration stops the library from repeating the run to reach a stable
// time, which would hide what a first run costs.
void firstRun(benchmark::internal::Benchmark* b) { b->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1); }
BENCHMARK(BM_PlainSqliteShares)->Apply(sizes);
BENCHMARK(BM_PlainSqliteShares)->Name("BM_PlainSqliteShares/first")->Apply(firstRun);

// One body for both statements, chosen at compile time. Every iteration recomputes the balances
// from the unchanged journal and overwrites those of the iteration before, so the work stays the
// same.
template <bool ProfitAndLoss>
void BM_Recalc(benchmark::State& state) {
  EvaluationState evaluation;
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  t::EvaluationFixture& year = books(static_cast<int>(state.range(0)));
  StatementRun run{year.yearDir(), {year.programDir(), 1}, evaluation, progress, errors, {}};
  for (auto _ : state) {
    const StatementText text = ProfitAndLoss
                                   ? RecalcProfitAndLoss(wholeYearPeriod(1997), {3, {false, true}}, run)
                                   : RecalcBalanceSheet(1997, {3, {false, true}}, run);
    // A text cut short by an error or a cancelled run would look like a fast one, so it is
    // reported as an error of the benchmark.
    if (!text.complete) state.SkipWithError("statement incomplete");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Recalc<true>)->Name("BM_RecalcProfitAndLoss")->Apply(sizes);
BENCHMARK(BM_Recalc<false>)->Name("BM_RecalcBalanceSheet")->Apply(sizes);
BENCHMARK(BM_Recalc<true>)->Name("BM_RecalcProfitAndLoss/first")->Apply(firstRun);
BENCHMARK(BM_Recalc<false>)->Name("BM_RecalcBalanceSheet/first")->Apply(firstRun);

// The text alone, from the balances the last run left: the walk's share.
void BM_BuildBalanceSheetText(benchmark::State& state) {
  EvaluationState evaluation;
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  t::EvaluationFixture& year = books(1000000);
  StatementRun run{year.yearDir(), {year.programDir(), 1}, evaluation, progress, errors, {}};
  // Runs once outside the timing. The build reads the balances in KONTEN and the caption in
  // evaluation, and both have to come from a complete run first.
  RecalcBalanceSheet(1997, {3, {false, true}}, run);
  for (auto _ : state) benchmark::DoNotOptimize(BuildBalanceSheetText({3, {false, true}}, run));
}
BENCHMARK(BM_BuildBalanceSheetText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
