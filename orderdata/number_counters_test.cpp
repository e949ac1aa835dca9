/*
 * Checks the counters against real files in a temporary directory, with a fresh NumberCounters for
 * each case. The helpers write and read the raw 8-byte records, so the tests see what another
 * workstation would find in the file and not only what memory holds. Most checks pair the number
 * returned with the counter stored afterwards.
 */
#include "orderdata/number_counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

// The counter functions only ask whether the mode is 0, so another nonzero value would do as well.
constexpr int kNetwork = 10;

// Fewer than ten values make a short file, whose later counters come from memory.
void writeCounterFile(const TempDir& dir, const std::vector<double>& values) {
  std::vector<Rec> records;
  for (double v : values) records.push_back(Rec(8).f64(0, v));
  test::writeRecords(dir.file("CONTROLL.NUM"), records);
}

std::vector<double> storedCounters(const TempDir& dir) {
  const auto bytes = test::readFile(dir.file("CONTROLL.NUM"));
  std::vector<double> values;
  // Reads whole records only; the number of values returned shows whether the file was extended.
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
  // Records 0 and 2 come from the file, record 1 from memory, and the seven the file lacked are
  // written with their starting value 1.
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
  // A reference into c.values, at index 3 for order kind 0; noteGivenNumber moves the counter
  // through it.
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
  EXPECT_EQ(handOutNumber(c, *c.orderCounter(2), 13, dir.path(), kNetwork), "40");
  // Only record 5, the counter of order kind 2, moves from 40 to 41; the other nine are stored
  // unchanged.
  EXPECT_EQ(storedCounters(dir), (std::vector<double>{1, 1, 1, 1, 1, 41, 1, 1, 1, 1}));
}

TEST(MerxNumberCounters, DamagedValuesNeverWinAndNoNumberIsHandedOutFromThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double stored;        // record 0, the customer counter
    const char* number;   // nullptr: refused
  } cases[] = {
      {"NaN", std::nan(""), nullptr},
      {"infinity", inf, nullptr},
      {"minus infinity", -inf, nullptr},
      {"2^53, where adding 1 changes nothing", 9007199254740992.0, nullptr},
      {"1e20", 1e20, nullptr},
      {"sixteen digits are rounded in the text", 9007199254740991.0, nullptr},
      {"thirteen digits take an exponent that does not fit the field", 1234567890123.0, nullptr},
      {"a negative value loses to memory", -5, "1"},
      {"twelve digits fit", 123456789012.0, "123456789012"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Record 1 is damaged in every case, although the number asked for comes from record 0: damage
    // in one counter must not block another. Three records make a file that grew easy to
    // recognise.
    writeCounterFile(dir, {c.stored, inf, 3});
    NumberCounters counters;
    const auto number = handOutNumber(counters, counters.values[kCustomerCounter], 13, dir.path(), kNetwork);
    EXPECT_EQ(number.value_or("(refused)"), c.number ? c.number : "(refused)") << c.name;
    if (!c.number) {
      // A refusal comes before the store, so the file keeps its three records.
      EXPECT_EQ(storedCounters(dir).size(), 3u) << c.name << ": nothing written";
      continue;
    }
    const auto stored = storedCounters(dir);
    ASSERT_EQ(stored.size(), 10u) << c.name;
    // Infinity equals itself, so a plain comparison can prove the write-back; a NaN would fail it
    // even when unchanged.
    EXPECT_EQ(stored[1], inf) << c.name << ": a damaged counter is written back as it was";
    EXPECT_EQ(stored[2], 3) << c.name;
  }
}

TEST(MerxNumberCounters, AGivenNumberTooLargeToCountPastLeavesTheCounter) {
  TempDir dir;
  NumberCounters c;
  // 1e20 is finite and above the counter, so only the counting limit refuses it.
  EXPECT_FALSE(noteGivenNumber(c, c.values[kArticleCounter], 1e20, dir.path(), kNetwork));
  EXPECT_EQ(c.values[kArticleCounter], 1);
  EXPECT_TRUE(noteGivenNumber(c, c.values[kArticleCounter], 70, dir.path(), kNetwork));
  EXPECT_EQ(c.values[kArticleCounter], 71);
}

TEST(MerxNumberCounters, NoNetworkTouchesNothing) {
  TempDir quiet;
  NumberCounters q;
  // The number comes from memory alone, where the counter starts at 1.
  EXPECT_EQ(handOutNumber(q, q.values[0], 13, quiet.path(), 0), "1");
  EXPECT_FALSE(std::filesystem::exists(quiet.file("CONTROLL.NUM")));
}

}  // namespace
}  // namespace bex::merx
