// The balance list's refresh and the own query's first chunk over a year of
// 1,000,000 postings, each beside its baseline in the same run: the balance run
// the refresh is made of, and a plain sqlite3 read of the same first rows. The
// own query's first chunk over 1,000 postings shows it never reads the whole
// table. Run a Release build; the ratios are what counts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/db/engine.h"
#include "app/progress.h"
#include "evaluation/balances.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/journals.h"
#include "evaluation/postings.h"
#include "masterdata/client_setup.h"
#include "masterdata/templates.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/user_query.h"

namespace {
using namespace bex;

constexpr std::int32_t kFirstDay = 729025;  // 1 January 1997

// Sales with output tax, purchases with input tax, payments; fixed seed.
void fillJournal(const std::string& yearDir, int count) {
  sqlite3* db = nullptr;
  sqlite3_open((yearDir + "/bex-vodi.sqlite").c_str(), &db);
  bex::db::registerGermanOrder(db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO BUCHUNG (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto,"
                     " Netto, USTSollKonto, USTHabenKonto, USTBetrag, Splittnummer) VALUES (?,?,?,'Buchung',?,?,0,?,?,?,?,?,0)",
                     -1, &st, nullptr);
  std::mt19937 random(19970101);
  std::uniform_int_distribution<int> cents(100, 500000);
  for (int i = 1; i <= count; ++i) {
    const double gross = cents(random) / 100.0;
    const int k = i % 3;
    const std::int32_t soll = k == 0 ? 1400 : k == 1 ? 3400 : 1200;
    const std::int32_t haben = k == 0 ? 8400 : k == 1 ? 1600 : 1400;
    const double net = k == 2 ? gross : gross / 1.19;
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_double(st, 2, i);
    sqlite3_bind_int(st, 3, kFirstDay + static_cast<int>((static_cast<std::int64_t>(i) * 365) / (count + 1)));
    sqlite3_bind_int(st, 4, soll);
    sqlite3_bind_int(st, 5, haben);
    sqlite3_bind_double(st, 6, gross);
    sqlite3_bind_double(st, 7, net);
    sqlite3_bind_int(st, 8, k == 1 ? 1576 : 0);
    sqlite3_bind_int(st, 9, k == 0 ? 1776 : 0);
    sqlite3_bind_double(st, 10, gross - net);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// One year of that many postings, made once per run.
const std::string& yearDir(int count) {
  static std::map<int, std::string> dirs;
  auto it = dirs.find(count);
  if (it != dirs.end()) return it->second;
  const auto root = std::filesystem::temp_directory_path() /
                    ("bex_journals_bench_" + std::to_string(::getpid()) + "_" + std::to_string(count));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "MAN1" / "1997");
  const char* data = std::getenv("BEX_DATA_DIR");
  masterdata::installTemplates(root.string(), data && *data ? data : BEX_TEST_DATA_DIR);
  const std::string year = (root / "MAN1" / "1997").string();
  masterdata::createFirstYearTables(root.string(), year, masterdata::ChartChoice::Skr03);
  fillJournal(year, count);
  static const bool cleanup = [] {
    std::atexit([] {
      for (const auto& [n, dir] : dirs) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(dir).parent_path().parent_path(), ec);
      }
    });
    return true;
  }();
  (void)cleanup;
  return dirs.emplace(count, year).first->second;
}

constexpr int kYear = 1000000;

// The baseline: the balance run alone, from opening its query to the commit.
void BM_BalanceRun(benchmark::State& state) {
  const std::string dir = yearDir(kYear);
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  evaluation::EvaluationState evaluation;
  for (auto _ : state) {
    db::Query postings;
    evaluation::openPeriodPostings(postings, dir, std::nullopt, {}, evaluation::PostingColumns::Evaluated);
    db::Table accounts(dir, "KONTEN");
    benchmark::DoNotOptimize(evaluation::ComputeAccountBalances(postings, accounts, progress, errors, evaluation));
  }
  state.SetItemsProcessed(state.iterations() * kYear);
}

// The balance list: the run, then the accounts as the grid shows them.
void BM_RefreshBalanceList(benchmark::State& state) {
  const std::string dir = yearDir(kYear);
  bex::app::SilentProgress progress;
  bex::app::SilentErrorList errors;
  evaluation::EvaluationState evaluation;
  for (auto _ : state) {
    db::Query accounts;
    benchmark::DoNotOptimize(
        evaluation::RefreshBalanceList(accounts, dir, std::nullopt, 0, 2, progress, errors, evaluation));
  }
  state.SetItemsProcessed(state.iterations() * kYear);
}

// The baseline: plain sqlite3 reads the first 1,000 rows of SELECT * FROM BUCHUNG.
void BM_PlainSqliteFirstChunk(benchmark::State& state) {
  const std::string dir = yearDir(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/bex-vodi.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bex::db::registerGermanOrder(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM BUCHUNG", -1, &st, nullptr);
    int rows = 0;
    while (rows < db::UserQuery::kChunk && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_value(st, c));
      ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
  }
}

// The own query's open: connection, guard, the first chunk.
void BM_UserQueryFirstChunk(benchmark::State& state) {
  const std::string dir = yearDir(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    db::UserQuery query;
    query.open(dir, "SELECT * FROM BUCHUNG");
    benchmark::DoNotOptimize(query.rowCount());
  }
}

BENCHMARK(BM_BalanceRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshBalanceList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSqliteFirstChunk)->Arg(1000)->Arg(kYear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserQueryFirstChunk)->Arg(1000)->Arg(kYear)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
