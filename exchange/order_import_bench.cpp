// 10,000 generator orders booked through the real order-data library into the
// batch, beside the same rows inserted with plain sqlite3 calls in one
// transaction, so the import's own cost (library, accounts, log, marking,
// numbering) shows against the bare writes. Release build.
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
#include "platform/db/query.h"
#include "platform/db/field.h"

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

// A fresh SKR 03 year and a fresh invoicing folder of kOrders printed orders.
Bench freshBench(int run) {
  // The process id keeps parallel processes apart, and the callers number their runs from 1, 101
  // and 201 so that the three benchmarks use different folders.
  Bench b{fs::temp_directory_path() / ("bex_import_bench_" + std::to_string(::getpid()) + "_" + std::to_string(run))};
  fs::remove_all(b.root);
  fs::create_directories(b.root / "MAN1" / "2026");
  fs::create_directories(b.folder());
  bex::masterdata::installTemplates(b.root.string(), BEX_DATA_DIR);
  bex::masterdata::createFirstYearTables(b.root.string(), b.year(), bex::masterdata::ChartChoice::Skr03);
  bex::merx::fixtures::writeFolder(b.folder(), bex::merx::fixtures::benchFolder(kOrders, 3));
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

void BM_Import_Library(benchmark::State& state) {
  int run = 0;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a new folder and year: the run marks its orders and logs them, so a
    // second run over the same data would have nothing left to book.
    const Bench b = freshBench(++run);
    ImportSettings s;
    s.mode = kInvoicingSales;
    s.fiscalYear = 2026;
    s.dataDir = b.year();
    s.invoicingDir = b.folder();
    const auto classes = classAccounts(b.year(), kInvoicingSales);
    s.classMap[0] = positionOf(classes, 8400);
    s.classMap[1] = positionOf(classes, 8300);
    MerxOrderData merx;
    // DllIni stays in the untimed part of both library benchmarks, so neither result contains it.
    merx.DllIni(b.folder());
    bex::app::SilentProgress progress;
    state.ResumeTiming();
    OrderImport import(merx);
    const auto out = import.run(s, progress);
    benchmark::DoNotOptimize(out.sales);
    state.PauseTiming();
    // The rows are counted while timing is paused and before the folder with the tables is
    // deleted.
    rows = rowsOf(b.year());
    fs::remove_all(b.root);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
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
// statement in one transaction.
void BM_Import_PlainSqlite(benchmark::State& state) {
  int run = 0;
  const int rows = 2 * kOrders;
  for (auto _ : state) {
    state.PauseTiming();
    const Bench b = freshBench(100 + ++run);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the open depends on the database that freshBench set up; a
    // missing file would not be replaced by an empty one.
    sqlite3_open_v2((b.year() + "/bex-vodi.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // MwSt and USTSollKonto are literal NULLs and take no parameter number, so 14 columns need 12
    // binds: parameter 7 is Brutto and 9 is USTHabenKonto.
    sqlite3_prepare_v2(db,
                       "INSERT INTO STAPEL (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, "
                       "Netto, USTSollKonto, USTHabenKonto, USTBetrag, Splittnummer, Offen) "
                       "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, NULL, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
      const std::string text = "Splittbuchung: Verkauf: Rechnr:" + std::to_string(i) + " Kundennr:10000 Aufnr:5000";
      // Integer division gives two neighbouring rows the same order number: rows 0 and 1 get
      // 50000, rows 2 and 3 get 50001.
      const std::string offen = std::to_string(50000 + i / 2);
      sqlite3_bind_int(st, 1, i + 1);
      sqlite3_bind_double(st, 2, i + 1);
      sqlite3_bind_int(st, 3, 739325);
      // SQLITE_TRANSIENT makes SQLite copy the text, since the string ends with this turn of the
      // loop while the binding outlives the reset.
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
      // A stepped statement must be reset before the next turn can bind to it again.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    state.PauseTiming();
    fs::remove_all(b.root);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

// The fixed count of two stops the benchmark library from adding iterations until its minimum time
// is reached; each would build another folder of 10,000 orders outside the timing.
BENCHMARK(BM_Import_Library)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_LibraryCallsOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace

BENCHMARK_MAIN();
