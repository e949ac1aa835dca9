// A 100-page journal into a PDF file: layout and painting with QPdfWriter.
// Run a Release build with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>

#include <filesystem>

#include "platform/report/layouter.h"
#include "platform/report/project_text.h"
#include "platform/report/qt/outputs.h"
#include "platform/report/report_error.h"

namespace {
using namespace bex::report;

// The project is loaded before the timed loop, so parsing does not count. Each pass writes the
// same path again, with the process id in the name to keep parallel runs apart.
void BM_PdfOfA100PageJournal(benchmark::State& state) {
  const Project project = loadProjectFile(std::string(BEX_TEST_DATA_DIR) + "/reports/BU_JOUR.LST");
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bex_pdf_bench_" + std::to_string(::getpid()) + ".pdf")).string();
  for (auto _ : state) {
    auto out = openPdfOutput(path, project.pageWidth, project.pageHeight, 0, 0);
    Layouter layouter(project, *out, ',');
    Definitions vars;
    vars.define("FIRMA_Firma1", "Muster GmbH");
    vars.define("ZEITRAUM", "Gesamtjahr 1997");
    layouter.printPage(vars);
    Definitions fields;
    // The number of rows is not fixed: the loop normally ends at the break below, when page 100 is
    // full.
    for (int i = 0; layouter.pageCount() <= 100; ++i) {
      fields.define("BUCHUNG_Buchungsnummer", std::to_string(i + 1));
      fields.define("BUCHUNG_Datum", "19.03.1997");
      fields.define("BUCHUNG_Buchungstext", "Buchung Nummer " + std::to_string(i + 1));
      fields.define("BUCHUNG_Soll", "1200");
      fields.define("BUCHUNG_Haben", "8400");
      fields.define("BUCHUNG_Brutto", "119,00");
      fields.define("BUCHUNG_Netto", "100,00");
      fields.define("BUCHUNG_USTBetrag", "19,00");
      // A row that meets a full page is printed again after the next page has begun. On page 100
      // it is dropped instead, so that no page 101 starts.
      if (layouter.printRow(vars, fields) == kPageFull) {
        if (layouter.pageCount() == 100) break;
        layouter.printPage(vars);
        layouter.printRow(vars, fields);
      }
    }
    layouter.finish(vars);
    out->finish();
    state.counters["pages"] = layouter.pageCount();
    // Read after finish, which completes the file; the counters keep the values of the last pass.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_PdfOfA100PageJournal)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object for fonts, so it is created before a benchmark paints text.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
