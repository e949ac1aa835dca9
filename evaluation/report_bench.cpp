// A journal print over a year of postings beside a plain sqlite3 loop reading
// the same rows and columns: the report engine's own cost shows. Release build.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/engine.h"
#include "app/context.h"
#include "evaluation/report_data_layer.h"
#include "masterdata/templates.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/ui/message_service.h"

namespace {
namespace fs = std::filesystem;
using namespace bex;

constexpr int kPostings = 1000000;
constexpr std::int32_t kFirstDay = 729025;  // 1 January 1997

// Builds the year directory and its BUCHUNG table that both benchmarks read, then points the
// current context at them. The process id in the root's name keeps two runs at the same time
// apart.
struct Fixture {
  std::string programDir;
  std::string year;
  Fixture() {
    const fs::path root = fs::temp_directory_path() / ("bex_report_bench_" + std::to_string(::getpid()));
    // Process ids come round again, so a directory left by an earlier run is cleared before the
    // table is created.
    fs::remove_all(root);
    programDir = (root / "prog").string();
    year = (root / "prog" / "MAN1" / "1997").string();
    fs::create_directories(year);
    masterdata::installTemplates(programDir, BEX_TEST_DATA_DIR);
    db::createTableLike(programDir, "BUCHUNG", year, "BUCHUNG");
    sqlite3* db = nullptr;
    sqlite3_open((year + "/bex-vodi.sqlite").c_str(), &db);
    bex::db::registerGermanOrder(db);
    // One transaction holds the whole load. Without it SQLite would commit after each of the
    // million inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO BUCHUNG (BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, MwSt, Brutto, "
                       "Netto, USTSollKonto, USTHabenKonto, USTBetrag, Splittnummer) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)",
                       -1, &st, nullptr);
    for (int i = 0; i < kPostings; ++i) {
      const double netto = 10.0 + (i % 977);
      // The net amount is a whole number, so net times 19 is a whole number of cents and the cast
      // drops nothing: 10.00 gives 190, a tax of 1.90 and a gross amount of 11.90.
      const double ust = static_cast<double>(static_cast<long long>(netto * 19.0)) / 100.0;
      const std::string text = "Buchung Nummer " + std::to_string(i + 1);
      sqlite3_bind_int(st, 1, i + 1);
      sqlite3_bind_double(st, 2, i + 1);
      // Spreads the postings evenly in ascending order over the 365 days of the year: posting 0
      // falls on day 0, posting 500000 on day 182 and the last one on day 364.
      sqlite3_bind_int(st, 3, kFirstDay + static_cast<int>((static_cast<long long>(i) * 365) / kPostings));
      // SQLITE_TRANSIENT makes SQLite take its own copy, because text is destroyed at the end of
      // this pass.
      sqlite3_bind_text(st, 4, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 5, 1000 + i % 50);
      sqlite3_bind_int(st, 6, 8400 + i % 7);
      sqlite3_bind_int(st, 7, 1);
      sqlite3_bind_double(st, 8, netto + ust);
      sqlite3_bind_double(st, 9, netto);
      sqlite3_bind_int(st, 10, 0);
      sqlite3_bind_int(st, 11, 1776);
      sqlite3_bind_double(st, 12, ust);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The print reads its client row through ProgramDir and ClientNo of this context, so it must
    // be filled before the first report runs.
    app::TCurrentContext& c = app::CurrentContext();
    c.ProgramDir = programDir;
    c.DataDir = year;
    c.ClientNo = 1;
  }
};

// The static is built on the first call. Both benchmarks call this before their timed loop, so the
// load of the table is not measured, and the second one finds it ready.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Drops each page and counts it. The counter belongs to the host, which must outlive the sink.
class CountingSink : public report::PageSink {
 public:
  explicit CountingSink(long long& pages) : m_pages(pages) {}
  void addPage(report::Page) override { ++m_pages; }

 private:
  long long& m_pages;
};

// Answers the engine with fixed values. None of its methods waits for a user or draws anything, so
// no dialog or device time gets into the measurement.
class CountingHost : public report::Host {
 public:
  int optionsDialog(report::WindowHandle, const std::string&, report::JobInfo&) override { return 0; }
  int printerSetup(report::WindowHandle, report::ProjectKind, report::PrinterSettings&) override { return 1; }
  std::unique_ptr<report::PageSink> openOutput(const report::JobInfo&) override {
    return std::make_unique<CountingSink>(pages);
  }
  bool jobProgress(const std::string&, int) override { return false; }
  bool jobCancelled() override { return false; }
  void jobEnded() override {}
  void showPreview(report::WindowHandle, const std::string&, const std::vector<report::Page>&) override {}
  int design(const report::DesignRequest&) override { return 0; }
  void showMessage(const std::string&) override {}
  char decimalSeparator() override { return ','; }
  // Shared by the sinks that openOutput hands out. The benchmark sets it to zero before each
  // print, so the reported figure is that of one print and not a sum.
  long long pages = 0;
};

// Swallows the messages of the print, error texts included. The pages counter is what shows that a
// print came out.
class NoMessages : public ui::MessageService {
 public:
  void showMessage(const std::string&) override {}
  bool confirm(const std::string&) override { return true; }
  void showStop(const std::string&) override {}
  int execModal(QDialog&) override { return 0; }
  int choose(const std::string&, Icon, const std::vector<std::string>&) override { return 0; }
};

// The lower bound for the print: it reads ten columns of each row and does nothing with them but
// add up. Opening the database stays outside the timed loop, while preparing the statement is part
// of it.
void BM_PlainSqliteStepLoop(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3* db = nullptr;
  sqlite3_open((f.year + "/bex-vodi.sqlite").c_str(), &db);
  bex::db::registerGermanOrder(db);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Buchungsnummer, Datum, Buchungstext, Soll, Haben, Brutto, Netto, USTSollKonto, "
                       "USTHabenKonto, USTBetrag FROM BUCHUNG ORDER BY BuchNr",
                       -1, &st, nullptr);
    long long rows = 0;
    // The sums exist so that the column reads have a use. Together with DoNotOptimize they keep
    // the compiler from dropping the work being measured.
    double sum = 0;
    std::size_t chars = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_double(st, 0) + sqlite3_column_int(st, 1);
      chars += static_cast<std::size_t>(sqlite3_column_bytes(st, 2));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
      sum += sqlite3_column_int(st, 3) + sqlite3_column_int(st, 4) + sqlite3_column_double(st, 5) +
             sqlite3_column_double(st, 6) + sqlite3_column_int(st, 7) + sqlite3_column_int(st, 8) +
             sqlite3_column_double(st, 9);
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    state.counters["rows"] = static_cast<double>(rows);
  }
  sqlite3_close(db);
}

// The query is opened once, outside the timed loop. Each print leaves it at its end, and the next
// one goes back to the first record by itself.
void BM_PrintListReportJournal(benchmark::State& state) {
  Fixture& f = fixture();
  db::Query postings(f.year);
  postings.setSql("SELECT * FROM BUCHUNG");
  postings.open();
  CountingHost host;
  report::Engine engine(host);
  NoMessages messages;
  const std::string project = std::string(BEX_TEST_DATA_DIR) + "/reports/BU_JOUR.LST";
  for (auto _ : state) {
    host.pages = 0;
    evaluation::PrintListReport(evaluation::kModePostings, project, &postings, engine,
                                evaluation::kPrintTargetPrinter, nullptr, messages);
    state.counters["pages"] = static_cast<double>(host.pages);
  }
}

// Three fixed passes each, since one pass already covers the whole table and the library need not
// search for a count.
BENCHMARK(BM_PlainSqliteStepLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintListReportJournal)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
