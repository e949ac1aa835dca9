// The order status text and the order searches of the invoicing program's
// order form (no export reaches them), and the position chain operations, on
// a library state of the test's own.
#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"
#include "orderdata/order_records.h"
#include "orderdata/position_records.h"
#include "orderdata/records_test_support.h"
#include "orderdata/store.h"

namespace {

namespace t = bex::merx::test;
namespace m = bex::merx;
using t::Rec;
using t::TempDir;

Rec order(const std::string& number, std::int16_t status = 0, const std::string& remark = "") {
  return Rec(373).i32(0, 1).text(4, 13, number).text(17, 16, "01.02.2026").text(139, 56, remark).f64(363, -1).i16(
      371, status);
}

Rec doc(const std::string& invoice) { return Rec(167).text(74, 13, invoice); }

class MerxOrderSearches : public ::testing::Test {
 protected:
  // Tests that need records write their files before calling this. The ASSERT ends only this
  // function, not the test that called it.
  void open(std::int32_t mode = 0) {
    lib = t::makeLibrary(dir.path());
    ASSERT_EQ(m::openAll(*lib, mode), 1);
  }
  TempDir dir;
  // Declared after dir, so it is destroyed first, while the directory still exists.
  std::unique_ptr<m::Library> lib;
};

// The cases fix which bit wins when several are set. 0x0084 is Dunning1Printed with InvoicePrinted
// and gives the dunning text; 0x0620 holds OrderCancelled beside two dunning bits and gives the
// cancelled text; 0x0610 holds dunnings 3, 4 and 5 and gives the highest. 0x0041 has no bit of
// OrderStatusBit and reads like 0.
TEST_F(MerxOrderSearches, StatusTexts) {
  open();
  const struct {
    std::uint8_t kind;
    std::uint16_t status;
    std::string text;
  } cases[] = {
      {0, 0x0000, "unbearbeitet"},        {0, 0x0082, "abgeschlossen"},       {0, 0x0084, "1. Mahnung gedruckt"},
      {0, 0x0041, "unbearbeitet"},        {0, 0x0620, "storniert"},           {0, 0x0610, "5. Mahnung gedruckt"},
      {1, 0x4000, "Auftragsbest\xE4tigung"}, {0, 0x8100, "Gutschrift gedruckt"}, {2, 0x0008, ""},
      {2, 0x0000, "unbearbeitet"},        {2, 0x00A4, "Bestellung storniert"},
  };
  for (const auto& c : cases) {
    // Kind and status word are set straight in the library state, so the text needs no order file.
    lib->orderKind = c.kind;
    m::putI16(lib->buffers.order, m::kOrderStatus, static_cast<std::int16_t>(c.status));
    EXPECT_EQ(m::OrderStatusText(*lib), c.text) << std::hex << c.status;
  }
}

TEST_F(MerxOrderSearches, SearchesLeaveTheBuffersAndFindTheFirstHit) {
  t::writeRecords(dir.file("Auftrag.QMV"), {order("10", 0x80, "Eilig"), order(t::kDeleted, 0x0100, "eilig"),
                                            order("12", 0x0100, "Lager eilig"), order("13", 1), order("12", 0x20)});
  t::writeRecords(dir.file("Auftrag2.QMV"), {doc("R-1"), doc("R-2"), doc("R-3"), doc("R-3"), doc("R-4")});
  open();
  m::LoadOrderRecord(*lib, 3);
  // The reference for the last check. The test changes the buffer itself for the number searches
  // and puts this copy back afterwards.
  const auto kept = lib->buffers.order;
  std::int32_t n = -1;

  // The document search takes its key from the buffers, so the wanted number is written into the
  // order's own field.
  m::putText(lib->buffers.order, 4, 13, "12");
  EXPECT_TRUE(m::FindOrderByDocumentNumber(*lib, 0, n));
  EXPECT_EQ(n, 2) << "the first of two orders with the number";
  // With the order number emptied, the search goes by the invoice number. Records 2 and 3 both
  // carry R-3, and the lower one is the hit.
  m::putText(lib->buffers.order, 4, 13, "");
  m::putText(lib->buffers.orderDoc, 74, 13, "r-3");
  EXPECT_TRUE(m::FindOrderByDocumentNumber(*lib, 0, n));
  EXPECT_EQ(n, 2) << "the invoice number, upper-cased";
  EXPECT_FALSE(m::FindOrderByDocumentNumber(*lib, 1, n)) << "kind 1 empties every number field";
  lib->buffers.order = kept;

  // The search starts at the n passed in, and a miss leaves n alone. "AN" from 0 passes over
  // record 1, which has the offer bit but is deleted, and stops at 2; from 3 no offer is left, so
  // n stays 3.
  const struct {
    const char* key;
    std::int32_t from;
    bool found;
    std::int32_t n;
  } keys[] = {{"un", 0, false, 0}, {"AN", 0, true, 2}, {"ST", 0, true, 4}, {"x", 1, true, 2}, {"AN", 3, false, 3}};
  for (const auto& k : keys) {
    n = k.from;
    EXPECT_EQ(m::FindOrderByStatusKey(*lib, k.key, n), k.found) << k.key;
    EXPECT_EQ(n, k.n) << k.key;
  }
  m::FindOrderByStatus(*lib, 0, n);
  EXPECT_EQ(n, 3) << "status 1 counts as 0";
  EXPECT_EQ(lib->settings.lastOrderHit, 3);
  m::FindOrderByStatus(*lib, 0x7777, n);
  EXPECT_EQ(n, 5) << "none: the count";

  // A blank mask field sets no condition, so only the remark counts here. "EILIG" must match
  // "Lager eilig" whatever its case and position.
  lib->buffers.searchMask.fill(' ');
  m::putText(lib->buffers.searchMask, 139, 56, "EILIG");
  bool byNumber = false;
  lib->records.orderSearchStarted = true;
  // Record 0 would match too, but lies before the start.
  n = 1;
  EXPECT_TRUE(m::FindOrderByMask(*lib, true, n, byNumber));
  EXPECT_EQ(n, 2) << "from record 1, the deleted order skipped";
  EXPECT_FALSE(byNumber);
  EXPECT_EQ(lib->buffers.order, kept) << "the searches leave the order buffer";
}

Rec position(std::int32_t article, double next) {
  return Rec(36).i32(0, article).f64(4, 1).f64(12, 2).f64(20, 0).f64(28, next);
}

TEST_F(MerxOrderSearches, PositionChainsAreDeletedAndCopiedWhole) {
  // From record 0 the chain runs 0, 2, 1 and ends at -1. Record 3 points to itself and forms a
  // circle.
  t::writeRecords(dir.file("Position.QMV"), {position(5, 2), position(9, -1), position(7, 1), position(3, 3)});
  t::writeRecords(dir.file("Positio2.QMV"), std::vector<Rec>(4, Rec(46).i32(0, -1).f64(38, 2)));
  open();
  // The three copies are appended as records 4, 5 and 6 in chain order, not file order, so their
  // articles are 5, 7, 9 and their links 5, 6, -1.
  EXPECT_EQ(m::CopyPositionChain(*lib, 0), 4);
  const auto copied = t::readFile(dir.file("Position.QMV"));
  ASSERT_EQ(copied.size(), 7u * 36);
  EXPECT_EQ(t::i32At(copied, 4 * 36), 5);
  EXPECT_EQ(t::f64At(copied, 4 * 36 + 28), 5);
  EXPECT_EQ(t::i32At(copied, 5 * 36), 7);
  EXPECT_EQ(t::f64At(copied, 6 * 36 + 28), -1);
  EXPECT_EQ(m::CopyPositionChain(*lib, 3), -1) << "a chain that loops is not copied";
  EXPECT_EQ(m::CopyPositionChain(*lib, -1), -1);
  // Still 7 records: the refused copies left no partial chain behind.
  EXPECT_EQ(t::readFile(dir.file("Position.QMV")).size(), 7u * 36);

  // The remembered hit lies inside the chain about to be deleted and must move back to 4, the
  // chain's first record.
  lib->settings.lastPositionHit = 6;
  m::DeletePositionChain(*lib, 4);
  const auto deleted = t::readFile(dir.file("Position.QMV"));
  for (std::size_t r = 4; r < 7; ++r) {
    EXPECT_EQ(t::i32At(deleted, r * 36), -1) << r;
    EXPECT_EQ(t::f64At(deleted, r * 36 + 20), 0) << r;
  }
  EXPECT_EQ(lib->settings.lastPositionHit, 4);
  m::DeletePositionChain(*lib, 3);  // ends at its first revisit
  EXPECT_EQ(t::i32At(t::readFile(dir.file("Position.QMV")), 3 * 36), -1);
}

}  // namespace
