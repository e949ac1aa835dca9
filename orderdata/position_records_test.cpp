// Positions through the C interface: real record numbers, the factor, gaps
// and the free-slot search with the claims of other workstations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orderdata/child_process.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
using t::inChildProcess;
using t::Rec;
using t::TempDir;

Rec position(int32_t article, double quantity = 2, double next = -1) {
  return Rec(36).i32(0, article).f64(4, quantity).f64(12, 9.5).f64(20, 0).f64(28, next);
}

// Reserved4 is 7 here and -1 in the free image, so a loaded extension cannot pass for a blank one.
Rec extension(double factor = 1) { return Rec(46).i32(0, -1).i32(4, 7).text(8, 20, "x").f64(38, factor); }

Rec freePosition() { return Rec(36).i32(0, -1).f64(4, 1).f64(12, 0).f64(20, 0).f64(28, -1); }
Rec freeExtension() { return Rec(46).i32(0, -1).i32(4, -1).text(8, 20, "").text(28, 10, "").f64(38, 1); }

// Record i has article link i and quantity i + 1, so its bytes tell which record was loaded. Used
// records 3 and 4 get the factors 0 and -2, which a load must turn into 1.
void writePositions(const TempDir& dir, int records, const std::vector<int>& freeOnes = {}) {
  std::vector<Rec> p, e;
  for (int i = 0; i < records; ++i) {
    const bool isFree = std::find(freeOnes.begin(), freeOnes.end(), i) != freeOnes.end();
    p.push_back(isFree ? freePosition() : position(i, 1.0 + i));
    e.push_back(isFree ? freeExtension() : extension(i == 3 ? 0 : i == 4 ? -2 : 1));
  }
  t::writeRecords(dir.file("Position.QMV"), p);
  t::writeRecords(dir.file("Positio2.QMV"), e);
}

// hit goes in as text on the ninth line, so a case can also give a fraction or a negative number.
std::string lastHitSettings(const std::string& hit) {
  return "Bex-FILEFORMAT\r\n\r\n\r\nLAST\r\n5\r\n0\r\n0\r\n0\r\n" + hit + "\r\n0\r\nEOF\r\n";
}

// Each case loads a number, saves the buffers as record 6 and compares that record on disk. 2.9 is
// cut to 2; -0.5 still lies above -1 and is cut to 0.
TEST(MerxPositionRecords, RealRecordNumbersAndTheFactor) {
  TempDir dir;
  writePositions(dir, 6);
  const auto before = t::readFile(dir.file("Position.QMV"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A blank extension keeps the bytes behind its texts' zero bytes from the
  // load before; its fields are compared one by one.
  const struct {
    const char* name;
    // Record 6 is added by the first case, so the later load of 7 lies exactly at the end of the
    // file.
    double load;
    Rec expected;
    bool blank;
    Rec expectedExt;
  } cases[] = {
      {"2.9 reads record 2", 2.9, position(2, 3), false, extension()},
      {"factor 0 loads as 1", 3, position(3, 4), false, extension(1)},
      {"factor -2 loads as 1", 4, position(4, 5), false, extension(1)},
      {"NaN is blank", nan, freePosition(), true, freeExtension()},
      {"-1 is blank", -1, freePosition(), true, freeExtension()},
      {"-0.5 reads record 0", -0.5, position(0, 1), false, extension()},
      {"the end is blank", 7, freePosition(), true, freeExtension()},
      {"infinity is blank", std::numeric_limits<double>::infinity(), freePosition(), true, freeExtension()},
  };
  inChildProcess([&] {
    t::openLibrary(dir.path());
    for (const auto& c : cases) {
      EXPECT_EQ(P_POSITIONENLADEN(c.load), 1) << c.name;
      ASSERT_EQ(P_POSITIONENSPEICHERN(6), 1) << c.name;
      EXPECT_EQ(t::recordOf(dir.file("Position.QMV"), 6, 36), c.expected.bytes()) << c.name;
      const auto ext = t::recordOf(dir.file("Positio2.QMV"), 6, 46);
      if (!c.blank) {
        EXPECT_EQ(ext, c.expectedExt.bytes()) << c.name;
      } else {
        EXPECT_EQ(t::i32At(ext, 0), -1) << c.name;
        EXPECT_EQ(t::i32At(ext, 4), -1) << c.name;
        EXPECT_EQ(t::textAt(ext, 8, 20), "") << c.name;
        EXPECT_EQ(t::textAt(ext, 28, 10), "") << c.name;
        EXPECT_EQ(t::f64At(ext, 38), 1) << c.name;
      }
    }
    P_POSITIONENLADEN(1);
    EXPECT_EQ(P_POSITIONENSPEICHERN(1), 1);
  });
  auto after = t::readFile(dir.file("Position.QMV"));
  // The cases appended record 6; cutting it off leaves the six original records to compare.
  after.resize(before.size());
  EXPECT_EQ(after, before) << "load then save writes the same bytes";
}

// From 2 records, 5.5 is cut to 5: records 2, 3 and 4 become free positions and the file ends with
// 6 records.
TEST(MerxPositionRecords, SavesBeyondTheEndFillTheGapWithFreePositions) {
  TempDir dir;
  writePositions(dir, 2);
  inChildProcess([&] {
    t::openLibrary(dir.path());
    P_POSITIONENLADEN(1);
    EXPECT_EQ(P_POSITIONENSPEICHERN(5.5), 1);
    EXPECT_EQ(P_POSITIONENSPEICHERN(std::nan("")), 0);
    EXPECT_EQ(P_POSITIONENSPEICHERN(-1), 0);
    // With 6 records in the file by now, record 5005 would need 4999 free records before it.
    EXPECT_EQ(P_POSITIONENSPEICHERN(5 + 5000), 0) << "past the gap cap";
    EXPECT_EQ(P_POSITIONENSPEICHERN(1e300), 0);
  });
  // Checked after the refused saves, so it also shows that they added nothing to either file.
  ASSERT_EQ(t::fileSize(dir.file("Position.QMV")), 6u * 36);
  ASSERT_EQ(t::fileSize(dir.file("Positio2.QMV")), 6u * 46);
  for (std::size_t r = 2; r < 5; ++r) {
    EXPECT_EQ(t::recordOf(dir.file("Position.QMV"), r, 36), freePosition().bytes()) << r;
    EXPECT_EQ(t::recordOf(dir.file("Positio2.QMV"), r, 46), freeExtension().bytes()) << r;
  }
  EXPECT_EQ(t::recordOf(dir.file("Position.QMV"), 5, 36), position(1, 2).bytes());
}

// The search starts at the last hit, held between 0 and the record count, and runs up to and
// including the end. From 4 with record 6 free it finds 6; with record 2 free it misses that one
// and gives 10. With 10 claimed elsewhere it moves on to 11.
TEST(MerxPositionRecords, TheFreeSlotSearch) {
  const struct {
    const char* name;
    int records;
    std::vector<int> freeOnes;
    std::string lastHit;
    double claimedElsewhere;  // -1 none
    double first;
    double second;
  } cases[] = {
      {"no free record: the end", 10, {}, "4", -1, 10, 10},
      {"the free record, again while it is ours", 10, {6}, "4", -1, 6, 6},
      {"a free record below the last hit is not found", 10, {2}, "4", -1, 10, 10},
      {"a last hit past the end", 10, {}, "50", -1, 10, 10},
      {"a fraction is cut off", 10, {4}, "4.7", -1, 4, 4},
      {"claimed elsewhere", 10, {6, 8}, "4", 6, 8, 8},
      {"the end claimed elsewhere", 10, {}, "0", 10, 11, 11},
      {"a negative last hit", 3, {0}, "-8", -1, 0, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    writePositions(dir, c.records, c.freeOnes);
    t::writeFile(dir.file("BexFAKT.CFG"), lastHitSettings(c.lastHit));
    // The other workstation's claim is the real at offset 16, written before the library opens.
    if (c.claimedElsewhere >= 0)
      t::writeRecords(dir.file("CONTROLL.QMV"), {Rec(40).i32(0, -1).f64(16, c.claimedElsewhere)});
    const auto before = t::readFile(dir.file("Position.QMV"));
    inChildProcess([&] {
      t::openLibrary(dir.path());
      P_POSITIONENLADEN(1);
      double n = -7;
      EXPECT_EQ(P_POSITIONENFINDE(&n), 1) << c.name;
      EXPECT_EQ(n, c.first) << c.name;
      // Reset so that the second call must write its result. This process's own claim does not
      // count as taken, so the same slot comes back.
      n = -7;
      P_POSITIONENFINDE(&n);
      EXPECT_EQ(n, c.second) << c.name;
      // Record 20 lies past the end in each case, so the save reveals the buffers without touching
      // the records compared below.
      ASSERT_EQ(P_POSITIONENSPEICHERN(20), 1);
      EXPECT_EQ(t::recordOf(dir.file("Position.QMV"), 20, 36), position(1, 2).bytes())
          << c.name << ": the buffers are as the load left them";
    });
    auto after = t::readFile(dir.file("Position.QMV"));
    after.resize(before.size());
    EXPECT_EQ(after, before) << c.name;
  }
}

}  // namespace
