/*
 * Keeps orders and customers in vectors whose index is the record number. DllLoadOrder copies a
 * record into the buffer, the status, booking-number and order-text calls work on that copy, and
 * DllSaveOrder writes it back, so changes without a save are lost at the next load.
 * DllImportValues reads the stored record instead of the buffer. The public members set the data
 * and faults and count the calls.
 */
#pragma once
// An order-data library in memory for the import tests: orders with their
// status words, totals and texts, customers, one order buffer as the library
// keeps it, and faults to inject (a refused open, a save that fails).
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/order_data.h"

namespace bex::exchange::testing {

// A plain value, so one assignment loads or saves the whole order.
struct FakeOrder {
  std::string number;
  // Index into FakeOrderData::customers, not the customer's number.
  std::int32_t customer = 0;
  // Bits count from 0, so closed is 2, cancelled 32 and printed 128; a printed and closed order
  // has 130.
  std::int16_t status = 0;  // bit 1 closed, 5 cancelled, 7 printed
  std::int16_t vodi = 0;    // bit 1 sale booked, 2 payment booked
  std::string date;         // AUFTRAG.DATUM
  std::string paidDate;     // AUFTRAG.BEARDATUM
  std::array<double, 5> gross{};
  std::array<double, 5> tax{};
  // Any negative value selects the sum, so a negative total cannot be set here.
  double total = -1;  // value 0; -1: the sum of gross
  std::string paymentType;
  std::string paid;  // AUFTRAG.BEGLICHEN
  // Makes DllImportValues report result 0, although the amounts are still filled in.
  bool damaged = false;
  std::int32_t bookNo1 = 0;
  std::int32_t bookNo2 = 0;
};

struct FakeCustomer {
  std::string number;
  std::string firm;
  std::string firstName;
  std::string town;
};

// Masks for the two words. kClosedBit and kSaleBit are both 2 but belong to status and vodi
// respectively.
inline constexpr std::int16_t kPrinted = 1 << 7;
inline constexpr std::int16_t kClosedBit = 1 << 1;
inline constexpr std::int16_t kCancelledBit = 1 << 5;
inline constexpr std::int16_t kSaleBit = 1 << 1;
inline constexpr std::int16_t kPaymentBit = 1 << 2;

class FakeOrderData : public IOrderData {
 public:
  std::vector<FakeOrder> orders;
  std::vector<FakeCustomer> customers;
  std::array<std::string, 5> vatTexts = {"19", "7", "0", "0", "0"};
  std::int16_t openResult = 1;
  std::int16_t pathResult = 1;
  // A refused save still counts in saves and leaves the stored order as it was.
  std::set<std::int32_t> failingSaves;  // records whose save returns 0
  int opens = 0;
  int closes = 0;
  int saves = 0;

  std::int16_t DllIni(const std::string&) override { return 1; }
  std::int16_t DllPathIni(const std::string&) override { return pathResult; }
  // Counts refused opens too.
  std::int16_t DllOpenAll(std::int32_t) override {
    ++opens;
    return openResult;
  }
  std::int16_t DllCloseAll() override {
    ++closes;
    return 1;
  }
  std::string DllGetData(const std::string& name) override {
    // The digit after "{MWST_" picks the text, so it must be 0 to 4.
    if (name.rfind("{MWST_", 0) == 0) return vatTexts[name[6] - '0'];
    // Before the first load, or with an index outside the vector, every customer text is empty.
    const FakeCustomer c = m_customer >= 0 && m_customer < static_cast<int>(customers.size()) ? customers[m_customer]
                                                                                                : FakeCustomer{};
    // Built anew on each call from the buffer, so it shows changes not yet saved. Order "12" has
    // the invoice number "R12".
    const std::map<std::string, std::string> texts = {
        {"{AUFTRAG.NUMMER}", m_order.number},
        {"{AUFTRAG.DATUM}", m_order.date},
        {"{AUFTRAG.BEARDATUM}", m_order.paidDate},
        {"{AUFTRAG.VERSANDART}", m_order.paymentType},
        {"{AUFTRAG.BEGLICHEN}", m_order.paid},
        {"{AUFTRAG.RECHNUNGSNUMMER}", "R" + m_order.number},
        {"{KUNDEN.NUMMER}", c.number},
        {"{KUNDEN.FIRMA}", c.firm},
        {"{KUNDEN.VName}", c.firstName},
        {"{KUNDEN.VORNAME}", c.firstName},
        {"{KUNDEN.POrt}", c.town},
        {"{KUNDEN.ORT}", c.town},
    };
    const auto it = texts.find(name);
    return it == texts.end() ? std::string() : it->second;
  }
  std::int16_t DllLoadCustomer(std::int32_t rec) override {
    m_customer = rec;
    return -1;
  }
  // Passes on the customer's record but does not load it; that takes a separate DllLoadCustomer.
  // An unknown record throws through at().
  std::int16_t DllLoadOrder(std::int32_t rec, std::int32_t& customerRec) override {
    m_record = rec;
    m_order = orders.at(rec);
    customerRec = m_order.customer;
    return -1;
  }
  // Writes the buffer to the record given, whichever one was loaded.
  std::int16_t DllSaveOrder(std::int32_t rec) override {
    ++saves;
    if (failingSaves.count(rec)) return 0;
    orders.at(rec) = m_order;
    return -1;
  }
  std::int32_t DllFindOrders() override { return static_cast<std::int32_t>(orders.size()); }
  ImportValues DllImportValues(std::int32_t rec) override {
    const FakeOrder& o = orders.at(rec);
    ImportValues v;
    v.result = o.damaged ? 0 : 1;
    double sum = 0;
    for (int k = 0; k < 5; ++k) {
      // Gross and tax alternate: slot k = 2 fills values 4 and 5.
      v.values[2 * k] = o.gross[k];
      v.values[2 * k + 1] = o.tax[k];
      sum += o.gross[k];
    }
    v.value0 = o.total < 0 ? sum : o.total;
    return v;
  }
  // A set bit is reported as -1, so callers must test for nonzero, not for 1.
  std::int16_t DllGetBit(std::int32_t value, std::int32_t bit) override { return (value >> bit) & 1 ? -1 : 0; }
  // Only computes: 128 with bit 1 gives 130. The word changes when the result goes to one of the
  // status setters.
  std::int16_t DllSetBit(std::int32_t value, std::int32_t bit) override {
    return static_cast<std::int16_t>(value | (1 << bit));
  }
  std::int16_t DllClrBit(std::int32_t value, std::int32_t bit) override {
    return static_cast<std::int16_t>(value & ~(1 << bit));
  }
  std::int16_t DllOrderStatus() override { return m_order.status; }
  std::int16_t DllOrderStatus2() override { return m_order.vodi; }
  std::int16_t DllSetOrderStatus(std::int16_t s) override { return m_order.status = s; }
  std::int16_t DllSetOrderStatus2(std::int16_t s) override { return m_order.vodi = s; }
  std::int32_t DllGetOrderBookNo1() override { return m_order.bookNo1; }
  std::int32_t DllSetOrderBookNo1(std::int32_t n) override { return m_order.bookNo1 = n; }
  std::int32_t DllSetOrderBookNo2(std::int32_t n) override { return m_order.bookNo2 = n; }

 private:
  std::int32_t m_record = -1;
  std::int32_t m_customer = -1;
  FakeOrder m_order;
};

}  // namespace bex::exchange::testing
