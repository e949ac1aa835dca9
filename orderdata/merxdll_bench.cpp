// P_AUFTRAGLADEN + P_IMPORT_VODI over 10,000 orders of 5 positions through the
// C interface, beside plain pread calls of the same records in the same order
// (the order pair twice, each position pair and its article). Timings are
// looked at, never asserted.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "orderdata/fixtures/invoicing_folder.h"
#include "orderdata/merxdll.h"

namespace {

constexpr int kOrders = 10000;
constexpr int kPositions = 5;

// The folder is written on the first call and the same path comes back on later ones, so both
// benchmarks and the clean-up in main work on one set of files.
const std::string& folder() {
  static const std::string dir = [] {
    // mkdtemp replaces the six X in place, which is why it gets the string's own buffer; pattern
    // then holds the real directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / "merxbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    bex::merx::fixtures::writeFolder(pattern, bex::merx::fixtures::benchFolder(kOrders, kPositions));
    return pattern;
  }();
  return dir;
}

void BM_ImportThroughTheLibrary(benchmark::State& state) {
  // Opening the library's files happens ahead of the timed loop, so the figures cover loading and
  // importing alone.
  if (P_DLL_INI(folder().c_str()) != 1 || P_OPEN_ALL(0) != 1) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::size_t chars = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kOrders; ++i) {
      int32_t customer = 0;
      P_AUFTRAGLADEN(i, &customer);
      const char* text = nullptr;
      if (P_IMPORT_VODI(i, &text) != 1) state.SkipWithError("import refused");
      chars += std::strlen(text);
    }
  }
  benchmark::DoNotOptimize(chars);
  P_CLOSE_ALL();
  state.SetItemsProcessed(state.iterations() * kOrders);
}

int openFile(const char* name) { return ::open((folder() + "/" + name).c_str(), O_RDONLY | O_CLOEXEC); }

// The doubles start at offsets such as 257 and 363 that are not multiples of eight, so the bytes
// are copied out instead of being read through a cast pointer.
double realAt(const std::uint8_t* b) {
  double d;
  std::memcpy(&d, b, sizeof d);
  return d;
}

void BM_PlainPread(benchmark::State& state) {
  const int order = openFile("Auftrag.QMV");
  const int doc = openFile("Auftrag2.QMV");
  const int position = openFile("Position.QMV");
  const int ext = openFile("Positio2.QMV");
  const int article = openFile("ArtikelN.QMV");
  std::uint8_t o[373], d[167], p[36], e[46], a[442];
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kOrders; ++i) {
      for (int twice = 0; twice < 2; ++twice) {
        ::pread(order, o, sizeof o, static_cast<off_t>(i) * 373);
        ::pread(doc, d, sizeof d, static_cast<off_t>(i) * 167);
      }
      // The order record's double at 363 is the first position number, and each position's double
      // at 28 is the next one. A value of -1 or below ends the chain, so an order that starts with
      // -1 skips the loop.
      for (double next = realAt(o + 363); next > -1;) {
        const auto r = static_cast<off_t>(next);
        ::pread(position, p, sizeof p, r * 36);
        ::pread(ext, e, sizeof e, r * 46);
        std::int32_t link;
        std::memcpy(&link, p, 4);
        ::pread(article, a, sizeof a, static_cast<off_t>(link) * 442);
        sum += realAt(p + 4) * realAt(p + 12) * realAt(e + 38) / realAt(a + 257);
        next = realAt(p + 28);
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  for (int fd : {order, doc, position, ext, article}) ::close(fd);
  // Items are orders, not positions, as in the other benchmark, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * kOrders);
}

BENCHMARK(BM_PlainPread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportThroughTheLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder());
  return 0;
}
