// Stock records: load and save through the C interface, and the stock
// posting (which no export reaches) on a library state of the test's own.
#include "orderdata/stock_records.h"

#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"
#include "orderdata/store.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
using t::Rec;
using t::TempDir;
namespace m = bex::merx;

// A 442-byte article record. Flag value 2 at offset 247 marks an article without stock; the number
// at 249 is the first parts-list record, where -1 means no list and 0 is already a valid one.
Rec article(const std::string& number, std::int16_t flags = 0, double partsList = -1) {
  return Rec(442).text(13, 2, "0").i16(247, flags).f64(249, partsList).f64(257, 1).text(273, 21, number);
}

// The byte at 250 lies outside the fields TStockRecord names, so comparing whole records after a
// load and save also shows that unnamed bytes are carried along.
Rec stock(const std::string& number, double quantity = 10) {
  return Rec(312).i32(0, -1).f64(4, quantity).f64(12, 0).text(20, 13, number).byte(250, 0x5A);
}

// A 36-byte position; next is the record number of the following position, and -1 ends the chain.
Rec position(std::int32_t article, double quantity, double next) {
  return Rec(36).i32(0, article).f64(4, quantity).f64(12, 1).f64(20, 0).f64(28, next);
}

Rec extension() { return Rec(46).i32(0, -1).f64(38, 1); }

// Each test writes its record files into dir first and calls open() afterwards, so that openAll
// finds them complete.
class MerxStockRecords : public ::testing::Test {
 protected:
  void open() {
    lib = t::makeLibrary(dir.path());
    ASSERT_EQ(m::openAll(*lib, 0), 1);
  }
  // Reads the file rather than the stock buffer, so a quantity counts only once it was written.
  // Record 4, for example, has its quantity at byte 4 * 312 + 4 = 1252.
  double quantityOf(std::size_t record) {
    return t::f64At(t::readFile(dir.file("LagerN.QMV")), record * 312 + 4);
  }

  // lib is declared after dir and therefore destroyed before it, while the folder object still
  // exists.
  TempDir dir;
  std::unique_ptr<m::Library> lib;
};

TEST_F(MerxStockRecords, SavesWriteTheGivenNumberAndFillGapsWithBlankStock) {
  t::writeRecords(dir.file("LagerN.QMV"), {stock("1"), stock("2")});
  open();
  m::LoadStockRecord(*lib, 1);
  EXPECT_FALSE(lib->records.stockNotFound);
  EXPECT_TRUE(m::SaveStockRecord(*lib, 1));
  EXPECT_EQ(t::readFile(dir.file("LagerN.QMV")).size(), 2u * 312);
  EXPECT_EQ(t::recordOf(dir.file("LagerN.QMV"), 1, 312), stock("2").bytes()) << "load then save keeps every byte";
  // Record 7 lies past the two stored ones, so the load leaves a blank record in the buffer;
  // saving it has to create records 2 to 6 as well.
  m::LoadStockRecord(*lib, 7);
  EXPECT_TRUE(lib->records.stockNotFound);
  EXPECT_TRUE(m::SaveStockRecord(*lib, 7)) << "stock record 7 belongs to article 7";
  const auto all = t::readFile(dir.file("LagerN.QMV"));
  ASSERT_EQ(all.size(), 8u * 312);
  for (std::size_t r = 2; r < 7; ++r) {
    EXPECT_EQ(t::i32At(all, r * 312), -1) << r;
    EXPECT_EQ(t::textAt(all, r * 312 + 20, 13), "") << r << ": a blank stock record, never zeros";
    EXPECT_EQ(t::textAt(all, r * 312 + 148, 13), t::todayText()) << r;
  }
  EXPECT_EQ(t::textAt(all, 7 * 312 + 20, 13), "3") << "the empty number takes the stock counter, past the 2 saved";
  // The save used 3 as the number and moved the counter on to the next one.
  EXPECT_EQ(lib->counters.values[m::kStockCounter], 4);
  EXPECT_FALSE(m::SaveStockRecord(*lib, -1));
  EXPECT_FALSE(m::SaveStockRecord(*lib, 8 + 5000)) << "past the gap cap";
}

TEST_F(MerxStockRecords, AnOrderIsBookedOffTheStockWithOneLevelOfPartsLists) {
  // Links count records from 0 while the numbers start at 1, so link 2 means the article numbered
  // "3".
  t::writeRecords(dir.file("ArtikelN.QMV"), {article("1"), article("2", 2), article("3", 0, 0), article("4"),
                                             article("5"), article(t::kDeleted), article("7")});
  t::writeRecords(dir.file("LagerN.QMV"), {stock("1"), stock("2"), stock("3"), stock("4"), stock("5"), stock("6"),
                                           stock(t::kDeleted)});
  // The order: article 0 three times, the non-stock article 1, a direct
  // article, article 2 with its parts list, the deleted article 5, article 6
  // whose stock record is deleted.
  t::writeRecords(dir.file("Position.QMV"), {position(0, 3, 1), position(1, 2, 2), position(-12, 1, 3),
                                             position(2, 3, 4), position(5, 1, 5), position(6, 1, -1)});
  // One extension for each position keeps the opening from having to append blank ones.
  t::writeRecords(dir.file("Positio2.QMV"), std::vector<Rec>(6, extension()));
  // Parts list of article 2: article 3 twice and article 4 five times; article
  // 4's own parts list is not expanded.
  t::writeRecords(dir.file("StListe.QMV"), {position(3, 2, 1), position(4, 5, -1)});
  t::writeRecords(dir.file("StListe2.QMV"), {extension(), extension()});
  open();
  const auto positionsBefore = lib->store.position.path();
  m::PostOrderToStock(*lib, 0);
  // All stocks start at 10. Record 0 loses 3 and record 2 loses 3; the parts list of record 2 then
  // takes 3 * 2 = 6 off record 3, leaving 4, and 3 * 5 = 15 off record 4, leaving -5.
  EXPECT_EQ(quantityOf(0), 7);
  EXPECT_EQ(quantityOf(1), 10) << "not a stock article";
  EXPECT_EQ(quantityOf(2), 7);
  EXPECT_EQ(quantityOf(3), 4);
  EXPECT_EQ(quantityOf(4), -5);
  EXPECT_EQ(quantityOf(5), 10) << "deleted article";
  EXPECT_EQ(t::textAt(t::readFile(dir.file("LagerN.QMV")), 6 * 312 + 20, 13), t::kDeleted)
      << "a deleted stock record is not booked back to life";
  // The parts list used these same channels in between, so this checks that PostPartsList put the
  // order's files back.
  EXPECT_TRUE(lib->store.position.isOpen());
  EXPECT_EQ(lib->store.position.path(), positionsBefore) << "the order's position files are open again";
  EXPECT_TRUE(lib->store.article.isOpen());
}

TEST_F(MerxStockRecords, AStockSearchByNumberAndByPlace) {
  t::writeRecords(dir.file("LagerN.QMV"),
                  {stock("5").text(33, 51, "Halle 1"), stock("1").text(33, 51, "Halle 2").text(84, 51, "Regal b"),
                   stock(t::kDeleted).text(33, 51, "Halle 2")});
  open();
  // The unknown number "9" suggests record 8, which is clamped to 2; neither that record nor the
  // scan matches, and the place then finds record 0.
  const struct {
    const char* name;
    std::string number;
    std::string place1;
    std::string place2;
    bool found;
    std::int32_t n;
    bool byNumber;
  } cases[] = {
      {"by number", "1", "", "", true, 1, true},
      {"by place, upper-cased", "", "halle 2", "", true, 1, false},
      {"both places", "", "HALLE", "REGAL", true, 1, false},
      {"unknown number falls back to the places", "9", "Halle 1", "", true, 0, false},
      {"nothing given", "", "", "", false, -3, false},
  };
  for (const auto& c : cases) {
    // The mask is blanked for each case, because the search reads what is in it and may itself
    // empty the number.
    lib->buffers.searchMask.fill(' ');
    bex::merx::putText(lib->buffers.searchMask, 20, 13, c.number);
    bex::merx::putText(lib->buffers.searchMask, 33, 51, c.place1);
    bex::merx::putText(lib->buffers.searchMask, 84, 51, c.place2);
    // The start value -3 is no record number, so the last case can show that a failed search
    // leaves n alone.
    std::int32_t n = -3;
    bool byNumber = false;
    EXPECT_EQ(m::FindStockByMask(*lib, false, n, byNumber), c.found) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
    EXPECT_EQ(byNumber, c.byNumber) << c.name;
  }
}

}  // namespace
