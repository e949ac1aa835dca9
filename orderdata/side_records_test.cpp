/*
 * Checks the search, load and save of the two companion records against files in a temporary
 * folder. Apart from the first, the tests write record images and open them through the library;
 * the links put into the customer buffer then decide between the linked record and a search.
 * Results are read back from the buffers, the remembered slots, the file bytes and the recorded
 * alerts. A search leaves its hit in the library as the next start, so the tests that loop over
 * cases set that start anew each time.
 */
#include "orderdata/side_records.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

// Price level 2 and discount 10 differ from the 1 and 0 of a blank record, so a test can tell a
// loaded record from a cleared one.
Rec special(std::int32_t owner, const std::string& bank = "") {
  return Rec(156).i32(0, owner).byte(4, 2).byte(5, 10).text(97, 31, bank);
}

Rec extension(std::int32_t owner, const std::string& street = "") { return Rec(468).i32(0, owner).text(4, 61, street); }

class MerxSideRecords : public ::testing::Test {
 protected:
  void open(const std::vector<Rec>& specials, const std::vector<Rec>& extensions) {
    test::writeRecords(dir.file("Spezial.QMV"), specials);
    test::writeRecords(dir.file("Kunden2.QMV"), extensions);
    OpenSpecialFile(*lib);
    OpenCustomerFile2(*lib);
  }
  // Replaces the first 542 bytes of the customer buffer, not just the links. The extension link is
  // passed as text so that a test can store something that is no number.
  void linkCustomer(std::int32_t specialLink, const std::string& extensionLink) {
    auto& c = lib->buffers.customer;
    const auto rec = Rec(542).i32(477, specialLink).text(535, 7, extensionLink).bytes();
    std::copy(rec.begin(), rec.end(), c.begin());
  }
  // Must stand before lib: members are initialised in the order they are declared, and makeLibrary
  // needs the path. Destruction runs the other way, so the library goes before its folder.
  TempDir dir;
  std::unique_ptr<Library> lib = test::makeLibrary(dir.path());
  test::AlertRecorder alerts;
};

TEST_F(MerxSideRecords, ALinkedCustomerKeepsItsRecordWithoutASearch) {
  linkCustomer(12, "7");
  // A leftover slot: taking the link has to reset it to -1, or a later save of record 3 would be
  // treated as the pending new record.
  lib->records.specialNewSlot = 3;
  EXPECT_EQ(FindFreeSpezialRecord(*lib, 0), 12) << "no file is open: it is not read";
  EXPECT_EQ(lib->records.specialNewSlot, -1);
  EXPECT_EQ(FindFreeCustomerExtRecord(*lib, 0), 7);
}

// The start is limited to 0 up to the last record. With five records a remembered 40 becomes 4,
// and that record is free; with start 1, records 1 and 2 are used, so the search ends at 3, the
// end of the file, and misses free record 0.
TEST_F(MerxSideRecords, TheSearchStartsAtTheLastHitWithinTheFile) {
  const struct {
    const char* name;
    std::vector<Rec> records;
    std::int32_t lastHit;
    std::int32_t found;
  } cases[] = {
      {"all used", {special(1), special(2), special(3), special(4), special(5)}, 2, 5},
      {"start beyond the end", {special(1), special(2), special(3), special(4), special(-1)}, 40, 4},
      {"free record below the start is not found", {special(-1), special(2), special(3)}, 1, 3},
      {"negative start", {special(-1)}, -7, 0},
      {"empty file", {}, 0, 0},
  };
  for (const auto& c : cases) {
    open(c.records, {});
    linkCustomer(-1, "-1");
    lib->settings.lastSpecialHit = c.lastHit;
    const auto kept = lib->buffers.special;
    EXPECT_EQ(FindFreeSpezialRecord(*lib, 0), c.found) << c.name;
    EXPECT_EQ(lib->settings.lastSpecialHit, c.found) << c.name;
    EXPECT_EQ(lib->records.specialNewSlot, c.found) << c.name;
    EXPECT_EQ(lib->buffers.special, kept) << c.name << ": the buffer stays";
  }
}

// Record 1 is the free one, so a result of 1 means the text was no link and the search ran. The
// links 7, 3 and 2 come back although the file has two records: the finder does not compare them
// with the file.
TEST_F(MerxSideRecords, OnlyANumberOfZeroOrMoreIsAnExtensionLink) {
  const struct {
    const char* link;
    std::int32_t found;
  } cases[] = {{"-1", 1}, {"", 1}, {"   ", 1}, {"abc", 1}, {"-5", 1}, {"7", 7}, {" 3", 3}, {"2x", 2}};
  for (const auto& c : cases) {
    open({}, {extension(4), extension(-1)});
    linkCustomer(-1, c.link);
    lib->records.lastCustomerExtHit = 0;
    EXPECT_EQ(FindFreeCustomerExtRecord(*lib, 0), c.found) << '"' << c.link << '"';
  }
}

TEST_F(MerxSideRecords, LoadsGiveTheRecordOrABlankOneOfTheOwner) {
  std::vector<std::uint8_t> part = extension(3, "Teil").bytes();
  open({special(5, "Sparkasse"), special(-1)}, {extension(3, "Hauptstr. 1"), extension(-1)});
  // Adds 100 of 468 bytes as a third, incomplete record, which a load must treat like a missing
  // one.
  auto bytes = test::readFile(dir.file("Kunden2.QMV"));
  bytes.insert(bytes.end(), part.begin(), part.begin() + 100);
  test::writeFile(dir.file("Kunden2.QMV"), bytes);

  LoadCustomerExtRecord(*lib, 9, 0);
  EXPECT_FALSE(lib->records.customerExtNotFound);
  EXPECT_EQ(test::textAt({lib->buffers.customerExt.begin(), lib->buffers.customerExt.end()}, 4, 61), "Hauptstr. 1");
  // In turn: below the file, a free record, the incomplete record, and two numbers past the end.
  // Each gives a blank record that carries the passed owner 9.
  for (std::int32_t n : {-1, 1, 2, 3, 1000}) {
    LoadCustomerExtRecord(*lib, 9, n);
    EXPECT_TRUE(lib->records.customerExtNotFound) << n;
    const std::vector<std::uint8_t> buffer(lib->buffers.customerExt.begin(), lib->buffers.customerExt.end());
    EXPECT_EQ(test::i32At(buffer, 0), 9) << n;
    EXPECT_EQ(buffer[4], ' ') << n;
  }

  LoadSpecialRecord(*lib, 8, 0);
  EXPECT_FALSE(lib->records.specialNotFound);
  EXPECT_EQ(lib->buffers.special[5], 10);
  LoadSpecialRecord(*lib, 8, 1);
  EXPECT_TRUE(lib->records.specialNotFound);
  EXPECT_EQ(lib->buffers.special[4], 1) << "a blank record has price level 1";
  EXPECT_EQ(lib->buffers.special[5], 0);
  // The last text field ends at 141 + 13 = 154, so this byte belongs to no field and shows that
  // the whole record is blanked.
  EXPECT_EQ(lib->buffers.special[154], ' ');
}

TEST_F(MerxSideRecords, ANewRecordIsSavedIntoTheFreeSlot) {
  open({special(1), special(-1), special(3)}, {extension(1), extension(2)});
  linkCustomer(-1, "-1");
  std::int32_t n = -1;
  // Both extension records are used, so the new slot is 2, the end of the file. The save searches
  // again because n equals that pending slot, and arrives at 2 once more.
  NewCustomerExtRecord(*lib, 77, n);
  EXPECT_EQ(n, 2);
  std::copy_n("Nebenweg", 8, lib->buffers.customerExt.begin() + 4);
  // The zero byte after the eight letters ends the text; the blanks behind it are no part of the
  // street.
  lib->buffers.customerExt[12] = 0;
  ASSERT_TRUE(SaveCustomerExtRecord(*lib, n));
  EXPECT_EQ(n, 2);
  auto bytes = test::readFile(dir.file("Kunden2.QMV"));
  ASSERT_EQ(bytes.size(), 3u * 468);
  EXPECT_EQ(test::i32At(bytes, 2 * 468), 77);
  EXPECT_EQ(test::textAt(bytes, 2 * 468 + 4, 61), "Nebenweg");

  NewSpecialRecord(*lib, 55, n);
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(SaveSpecialRecord(*lib, n));
  bytes = test::readFile(dir.file("Spezial.QMV"));
  EXPECT_EQ(test::i32At(bytes, 156), 55);
  EXPECT_EQ(bytes[156 + 4], 1);
  EXPECT_TRUE(test::alerts().empty());
}

TEST_F(MerxSideRecords, ASaveFarBeyondTheEndIsRefusedWithTheSaveError) {
  open({special(1)}, {extension(1)});
  linkCustomer(-1, "9999");
  // Refused whichever way n is settled: 9999 is also the customer's link, which the extension save
  // takes over without comparing it with the file.
  std::int32_t n = 9999;
  EXPECT_FALSE(SaveCustomerExtRecord(*lib, n));
  EXPECT_EQ(test::fileSize(dir.file("Kunden2.QMV")), 468u);
  ASSERT_EQ(test::alerts().size(), 1u);
  EXPECT_EQ(test::alerts()[0].number, 2);
  EXPECT_EQ(test::alerts()[0].text.substr(0, 22), "ACHTUNG: Sehr wichtig!");

  // A negative number is refused too, and the file keeps its single record of 156 bytes.
  n = -3;
  EXPECT_FALSE(SaveSpecialRecord(*lib, n));
  EXPECT_EQ(test::fileSize(dir.file("Spezial.QMV")), 156u);
}

TEST_F(MerxSideRecords, ASaveTakesTheCustomersLinkOnlyWhereARecordCanBeWritten) {
  const struct {
    const char* name;
    std::int32_t link;
    std::int32_t written;
  } cases[] = {
      {"an existing record", 1, 1},
      {"the end of the file", 3, 3},
      {"past the end: the free record", 9, 2},
      {"a damaged negative link: the free record", -7, 2},
      {"no link: the free record", -1, 2},
  };
  for (const auto& c : cases) {
    open({special(4), special(5), special(-1)}, {});
    lib->settings.lastSpecialHit = 0;
    linkCustomer(c.link, "-1");
    // Equal to n below, so the save regards n as the pending new record and settles it afresh.
    // Record 8 lies past the end of the three-record file, so the save can succeed only if n is
    // replaced.
    lib->records.specialNewSlot = 8;
    ClearSpezialRecord(*lib, 77);
    std::int32_t n = 8;
    EXPECT_TRUE(SaveSpecialRecord(*lib, n)) << c.name;
    EXPECT_EQ(n, c.written) << c.name;
    EXPECT_EQ(test::i32At(test::readFile(dir.file("Spezial.QMV")), static_cast<std::size_t>(c.written) * 156), 77)
        << c.name;
  }
  EXPECT_TRUE(test::alerts().empty());
}

TEST_F(MerxSideRecords, TheSearchEndsWhereTheHoleOfASparseFileBegins) {
  // Owner 0 looks like the zeros read from a hole. Neither counts as free, so a search that went
  // by the owner alone would run through the whole 64 MiB.
  test::writeRecords(dir.file("Spezial.QMV"), {special(0), special(1)});
  test::writeRecords(dir.file("Kunden2.QMV"), {extension(0)});
  for (const char* name : {"Spezial.QMV", "Kunden2.QMV"})
    ASSERT_EQ(::truncate(dir.file(name).c_str(), 64 << 20), 0);
  OpenSpecialFile(*lib);
  OpenCustomerFile2(*lib);
  linkCustomer(-1, "-1");
  lib->settings.lastSpecialHit = 0;
  const std::int32_t special = FindFreeSpezialRecord(*lib, 0);
  EXPECT_GE(special, 2);
  // A bound and not an exact number, because a hole begins at a block border of the file system:
  // with blocks of 4096 bytes, after about 26 records of 156 bytes.
  EXPECT_LT(special, 100) << "the zeros of the hole are no used records";
  const std::int32_t extension = FindFreeCustomerExtRecord(*lib, 0);
  EXPECT_GE(extension, 1);
  EXPECT_LT(extension, 100);
}

}  // namespace
}  // namespace bex::merx
