/*
 * Runs the employee functions on a Mitarbei.QMV built for each case, including free records, a
 * trailing part record and a file that was not opened. The checks look at the slot returned, the
 * fields of the staff buffer, the bytes on disk and the alerts raised by refused saves.
 */
#include "orderdata/staff_records.h"

#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"
#include "orderdata/record_fields.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

Rec employee(std::int32_t mark, const std::string& number, const std::string& name) {
  Rec r(kStaffLength);
  r.i32(0, mark).text(4, 13, number).text(91, 61, name);
  return r;
}

// Writes the file before the library opens it. The extra bytes form a trailing part record, and
// dir stands before lib so that lib is destroyed first.
struct StaffFixture {
  TempDir dir;
  std::unique_ptr<Library> lib;
  explicit StaffFixture(const std::vector<Rec>& records, std::size_t extraBytes = 0) {
    std::vector<std::uint8_t> bytes;
    for (const Rec& r : records) bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
    bytes.resize(bytes.size() + extraBytes, 'x');
    test::writeFile(dir.file("Mitarbei.QMV"), bytes);
    lib = test::makeLibrary(dir.path());
    OpenStaffFile(*lib);
  }
  std::string field(TextField f) const { return getText(lib->buffers.staff, f); }
};

// The number follows the file length and not the slot: two free records give slot 0 but number 3.
// Two records and 300 bytes are 1554 bytes, and 1554 / 627 + 1 = 3.478..., cut to the 13
// characters of the field.
TEST(MerxStaffRecords, NewRecordTakesTheFirstFreeSlotOrTheEnd) {
  const struct {
    const char* name;
    std::vector<std::int32_t> marks;
    std::size_t extraBytes;
    std::int32_t slot;
    const char* number;
  } cases[] = {
      {"three used", {1, 2, 3}, 0, 3, "4"},
      {"record 1 free", {1, -1, 3}, 0, 1, "4"},
      {"empty file", {}, 0, 0, "1"},
      {"all free", {-1, -1}, 0, 0, "3"},
      {"trailing part record", {1, 2}, 300, 2, "3.47846889952"},
  };
  for (const auto& c : cases) {
    std::vector<Rec> recs;
    for (std::int32_t m : c.marks) recs.push_back(employee(m, std::to_string(m), "Name"));
    StaffFixture f(recs, c.extraBytes);
    EXPECT_EQ(NewStaffRecord(*f.lib), c.slot) << c.name;
    EXPECT_EQ(f.field(TStaffRecord::NUMMER), std::string(c.number).substr(0, 13)) << c.name;
    EXPECT_EQ(getI32(f.lib->buffers.staff, TStaffRecord::StaffSlotMark), -1) << c.name;
    EXPECT_EQ(f.field(TStaffRecord::Amount548), "0.00") << c.name;
    EXPECT_EQ(getI32(f.lib->buffers.staff, 619), 0) << c.name;
    EXPECT_EQ(getI16(f.lib->buffers.staff, 485), 0) << c.name;
  }
}

TEST(MerxStaffRecords, LoadGivesTheRecordOrTheBlankOne) {
  StaffFixture f({employee(7, "11", "Meier"), employee(-1, "12", "Frei"), employee(9, "13", "Schulz")}, 100);
  const struct {
    std::int32_t n;
    const char* name;
  } cases[] = {{0, "Meier"}, {2, "Schulz"}, {1, ""}, {-1, ""}, {3, ""}, {INT32_MAX, ""}, {INT32_MIN, ""}};
  // An empty name marks the cases that must give the blank record: the free one, the part record
  // at 3 and numbers outside the file.
  for (const auto& c : cases) {
    LoadStaffRecord(*f.lib, c.n);
    const std::string name = f.field(TStaffRecord::NAME1);
    if (*c.name == 0) {
      EXPECT_EQ(getI32(f.lib->buffers.staff, TStaffRecord::StaffSlotMark), -1) << c.n;
      EXPECT_EQ(f.field(TStaffRecord::NUMMER), "4.15948963317") << c.n << ": whole records + 1, of a part record too";
    } else {
      EXPECT_EQ(name, c.name) << c.n;
    }
  }
}

TEST(MerxStaffRecords, LoadThenSaveIsByteIdenticalAndFarSlotsAreRefused) {
  // Byte 600 lies in none of the named fields, so the comparison also proves that bytes without a
  // name survive loading and saving.
  const Rec first = employee(5, "1", "Meier").byte(600, 0xC4);
  StaffFixture f({first, employee(6, "2", "Schulz")});
  test::AlertRecorder recorder;
  LoadStaffRecord(*f.lib, 0);
  // The file has two records, so 2 is the first number behind them and still allowed.
  EXPECT_TRUE(SaveStaffRecord(*f.lib, 2)) << "append";
  const auto bytes = test::readFile(f.dir.file("Mitarbei.QMV"));
  ASSERT_EQ(bytes.size(), 3 * kStaffLength);
  EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(), bytes.begin() + 2 * kStaffLength));
  EXPECT_TRUE(test::alerts().empty());

  EXPECT_FALSE(SaveStaffRecord(*f.lib, 5)) << "more than one record past the end";
  EXPECT_FALSE(SaveStaffRecord(*f.lib, -1));
  ASSERT_EQ(test::alerts().size(), 2u);
  EXPECT_EQ(test::alerts()[0].number, 2);
  EXPECT_EQ(test::fileSize(f.dir.file("Mitarbei.QMV")), 3 * kStaffLength);

  // A blank buffer saved as it is stays a free record.
  ClearStaffRecord(*f.lib);
  // Record 1 was in use until now. The free mark -1 in the blank buffer releases it, and the next
  // search from 0 stops there.
  EXPECT_TRUE(SaveStaffRecord(*f.lib, 1));
  EXPECT_EQ(NewStaffRecord(*f.lib), 1);
}

TEST(MerxStaffRecords, SaveWithTheFileClosedShowsMessage2) {
  TempDir dir;
  // OpenStaffFile is not called. The closed file counts as empty, which gives slot 0 and number 1,
  // and only the save reports the failure.
  auto lib = test::makeLibrary(dir.path());
  test::AlertRecorder recorder;
  EXPECT_EQ(NewStaffRecord(*lib), 0);
  EXPECT_EQ(getText(lib->buffers.staff, TStaffRecord::NUMMER), "1");
  EXPECT_FALSE(SaveStaffRecord(*lib, 0));
  ASSERT_EQ(test::alerts().size(), 1u);
  EXPECT_EQ(test::alerts()[0].number, 2);
}

}  // namespace
}  // namespace bex::merx
