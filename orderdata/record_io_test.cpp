/*
 * Checks the deletion marker against near misses, and saveRecordAt against a table of slots, each
 * case on a fresh file of three four-byte records.
 */
#include "orderdata/record_io.h"

#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

TEST(MerxRecordIo, TheDeletionMarkerIsTheWindows1252Text) {
  EXPECT_TRUE(isDeletedNumber(test::kDeleted));
  EXPECT_TRUE(isDeletedNumber("  " + test::kDeleted + " "));
  EXPECT_FALSE(isDeletedNumber("**gel\xC3\xB6scht**")) << "UTF-8 is not the marker";
  // The umlaut byte is right here, but the comparison heeds case.
  EXPECT_FALSE(isDeletedNumber("**GEL\xF6SCHT**"));
  EXPECT_FALSE(isDeletedNumber(""));
}

TEST(MerxRecordIo, SavesSettleTheirRecordNumber) {
  const struct {
    const char* name;
    std::int64_t n;
    std::int32_t newSlot;
    bool saved;
    // What n must hold afterwards. With slot 7 pending and three records in the file, 7 becomes 3;
    // an n that is not the pending slot stays as given, even when the write is refused.
    std::int64_t written;
    std::size_t records;
  } cases[] = {
      {"in place", 1, -1, true, 1, 3},
      {"the pending slot appends at the current end", 7, 7, true, 3, 4},
      {"the end appends", 3, -1, true, 3, 4},
      {"beyond the end is refused", 4, -1, false, 4, 3},
      {"negative is refused", -1, 5, false, -1, 3},
  };
  for (const auto& c : cases) {
    TempDir dir;
    test::writeRecords(dir.file("T.QMV"), {Rec(4), Rec(4), Rec(4)});
    RecordFile file;
    ASSERT_TRUE(file.open(dir.path(), "T.QMV", 4));
    test::AlertRecorder alerts;
    std::int64_t n = c.n;
    std::int32_t slot = c.newSlot;
    const auto record = Rec(4, 'n').bytes();
    EXPECT_EQ(saveRecordAt(file, n, slot, record), c.saved) << c.name;
    EXPECT_EQ(n, c.written) << c.name;
    EXPECT_EQ(slot, -1) << c.name;
    EXPECT_EQ(test::fileSize(dir.file("T.QMV")), c.records * 4) << c.name;
    EXPECT_EQ(test::alerts().size(), c.saved ? 0u : 1u) << c.name;
    if (c.saved) {
      // Record 3 starts at byte 12, so a record written to the wrong place fails here even when
      // the file size fits.
      EXPECT_EQ(test::readFile(dir.file("T.QMV")).at(c.written * 4), 'n') << c.name;
    }
  }
}

}  // namespace
}  // namespace bex::merx
