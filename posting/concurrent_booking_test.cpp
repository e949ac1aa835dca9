// Three workstations on one year: each posts into the batch and books it out
// while the others do the same. None is refused, and every posting ends in the
// journal exactly once with its amount.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/test_process.h"
#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/booking_out.h"
#include "posting/posting_store.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
constexpr int kStations = 3;
constexpr int kPostingsEach = 400;
constexpr int kBookOutEvery = 50;

// Cents that tell the two workstations' postings apart in the sum.
double amountOf(int station, int i) { return station * 1000.0 + i + 0.01 * station; }

void postAndBookOut(const std::string& dir, int station) {
  for (int i = 1; i <= kPostingsEach; ++i) {
    TPostingRow row = testing::numbered(1, station * 100000 + i);
    row.Datum = 738000;
    row.Buchungstext = "Platz " + std::to_string(station) + " Nr " + std::to_string(i);
    row.Soll = 1200;
    row.Haben = 8400;
    row.Brutto = amountOf(station, i);
    row.Netto = row.Brutto;
    insertPosting(dir, kBatchTable, row);
    if (i % kBookOutEvery == 0) TransferWholeBatch(dir);
  }
  TransferWholeBatch(dir);
}

TEST(ConcurrentBooking, WorkstationsPostAndBookOutOneYearAtOnce) {
  testing::PostingYear year;
  db::releaseLiveScans();
  const std::string dir = year.dir();
  std::vector<std::unique_ptr<bex::testing::ChildProcess>> stations;
  for (int station = 1; station <= kStations; ++station)
    stations.push_back(std::make_unique<bex::testing::ChildProcess>(
        [&dir, station](const auto&) { postAndBookOut(dir, station); }));
  for (auto& station : stations) EXPECT_EQ(station->wait(), "");

  double expected = 0;
  for (int station = 1; station <= kStations; ++station)
    for (int i = 1; i <= kPostingsEach; ++i) expected += amountOf(station, i);
  db::Query q(dir);
  q.setSql("SELECT COUNT(*), COUNT(DISTINCT Buchungstext), SUM(Brutto) FROM BUCHUNG");
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), kStations * kPostingsEach);
  EXPECT_EQ(q.field(1).asInteger(), kStations * kPostingsEach);
  EXPECT_NEAR(q.field(2).asFloat(), expected, 0.001);
  EXPECT_TRUE(year.rows(kBatchTable).empty());
}
}  // namespace
}  // namespace bex::posting
