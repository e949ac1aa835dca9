// The export of a year's journal beside the same rows read and written with
// plain sqlite3 and stdio calls, so the export's own cost shows. Release build.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/progress.h"
#include "platform/db/engine.h"
#include "exchange/text_export.h"
#include "masterdata/templates.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace {
constexpr int kRows = 100000;

// A journal of kRows postings in the shipped BUCHUNG structure.
const std::string& journalDir() {
  // Filled on the first call and shared afterwards. Both benchmarks call this ahead of their timed
  // loops, so building the journal is not measured.
  static const std::string dir = [] {
    const auto root = std::filesystem::temp_directory_path() / ("bex_export_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "year");
    bex::masterdata::installTemplates(root.string(), BEX_TEST_DATA_DIR);
    bex::db::createTableLike(root.string(), "BUCHUNG", (root / "year").string(), "BUCHUNG");
    const std::string year = (root / "year").string();
    bex::db::Table t(year, "BUCHUNG");
    t.open();
    bex::db::Transaction tx(year);
    for (int i = 0; i < kRows; ++i) {
      // Gross runs from 10.00 to 1171.44 and repeats after 977 rows. Net and tax are split from it
      // at 19 %: 10.00 gives about 8.40 and 1.60.
      const double brutto = 10.0 + (i % 977) * 1.19;
      t.append();
      t.fieldByName("BuchNr").setInteger(i + 1);
      t.fieldByName("Buchungsnummer").setFloat(i + 1);
      // Day 729025 is 01.01.1997. The integer division yields 0 to 364, so the rows spread over
      // that year in rising order.
      t.fieldByName("Datum").setDate(729025 + (i * 365) / kRows);
      t.fieldByName("Buchungstext").setText("Verkauf Müller " + std::to_string(i));
      t.fieldByName("Soll").setInteger(10000 + i % 50);
      t.fieldByName("Haben").setInteger(8400);
      t.fieldByName("MwSt").setInteger(1);
      t.fieldByName("Brutto").setFloat(brutto);
      t.fieldByName("Netto").setFloat(brutto / 1.19);
      t.fieldByName("USTHabenKonto").setInteger(1776);
      t.fieldByName("USTBetrag").setFloat(brutto - brutto / 1.19);
      t.post();
    }
    tx.commit();
    return year;
  }();
  return dir;
}

void BM_Export_Engine(benchmark::State& state) {
  const std::string dir = journalDir();
  bex::app::SilentProgress progress;
  // The empty format means ";" and Windows-1252, so charset conversion is part of this time, while
  // the plain variant writes the text bytes as SQLite returns them.
  for (auto _ : state)
    bex::exchange::exportTable({dir, "BUCHUNG"}, dir + "/engine.txt", {}, progress);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Export_PlainSqlite(benchmark::State& state) {
  const std::string dir = journalDir();
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir + "/bex-vodi.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // SQLite keeps registrations per connection, so this directly opened one needs its own before
  // the query is prepared.
  bex::db::registerGermanOrder(db);
  for (auto _ : state) {
    std::FILE* out = std::fopen((dir + "/plain.txt").c_str(), "wb");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"BUCHUNG\" ORDER BY \"BuchNr\"", -1, &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    std::string line;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      line.clear();
      for (int c = 0; c < columns; ++c) {
        // A NULL column gives a null pointer and adds nothing, but its separator is still written,
        // so later columns keep their place.
        if (const unsigned char* text = sqlite3_column_text(stmt, c)) line += reinterpret_cast<const char*>(text);
        line += ';';
      }
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), out);
    }
    // Finalized in each round, because sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(stmt);
    std::fclose(out);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_Export_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_PlainSqlite)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
