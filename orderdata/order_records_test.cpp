// Orders through the C interface, on byte-built order file pairs.
#include <gtest/gtest.h>

#include "orderdata/child_process.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
using t::inChildProcess;
using t::Rec;
using t::TempDir;

// The status 0x82 is OrderClosed with InvoicePrinted, and -1 at offset 363 says the order has no
// positions.
Rec order(const std::string& number, int32_t customer = 4) {
  return Rec(373).i32(0, customer).text(4, 13, number).text(33, 16, "15.03.2026").f64(363, -1).i16(371, 0x82);
}

// 0xEE at byte 130 lies outside the number fields and serves as a marker: a save that rebuilt the
// record from known fields would lose it and fail the byte comparison.
Rec doc(int32_t booking1 = 11) {
  return Rec(167).i32(0, -1).i32(4, -1).text(74, 13, "R-1").i32(149, booking1).i32(153, 0).byte(130, 0xEE).i16(165, 2);
}

// What a save of the blank pair must have written: both dates today, both amounts 0, no positions
// and status 0. The number is the one the save took from the counter.
Rec blankOrder(const std::string& number, int32_t customer) {
  const std::string today = t::todayText();
  return Rec(373).i32(0, customer).text(4, 13, number).text(17, 16, today).text(33, 16, today).f64(123, 0).f64(
      131, 0).f64(363, -1).i16(371, 0);
}

// The booking numbers at 149 and 153 are not set here, so they keep the filler of Rec. The load
// cases read the first as 0x20202020, four blanks.
Rec blankDoc() { return Rec(167).i32(0, -1).i32(4, -1).text(21, 16, "").i32(157, -1).i32(161, -1).i16(165, 0); }

TEST(MerxOrderRecords, LoadsGiveThePairOrTheBlankPair) {
  const struct {
    const char* name;
    int32_t record;
    int32_t customer;
    int32_t status;
    int32_t booking1;
  } cases[] = {
      {"in range", 0, 4, 0x82, 11},
      {"deleted", 1, 0, 0, 0x20202020},
      {"part record", 2, 0, 0, 0x20202020},
      {"past the end", 9, 0, 0, 0x20202020},
      {"negative", -4, 0, 0, 0x20202020},
  };
  TempDir dir;
  auto orders = order("1").bytes();
  const auto deleted = order(t::kDeleted).bytes();
  orders.insert(orders.end(), deleted.begin(), deleted.end());
  // Two whole records take 746 bytes, so 100 more make 846, short of the 1119 that record 2 needs
  // to be complete.
  orders.resize(orders.size() + 100, ' ');
  t::writeFile(dir.file("Auftrag.QMV"), orders);
  // The second file holds three whole records, each with booking number 11. When the order record
  // is deleted or cut off, 0x20202020 instead of 11 shows that the document buffer is blanked
  // along with it.
  t::writeRecords(dir.file("Auftrag2.QMV"), {doc(), doc(), doc()});
  inChildProcess([&] {
    t::openLibrary(dir.path());
    for (const auto& c : cases) {
      // 99 is no customer link of any case, so a load that left the parameter alone would show.
      int32_t customer = 99;
      EXPECT_EQ(P_AUFTRAGLADEN(c.record, &customer), 1) << c.name;
      EXPECT_EQ(customer, c.customer) << c.name;
      EXPECT_EQ(P_AUFTRAGSTATUS(), c.status) << c.name;
      EXPECT_EQ(P_GETAUFTRAGBUCHNR1(), c.booking1) << c.name;
    }
    EXPECT_EQ(P_AUFTRAGLADEN(0, nullptr), 0);
  });
}

TEST(MerxOrderRecords, ASavedPairKeepsEveryByteAndTheSetters) {
  TempDir dir;
  t::writeRecords(dir.file("Auftrag.QMV"), {order("1"), order("2")});
  t::writeRecords(dir.file("Auftrag2.QMV"), {doc(), doc()});
  const auto before = t::readFile(dir.file("Auftrag.QMV"));
  const auto beforeDoc = t::readFile(dir.file("Auftrag2.QMV"));
  inChildProcess([&] {
    t::openLibrary(dir.path());
    int32_t customer = 0;
    P_AUFTRAGLADEN(1, &customer);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(1), 1);
    // Nothing was set between load and save, so both files must come back byte for byte, the
    // marker at byte 130 included.
    EXPECT_EQ(t::readFile(dir.file("Auftrag.QMV")), before);
    EXPECT_EQ(t::readFile(dir.file("Auftrag2.QMV")), beforeDoc);
    // 6 is SaleBooked with PaymentBooked. It goes to VodiStatus in the document record, which is
    // why the order file still equals its first copy at the end.
    P_SETAUFTRAGSTATUS2(6);
    P_SETAUFTRAGBUCHNR1(4711);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(1), 1);
  });
  const auto after = t::readFile(dir.file("Auftrag2.QMV"));
  auto expected = beforeDoc;
  const auto changed = doc(4711).i16(165, 6).bytes();
  // Record 1 of the second file starts at 167, and record 0 must stay as it was.
  std::copy(changed.begin(), changed.end(), expected.begin() + 167);
  EXPECT_EQ(after, expected) << "only the status and the booking number changed";
  EXPECT_EQ(t::readFile(dir.file("Auftrag.QMV")), before);
}

// Entry 3 of the counters numbers the Auftrag orders and entry 4 the Abo orders. A save must raise
// only the counter of the open kind.
TEST(MerxOrderRecords, NewOrdersAppendAndTakeTheirKindsCounter) {
  const struct {
    const char* name;
    int32_t mode;
    const char* file;
    const char* docFile;
    int counter;
  } cases[] = {{"Auftrag", 0, "Auftrag.QMV", "Auftrag2.QMV", 3}, {"Abo", 1, "Abo.QMV", "Abo2.QMV", 4}};
  for (const auto& c : cases) {
    TempDir dir;
    t::writeRecords(dir.file(c.file), {order("1")});
    t::writeRecords(dir.file(c.docFile), {doc()});
    t::writeCounters(dir.path(), {1, 1, 1, 1500, 1500, 1500});
    inChildProcess([&] {
      t::openLibrary(dir.path(), c.mode);
      int32_t customer = 0;
      // The file holds one record, so loading 4 gives the blank pair. Saving under the same 4 then
      // appends as record 1 and leaves no gap.
      P_AUFTRAGLADEN(4, &customer);
      EXPECT_EQ(P_AUFTRAGSPEICHERN(4), 1) << c.name << ": the slot of the load appends";
    });
    EXPECT_EQ(t::recordOf(dir.file(c.file), 1, 373), blankOrder("1500", 0).bytes()) << c.name;
    EXPECT_EQ(t::recordOf(dir.file(c.docFile), 1, 167), blankDoc().bytes()) << c.name;
    for (int k = 3; k <= 5; ++k) EXPECT_EQ(t::counterOf(dir.path(), k), k == c.counter ? 1501 : 1500) << c.name;
  }
}

TEST(MerxOrderRecords, RefusedSavesGiveZero) {
  TempDir dir;
  // Record 0 has no customer, record 1 has a number above the counter, and record 2 is deleted
  // with the customer link -1.
  t::writeRecords(dir.file("Auftrag.QMV"), {order("1", -1), order("2000"), order(t::kDeleted, -1)});
  t::writeRecords(dir.file("Auftrag2.QMV"), {doc(), doc(), doc()});
  t::writeCounters(dir.path(), {1, 1, 1, 1500});
  const auto before = t::readFile(dir.file("Auftrag.QMV"));
  inChildProcess([&] {
    t::openLibrary(dir.path());
    int32_t customer = 0;
    P_AUFTRAGLADEN(0, &customer);
    EXPECT_EQ(customer, -1);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(0), 0) << "no customer";
    EXPECT_EQ(t::alertNumbers(), std::vector<int>{37});
    P_AUFTRAGLADEN(2, &customer);
    // The stored link is -1, but the load put the blank pair with link 0 into the buffers, and the
    // customer check looks at the buffers.
    EXPECT_EQ(P_AUFTRAGSPEICHERN(2), 1) << "the blank of a deleted order has customer 0";
    P_AUFTRAGLADEN(1, &customer);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(5), 0) << "more than one record past the end";
    EXPECT_EQ(t::alertNumbers(), (std::vector<int>{37, 2}));
    // The counter moves to one past the buffer's number 2000 even though the write itself was
    // refused.
    EXPECT_EQ(t::counterOf(dir.path(), 3), 2001) << "number 2000 at the counter 1500";
    // 1119 bytes leave no room for a fourth order record, while a fourth document record would end
    // at 668 and still fit. The size check on the second file below therefore shows that no
    // document record stays behind without its order.
    t::limitFileSize(3 * 373);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(3), 0) << "the append fails";
  });
  EXPECT_EQ(t::fileSize(dir.file("Auftrag.QMV")), 3u * 373);
  EXPECT_EQ(t::fileSize(dir.file("Auftrag2.QMV")), 3u * 167) << "no half pair";
}

}  // namespace
