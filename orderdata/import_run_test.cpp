// The invoicing import's calls, in its order, over the folder a new user
// tries first (written by the fixture generator): what it books, and that
// only the booked orders' status and booking-number bytes change.
#include <gtest/gtest.h>

#include <map>

#include "orderdata/child_process.h"
#include "orderdata/fixtures/invoicing_folder.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
namespace fx = bex::merx::fixtures;
using t::inChildProcess;
using t::TempDir;

// As bit numbers these give the masks 2 and 4, so an order with both bookings has the status word
// 6.
constexpr int32_t kSaleBooked = 1;     // bit numbers
constexpr int32_t kPaymentBooked = 2;
// These belong to the other status word, the one from P_AUFTRAGSTATUS, so kClosed and kSaleBooked
// may both be 1.
constexpr int32_t kClosed = 1;
constexpr int32_t kCancelled = 5;
constexpr int32_t kInvoicePrinted = 7;

// One run: order number -> what was booked ("sale <text>", "payment").
std::map<int32_t, std::string> importRun(const std::string& dir, int32_t& nextDocument) {
  std::map<int32_t, std::string> booked;
  EXPECT_EQ(P_PATH_INI(dir.c_str()), 1);
  EXPECT_EQ(P_OPEN_ALL(0), 1);
  int32_t n = 0;
  P_AUFTRAGFINDE(&n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t customer = 0;
    P_AUFTRAGLADEN(i, &customer);
    const int32_t status = P_AUFTRAGSTATUS();
    const int32_t fibu = P_AUFTRAGSTATUS2();
    if (P_GETBIT(fibu, kSaleBooked) && P_GETBIT(fibu, kPaymentBooked)) continue;
    if (P_GETBIT(status, kCancelled)) continue;
    if (!P_GETBIT(fibu, kSaleBooked) && P_GETBIT(status, kInvoicePrinted)) {
      P_KUNDENLADEN(customer);
      const char* text = nullptr;
      if (P_IMPORT_VODI(i, &text) == 1) {
        // The setters take no order number and work on the loaded order, so order i is loaded
        // again before its fields are set and saved.
        P_AUFTRAGLADEN(i, &customer);
        P_SETAUFTRAGBUCHNR1(nextDocument++);
        P_SETAUFTRAGBUCHNR2(0);
        P_SETAUFTRAGSTATUS2(
            static_cast<int16_t>(P_CLRBIT(P_SETBIT(P_AUFTRAGSTATUS2(), kSaleBooked), kPaymentBooked)));
        EXPECT_EQ(P_AUFTRAGSPEICHERN(i), 1) << i;
        booked[i] = std::string("sale ") + text;
      } else {
        booked[i] = "refused";
        P_AUFTRAGLADEN(i, &customer);
      }
    }
    // Reads both words again, as status and fibu date from before the sale was booked. An order
    // that is closed thus gets its sale and its payment in one pass.
    if (P_GETBIT(P_AUFTRAGSTATUS(), kClosed) && !P_GETBIT(P_AUFTRAGSTATUS2(), kPaymentBooked) &&
        P_GETBIT(P_AUFTRAGSTATUS2(), kSaleBooked)) {
      P_SETAUFTRAGBUCHNR2(nextDocument++);
      P_SETAUFTRAGSTATUS2(static_cast<int16_t>(P_SETBIT(P_SETBIT(P_AUFTRAGSTATUS2(), kSaleBooked), kPaymentBooked)));
      EXPECT_EQ(P_AUFTRAGSPEICHERN(i), 1) << i;
      booked[i] += booked[i].empty() ? "payment" : " payment";
    }
  }
  EXPECT_EQ(P_CLOSE_ALL(), 1);
  return booked;
}

TEST(MerxImportRun, BooksEachOrderOnceAndChangesOnlyItsBookkeepingBytes) {
  TempDir dir;
  fx::writeFolder(dir.path(), fx::demoFolder(2026));
  const auto orders = t::readFile(dir.file("Auftrag.QMV"));
  const auto docs = t::readFile(dir.file("Auftrag2.QMV"));
  const auto positions = t::readFile(dir.file("Position.QMV"));
  inChildProcess([&] {
    MERX_SET_ALERT_HANDLER(t::recordAlert);
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    int32_t next = 100;
    const auto first = importRun(dir.path(), next);
    // After the total come pairs of a gross sum and the tax in it: in order 3, 139 with 22.19 (19
    // %) and 21.4 with 1.4 (7 %) make 160.4. Order 2 is cancelled and has no entry.
    const std::map<int32_t, std::string> expected = {
        {0, "sale 238;238;38;0;0;0;0;0;0;0;0;"},
        {1, "sale 32.1;0;0;32.1;2.1;0;0;0;0;0;0; payment"},
        {3, "sale 160.4;139;22.19;21.4;1.4;0;0;0;0;0;0;"},
        {4, "refused"},
        {5, "sale 100;0;0;0;0;0;0;0;0;0;0;"},
    };
    EXPECT_EQ(first, expected);
    // Five numbers are used: 100 for order 0, 101 and 102 for the sale and payment of order 1, 103
    // for order 3 and 104 for order 5.
    EXPECT_EQ(next, 105);
    const auto second = importRun(dir.path(), next);
    EXPECT_EQ(second, (std::map<int32_t, std::string>{{4, "refused"}})) << "a second run books nothing twice";
    EXPECT_TRUE(t::seenAlerts().empty());
  });
  EXPECT_EQ(t::readFile(dir.file("Auftrag.QMV")), orders);
  EXPECT_EQ(t::readFile(dir.file("Position.QMV")), positions);
  const auto after = t::readFile(dir.file("Auftrag2.QMV"));
  // Must hold before the loop, which reads after at the positions of docs.
  ASSERT_EQ(after.size(), docs.size());
  for (std::size_t b = 0; b < docs.size(); ++b) {
    const std::size_t record = b / 167, at = b % 167;
    const bool booked = record == 0 || record == 1 || record == 3 || record == 5;
    // Bytes 149 to 152 hold the sale's number, 153 to 156 the payment's, and 165 and 166 the
    // booking status.
    const bool bookkeeping = (at >= 149 && at < 157) || at == 165 || at == 166;
    if (!(booked && bookkeeping)) {
      EXPECT_EQ(after[b], docs[b]) << "record " << record << " byte " << at;
    }
  }
  EXPECT_EQ(t::i32At(after, 149), 100);
  EXPECT_EQ(t::i32At(after, 153), 0);
  EXPECT_EQ(t::i16At(after, 165), 2);
  EXPECT_EQ(t::i32At(after, 167 + 153), 102) << "the payment of order 5002";
  EXPECT_EQ(t::i16At(after, 167 + 165), 6);
  EXPECT_EQ(t::i32At(after, 2 * 167 + 149), 0x20202020) << "the cancelled order keeps its blank fill";
}

}  // namespace
