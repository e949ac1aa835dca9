// 10,000 generator orders booked through the real order-data library into the
// batch, beside the same rows inserted with plain sqlite3 calls in one
// transaction, so the import's own cost (library, accounts, log, marking,
// numbering) shows against the bare writes. Then 5,000 and 20,000 orders on
// one collective account, unpaid and paid (sale and payment in one run, as
// till receipts come): paying must stay linear and within twice the unpaid
// run, beside the plain inserts of as many rows. Release build.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "exchange/order_import.h"
#include "app/progress.h"
#include "masterdata/client_setup.h"
#include "masterdata/templates.h"
#include "orderdata/fixtures/invoicing_folder.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace {
// Hides bex::exchange::kOrders, the open mode 2, inside this namespace: the using-directive below
// makes the exchange names visible as if at global scope, so lookup stops here first and finds
// 10,000.
constexpr int kOrders = 10000;
namespace fs = std::filesystem;
using namespace bex::exchange;

struct Bench {
  fs::path root;
  std::string year() const { return (root / "MAN1" / "2026").string(); }
  std::string folder() const { return (root / "faktura").string(); }
};

// A fresh SKR 03 year and a fresh invoicing folder of printed orders, paid on
// the processing day when paid is set.
Bench freshBench(int run, int orders = kOrders, bool paid = false) {
  Bench b{fs::temp_directory_path() / ("bex_import_bench_" + std::to_string(::getpid()) + "_" + std::to_string(run))};
  fs::remove_all(b.root);
  fs::create_directories(b.root / "MAN1" / "2026");
  fs::create_directories(b.folder());
  bex::masterdata::installTemplates(b.root.string(), BEX_TEST_DATA_DIR);
  bex::masterdata::createFirstYearTables(b.root.string(), b.year(), bex::masterdata::ChartChoice::Skr03);
  auto folder = bex::merx::fixtures::benchFolder(orders, 3);
  if (paid)
    for (auto& o : folder.orders) {
      o.status |= bex::merx::fixtures::kClosed;
      o.processingDate = "16.03.2026";
    }
  bex::merx::fixtures::writeFolder(b.folder(), folder);
  return b;
}

// The class map holds positions in the list of classAccounts, not account numbers. An account that
// is not listed gives 0, the first position.
int positionOf(const std::vector<ImportAccount>& list, std::int32_t account) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].number == account) return static_cast<int>(i);
  return 0;
}

int rowsOf(const std::string& dir) {
  bex::db::Query q(dir);
  q.setSql("SELECT COUNT(*) AS n FROM STAPEL");
  q.open();
  return q.fieldByName("n").asInteger();
}

// One import run over a fresh folder; collective books every customer on 1400.
void importRuns(benchmark::State& state, int firstRun, int orders, bool paid, bool collective) {
  int run = firstRun;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Bench b = freshBench(++run, orders, paid);
    ImportSettings s;
    s.mode = kInvoicingSales;
    s.fiscalYear = 2026;
    s.dataDir = b.year();
    s.invoicingDir = b.folder();
    s.useCollective = collective;
    s.collectiveAccount = 1400;
    const auto classes = classAccounts(b.year(), kInvoicingSales);
    s.classMap[0] = positionOf(classes, 8400);
    s.classMap[1] = positionOf(classes, 8300);
    s.paymentMap.fill(positionOf(paymentAccounts(b.year()), 1200));
    MerxOrderData merx;
    merx.DllIni(b.folder());
    bex::app::SilentProgress progress;
    state.ResumeTiming();
    OrderImport import(merx);
    const auto out = import.run(s, progress);
    benchmark::DoNotOptimize(out.sales);
    state.PauseTiming();
    rows = rowsOf(b.year());
    fs::remove_all(b.root);
    if (out.sales != orders || out.payments != (paid ? orders : 0)) {
      state.SkipWithError("orders left unbooked");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["orders"] = orders;
}

void BM_Import_Library(benchmark::State& state) { importRuns(state, 0, kOrders, false, false); }

void BM_Import_CollectiveUnpaid(benchmark::State& state) {
  importRuns(state, 300, static_cast<int>(state.range(0)), false, true);
}

void BM_Import_CollectivePaid(benchmark::State& state) {
  importRuns(state, 400, static_cast<int>(state.range(0)), true, true);
}

// The library calls the run makes per order, without any table work: what
// the library itself costs of the import.
void BM_Import_LibraryCallsOnly(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Bench b = freshBench(200 + ++run);
    MerxOrderData merx;
    merx.DllIni(b.folder());
    state.ResumeTiming();
    merx.DllPathIni(b.folder());
    merx.DllOpenAll(0);
    const std::int32_t n = merx.DllFindOrders();
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t customer = 0;
      // The load hands back the customer's record through its second argument, which
      // DllLoadCustomer needs further down.
      merx.DllLoadOrder(i, customer);
      merx.DllOrderStatus();
      merx.DllOrderStatus2();
      merx.DllGetData("{AUFTRAG.NUMMER}");
      merx.DllGetData("{AUFTRAG.DATUM}");
      merx.DllGetData("{AUFTRAG.BEARDATUM}");
      merx.DllLoadCustomer(customer);
      benchmark::DoNotOptimize(merx.DllImportValues(i));
      merx.DllGetData("{KUNDEN.NUMMER}");
      // Two rounds stand for the two batch rows per order that the baseline writes too. The four
      // reads line up with the texts of one such row: invoice, customer and order number in the
      // posting text, and the order number again for Offen.
      for (int row = 0; row < 2; ++row) {
        merx.DllGetData("{AUFTRAG.RECHNUNGSNUMMER}");
        merx.DllGetData("{KUNDEN.NUMMER}");
        merx.DllGetData("{AUFTRAG.NUMMER}");
        merx.DllGetData("{AUFTRAG.NUMMER}");
      }
    }
    // Marking is a second pass, as in the import, where orders are marked after their rows are
    // committed. Each order is loaded again because the status calls take no record number and the
    // first pass ended on the last order.
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t customer = 0;
      merx.DllLoadOrder(i, customer);
      merx.DllSetOrderStatus2(merx.DllSetBit(merx.DllOrderStatus2(), kSaleBooked));
      merx.DllSetOrderBookNo1(i + 1);
      merx.DllSaveOrder(i);
    }
    merx.DllCloseAll();
    state.PauseTiming();
    fs::remove_all(b.root);
    state.ResumeTiming();
  }
}

// The baseline: the same number of batch rows, inserted with one prepared
// statement in one transaction (two rows per order and kind).
void plainInserts(benchmark::State& state, int firstRun, int rows) {
  int run = firstRun;
  for (auto _ : state) {
    state.PauseTiming();
    const Bench b = freshBench(++run, 1);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open_v2((b.year() + "/bex-vodi.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The batch's text index sorts in German order; without it no insert prepares.
    bex::db::registerGermanCollation(db);
    // A plain table: what the triggers keeping the row count cost counts against the import.
    state.PauseTiming();
    sqlite3_exec(db, "DROP TRIGGER \"_bex_rows_ins_STAPEL\"; DROP TRIGGER \"_bex_rows_del_STAPEL\"", nullptr, nullptr,
                 nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO STAPEL (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, "
                       "Netto, USTSollKonto, USTHabenKonto, USTBetrag, Splittnummer, Offen) "
                       "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, NULL, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
      const std::string text = "Splittbuchung: Verkauf: Rechnr:" + std::to_string(i) + " Kundennr:10000 Aufnr:5000";
      const std::string offen = std::to_string(50000 + i / 2);
      sqlite3_bind_int(st, 1, i + 1);
      sqlite3_bind_double(st, 2, i + 1);
      sqlite3_bind_int(st, 3, 739325);
      sqlite3_bind_text(st, 4, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 5, 10001 + i % 10);
      sqlite3_bind_int(st, 6, i % 2 ? 8300 : 8400);
      sqlite3_bind_double(st, 7, 11.9);
      sqlite3_bind_double(st, 8, 10.0);
      sqlite3_bind_int(st, 9, i % 2 ? 1771 : 1776);
      sqlite3_bind_double(st, 10, 1.9);
      sqlite3_bind_int(st, 11, i + 1);
      sqlite3_bind_text(st, 12, offen.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    state.PauseTiming();
    const bool inserted = rowsOf(b.year()) == rows;
    fs::remove_all(b.root);
    if (!inserted) {
      state.SkipWithError("rows not inserted");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void BM_Import_PlainSqlite(benchmark::State& state) { plainInserts(state, 100, 2 * kOrders); }

// As many rows as the collective runs write: orders × 2 unpaid, × 4 paid.
void BM_Import_PlainSqliteRows(benchmark::State& state) {
  plainInserts(state, 500, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_Import_Library)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_LibraryCallsOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_CollectiveUnpaid)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_CollectivePaid)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_PlainSqliteRows)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
}  // namespace

BENCHMARK_MAIN();
