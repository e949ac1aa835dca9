/*
 * Checks merging, handing out and storing of running numbers against real files in temporary
 * folders. writeCounterFile sets the stored state, a NumberCounters object stands for one
 * workstation's memory, and storedCounters reads back what the calls left in the file. The network
 * mode is nonzero except in the last check, where 0 has to leave the folder without a file.
 */
#include "orderdata/number_counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

constexpr int kNetwork = 10;

// The number of values sets the file length: three values give 24 bytes, a file that ends before
// counter 3.
void writeCounterFile(const TempDir& dir, const std::vector<double>& values) {
  std::vector<Rec> records;
  for (double v : values) records.push_back(Rec(8).f64(0, v));
  test::writeRecords(dir.file("CONTROLL.NUM"), records);
}

std::vector<double> storedCounters(const TempDir& dir) {
  const auto bytes = test::readFile(dir.file("CONTROLL.NUM"));
  std::vector<double> values;
  // The bound leaves out a trailing part of fewer than 8 bytes.
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) values.push_back(test::f64At(bytes, at));
  return values;
}

TEST(MerxNumberCounters, AShortFileMergesWhatItHoldsAndIsWrittenInFull) {
  TempDir dir;
  writeCounterFile(dir, {5, 1, 7});
  NumberCounters c;
  c.values[1] = 3;
  ReadCounters(c, dir.path(), kNetwork);
  EXPECT_EQ(c.values[0], 5);
  EXPECT_EQ(c.values[1], 3) << "memory keeps the larger value";
  EXPECT_EQ(c.values[2], 7);
  ASSERT_TRUE(WriteCounters(c, dir.path(), kNetwork));
  // The merge takes max(5, 1), max(1, 3) and max(7, 1); the seven counters the file lacked are
  // stored with their starting value 1.
  EXPECT_EQ(storedCounters(dir), (std::vector<double>{5, 3, 7, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(MerxNumberCounters, HandsOutTheLargerOfStoredAndMemory) {
  const struct {
    const char* name;
    double stored;
    double memory;
    const char* number;
  } cases[] = {{"stored is larger", 120, 17, "120"}, {"memory is larger", 17, 120, "120"}};
  for (const auto& c : cases) {
    // A new folder for each case keeps the file of the case before from being merged in.
    TempDir dir;
    writeCounterFile(dir, {c.stored, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    NumberCounters counters;
    counters.values[kCustomerCounter] = c.memory;
    EXPECT_EQ(handOutNumber(counters, counters.values[kCustomerCounter], 13, dir.path(), kNetwork), c.number) << c.name;
    EXPECT_EQ(counters.values[kCustomerCounter], 121) << c.name;
    EXPECT_EQ(storedCounters(dir).at(0), 121) << c.name;
  }
}

TEST(MerxNumberCounters, AGivenNumberMovesTheCounterOnlyFromItsValueOn) {
  TempDir dir;
  NumberCounters c;
  // Refers to values[3], which is why the stored result is looked up in record 3 below.
  double& order = *c.orderCounter(0);
  order = 17;
  EXPECT_FALSE(noteGivenNumber(c, order, 12, dir.path(), kNetwork));
  EXPECT_FALSE(std::filesystem::exists(dir.file("CONTROLL.NUM"))) << "nothing is written for a smaller number";
  EXPECT_TRUE(noteGivenNumber(c, order, 500, dir.path(), kNetwork));
  EXPECT_EQ(storedCounters(dir).at(3), 501);
}

TEST(MerxNumberCounters, OrderKindsUseTheirOwnCounter) {
  NumberCounters c;
  EXPECT_EQ(c.orderCounter(0), &c.values[3]);
  EXPECT_EQ(c.orderCounter(2), &c.values[5]);
  EXPECT_EQ(c.orderCounter(3), &c.orderKind3);
  EXPECT_EQ(c.orderCounter(4), nullptr);
  TempDir dir;
  *c.orderCounter(2) = 40;
  // The number is the value before the step, so 40 is handed out while 41 goes into record 5.
  EXPECT_EQ(handOutNumber(c, *c.orderCounter(2), 13, dir.path(), kNetwork), "40");
  EXPECT_EQ(storedCounters(dir), (std::vector<double>{1, 1, 1, 1, 1, 41, 1, 1, 1, 1}));
}

TEST(MerxNumberCounters, DamagedValuesNeverWinAndNoNetworkTouchesNothing) {
  TempDir dir;
  // A NaN fails every > comparison and -5 is below the starting 1, so both lose against memory,
  // while 1e300 is larger and wins.
  writeCounterFile(dir, {std::nan(""), -5, 1e300});
  NumberCounters c;
  ReadCounters(c, dir.path(), kNetwork);
  EXPECT_EQ(c.values[0], 1);
  EXPECT_EQ(c.values[1], 1);
  EXPECT_EQ(handOutNumber(c, c.values[2], 13, dir.path(), kNetwork), "1.0E+300") << "cut to the field";

  TempDir quiet;
  NumberCounters q;
  EXPECT_EQ(handOutNumber(q, q.values[0], 13, quiet.path(), 0), "1");
  EXPECT_FALSE(std::filesystem::exists(quiet.file("CONTROLL.NUM")));
}

}  // namespace
}  // namespace bex::merx
