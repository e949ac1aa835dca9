/*
 * Exercises the station registry CONTROLL.NET and the claims file CONTROLL.QMV by writing raw
 * records into a temporary folder, calling the library and checking the bytes and flags that
 * result. Registry slots are 260 bytes with the station text at offset 4; claim records are 40
 * bytes and use the same slot index. The fixture gives every test its own folder and Library, and
 * lib->net.ownSlot decides which claim record counts as the station's own.
 */
#include "orderdata/net_control.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "orderdata/library_fixture.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

Rec slot(const std::string& name) { return Rec(260, 0).i32(0, 0).text(4, 256, name); }

// The first four numbers are set to -1, the value of an empty claim, and so is the fifth unless
// given. A test therefore claims only what it passes in: the position as a double at 16, the fifth
// number at 28, the memo block at 32.
Rec claims(std::int32_t memo, double position, std::int32_t record5 = -1) {
  return Rec(40).i32(0, -1).i32(4, -1).i32(8, -1).i32(12, -1).f64(16, position).i32(28, record5).i32(32, memo);
}

class MerxNetControlFiles : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so dir has to stay above the two members built
  // from its path.
  TempDir dir;
  std::unique_ptr<Library> lib = test::makeLibrary(dir.path());
  std::string station = dir.path() + "/FIBUFA.CFG";
};

TEST_F(MerxNetControlFiles, LogOffBlanksTheOwnSlotUnlessTheRegistryIsLocked) {
  const struct {
    const char* name;
    std::vector<Rec> slots;
    std::size_t ownIndex;
    bool blanked;
  } cases[] = {
      {"own slot", {slot("other"), slot("x"), slot(station)}, 2, true},
      {"own slot with blanks around", {slot("  " + station + " ")}, 0, true},
      {"exclusive lock first", {slot("GESPERRT"), slot("y"), slot(station)}, 2, false},
  };
  for (const auto& c : cases) {
    test::writeRecords(dir.file("CONTROLL.NET"), c.slots);
    // Set anew for each case, since a successful log-off leaves -1. The value 5 matches none of
    // the blanked indexes, so the slot is found by its text.
    lib->net.ownSlot = 5;
    NetLogOff(*lib);
    const auto bytes = test::readFile(dir.file("CONTROLL.NET"));
    EXPECT_EQ(test::textAt(bytes, c.ownIndex * 260 + 4, 256).empty(), c.blanked) << c.name;
    EXPECT_EQ(lib->net.ownSlot, c.blanked ? -1 : 5) << c.name;
  }
}

TEST_F(MerxNetControlFiles, LogOffLeavesASlotAt300OrBeyond) {
  // Fills indexes 0 to 299, which puts the station's own text at index 300.
  std::vector<Rec> slots(300, slot("someone"));
  slots.push_back(slot(station));
  test::writeRecords(dir.file("CONTROLL.NET"), slots);
  NetLogOff(*lib);
  EXPECT_EQ(test::textAt(test::readFile(dir.file("CONTROLL.NET")), 300 * 260 + 4, 256), station);
}

TEST_F(MerxNetControlFiles, LogOffOnAMissingOrDamagedRegistry) {
  NetLogOff(*lib);
  EXPECT_EQ(test::fileSize(dir.file("CONTROLL.NET")), 0u) << "the open creates it empty";
  test::writeFile(dir.file("CONTROLL.NET"), std::vector<std::uint8_t>(100, 'x'));
  NetLogOff(*lib);
  EXPECT_EQ(test::fileSize(dir.file("CONTROLL.NET")), 100u) << "a part slot is neither read nor written";
}

TEST_F(MerxNetControlFiles, TestsCompareWithEveryOtherWorkstationsClaims) {
  test::writeRecords(dir.file("CONTROLL.QMV"), {claims(7, 3.0), claims(9, 12.0, 44)});
  EXPECT_TRUE(IsMemoBlockHeldElsewhere(*lib, 9));
  EXPECT_TRUE(lib->net.memoHeldElsewhere);
  EXPECT_FALSE(IsMemoBlockHeldElsewhere(*lib, 8));
  // A miss has to clear the flag that the hit before it set.
  EXPECT_FALSE(lib->net.memoHeldElsewhere);
  EXPECT_TRUE(IsPositionSlotHeldElsewhere(*lib, 3.0));
  EXPECT_TRUE(testClaim(*lib, ClaimField::Record5, 44));
  EXPECT_TRUE(lib->net.positionHeldElsewhere) << "the fifth claim shares the position flag";

  // Record 1 holds the claim on block 9, so making it the own record turns the same query from
  // true to false.
  lib->net.ownSlot = 1;
  EXPECT_FALSE(IsMemoBlockHeldElsewhere(*lib, 9)) << "the own record never counts";
}

TEST_F(MerxNetControlFiles, ClaimsBeyondTheLastPossibleSlotNeverCount) {
  // Only record 300 claims anything, so a true result could come only from reading past index 299.
  std::vector<Rec> records(300, claims(-1, -1.0));
  records.push_back(claims(8, 8.0));
  test::writeRecords(dir.file("CONTROLL.QMV"), records);
  EXPECT_FALSE(IsMemoBlockHeldElsewhere(*lib, 8));
  EXPECT_FALSE(IsPositionSlotHeldElsewhere(*lib, 8.0));
}

TEST_F(MerxNetControlFiles, NoNumberIsNeverHeldAndOpensNothing) {
  EXPECT_FALSE(testClaim(*lib, ClaimField::Record1, -1));
  EXPECT_FALSE(IsPositionSlotHeldElsewhere(*lib, -1.0));
  EXPECT_FALSE(std::filesystem::exists(dir.file("CONTROLL.QMV")));
}

TEST_F(MerxNetControlFiles, ClaimsAreWrittenOnlyForAHeldSlot) {
  ClaimMemoBlock(*lib, 4);
  EXPECT_FALSE(std::filesystem::exists(dir.file("CONTROLL.QMV"))) << "no slot, no claim";

  test::writeRecords(dir.file("CONTROLL.QMV"), {claims(1, 1.0)});
  lib->net.ownSlot = 1;
  ClaimMemoBlock(*lib, 4);
  EXPECT_FALSE(ClaimPositionSlot(*lib, 6.0));
  auto bytes = test::readFile(dir.file("CONTROLL.QMV"));
  // The file held record 0 alone, and writing the own record 1 extends it to 2 * 40 bytes. The
  // assertion stops the test here because the offsets below need that length.
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(test::i32At(bytes, 40 + 32), 4);
  EXPECT_EQ(test::f64At(bytes, 40 + 16), 6.0);

  ResetOwnLocks(*lib);
  bytes = test::readFile(dir.file("CONTROLL.QMV"));
  EXPECT_EQ(test::f64At(bytes, 40 + 16), -1.0);
  EXPECT_EQ(test::i32At(bytes, 40 + 0), -1);
  EXPECT_EQ(test::i32At(bytes, 40 + 28), -1);
  EXPECT_EQ(test::i32At(bytes, 40 + 32), 4) << "the memo claim stays";
}

TEST_F(MerxNetControlFiles, RecordsBeforeTheOwnOneHoldNoClaims) {
  lib->net.ownSlot = 2;
  ClaimMemoBlock(*lib, 5);
  // Record 2 is the first one written, so records 0 and 1 have to be filled in as well: 3 * 40 =
  // 120 bytes.
  EXPECT_EQ(test::fileSize(dir.file("CONTROLL.QMV")), 120u);
  lib->net.ownSlot = -1;
  EXPECT_FALSE(IsMemoBlockHeldElsewhere(*lib, 0)) << "zero-filled records would claim block 0";
  EXPECT_FALSE(IsPositionSlotHeldElsewhere(*lib, 0.0));
  EXPECT_TRUE(IsMemoBlockHeldElsewhere(*lib, 5));
}

}  // namespace
}  // namespace bex::merx
