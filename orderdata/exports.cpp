// The C layer: argument checks, the set-up guard and the exception barrier.
// Every export maps an internal fault to the result of a failed call.
#include "orderdata/merxdll.h"

#include <cstdint>
#include <string>

#include "orderdata/article_records.h"
#include "orderdata/customer_records.h"
#include "orderdata/field_resolver.h"
#include "orderdata/library.h"
#include "orderdata/order_records.h"
#include "orderdata/order_totals.h"
#include "orderdata/position_records.h"
#include "orderdata/stock_records.h"
#include "orderdata/messages.h"
#include "orderdata/record_fields.h"
#include "orderdata/store.h"

using bex::merx::lib;
using bex::merx::Library;

namespace {

// A C++ exception must not pass into a caller behind the C interface, and with noexcept an escape
// would end the process. State changed before the throw stays changed, which is why P_GETDATA and
// P_IMPORT_VODI empty their output before the work that may throw.
template <class F>
std::int32_t guarded(std::int32_t failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// True once the set-up has allocated the record buffers in the shared Library object; the exports
// that touch records or buffers return 0 until then.
bool ready() { return lib().buffersAllocated; }

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a bare cast would give
// -1,294,967,296.
std::int32_t toCount(std::int64_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n); }

// Only the low five bits count, so 33 means bit 1 and -1 means bit 31; a shift by 32 or more would
// be undefined.
std::uint32_t bitMask(std::int32_t bit) { return 1u << (static_cast<std::uint32_t>(bit) & 31u); }

// A load leaves a record or the blank record; its result is the result word.
template <class F>
std::int32_t loaded(F&& load) {
  if (!ready()) return 0;
  load();
  return lib().lastResult;
}

// A save's result word only when its whole record was written: a failed save
// reported as success would make the caller book the order twice.
template <class F>
std::int32_t saved(F&& save) {
  if (!ready()) return 0;
  return save() ? lib().lastResult : 0;
}

// The returned pointer belongs to the library: P_GETDATA and P_IMPORT_VODI share the one
// outputText, so the next call of either replaces the text and a caller must copy what it wants to
// keep.
const char* emptyOutput() {
  lib().outputText.clear();
  return lib().outputText.c_str();
}

}  // namespace

extern "C" {

// Has no ready() check because this call is what makes the library ready. A null path gives 0 and
// leaves it as it was.
int32_t P_DLL_INI(const char* dataPath) {
  return guarded(0, [&] { return dataPath == nullptr ? 0 : bex::merx::initialiseLibrary(dataPath); });
}

int32_t P_PATH_INI(const char* dataPath) {
  return guarded(0, [&] { return !ready() || dataPath == nullptr ? 0 : bex::merx::switchDataPath(dataPath); });
}

int32_t P_OPEN_ALL(int32_t mode) {
  return guarded(0, [&] { return ready() ? bex::merx::openAll(lib(), mode) : 0; });
}

// Closing twice is allowed: the result is 1 whether or not files were open, and ready() stays
// true, so P_OPEN_ALL can follow.
int32_t P_CLOSE_ALL(void) {
  return guarded(0, [&] {
    if (!ready()) return 0;
    bex::merx::closeAll(lib());
    return 1;
  });
}

int32_t P_GETDATA(const char* name, const char** value) {
  // One flag for the whole process: once a width suffix or a page word set
  // it, every later value keeps its trailing blanks.
  static std::uint8_t keepBlanks = 0;
  return guarded(0, [&] {
    if (!ready() || name == nullptr || value == nullptr) return 0;
    *value = emptyOutput();
    Library& l = lib();
    // Resolved in a local copy, so a throw leaves outputText empty and the caller's pointer at an
    // empty string.
    std::string text = name;
    bex::merx::ResolveFormVariable(l, bex::merx::printRunState(), text, keepBlanks);
    // The move can replace the string's storage and make the pointer stored above stale, so it has
    // to be fetched again.
    l.outputText = std::move(text);
    *value = l.outputText.c_str();
    l.lastResult = 1;
    return 1;
  });
}

int32_t P_KUNDENLADEN(int32_t rec) {
  return guarded(0, [&] { return loaded([&] { bex::merx::LoadCustomerRecord(lib(), rec); }); });
}

int32_t P_ARTIKELLADEN(int32_t rec) {
  return guarded(0, [&] { return loaded([&] { bex::merx::LoadArticleRecord(lib(), rec); }); });
}

int32_t P_LAGERLADEN(int32_t rec) {
  return guarded(0, [&] { return loaded([&] { bex::merx::LoadStockRecord(lib(), rec); }); });
}

// Hands back the customer number that the loader returns, ready to be passed to P_KUNDENLADEN. If
// the load throws, the caller's variable keeps its old value.
int32_t P_AUFTRAGLADEN(int32_t rec, int32_t* customerRec) {
  return guarded(0, [&] {
    if (!ready() || customerRec == nullptr) return 0;
    *customerRec = bex::merx::LoadOrderRecord(lib(), rec);
    return lib().lastResult;
  });
}

// Saves work on a copy of the record number: the number the save settles on
// does not reach the caller.
int32_t P_KUNDENSPEICHERN(int32_t rec) {
  return guarded(0, [&] { return saved([&] { return bex::merx::SaveCustomerRecord(lib(), rec); }); });
}

int32_t P_ARTIKELSPEICHERN(int32_t rec) {
  return guarded(0, [&] { return saved([&] { return bex::merx::SaveArticleRecord(lib(), rec); }); });
}

int32_t P_LAGERSPEICHERN(int32_t rec) {
  return guarded(0, [&] { return saved([&] { return bex::merx::SaveStockRecord(lib(), rec); }); });
}

int32_t P_AUFTRAGSPEICHERN(int32_t rec) {
  return guarded(0, [&] { return saved([&] { return bex::merx::SaveOrderRecord(lib(), rec); }); });
}

int32_t P_POSITIONENLADEN(double rec) {
  return guarded(0, [&] { return loaded([&] { bex::merx::LoadPositionRecord(lib(), rec); }); });
}

int32_t P_POSITIONENSPEICHERN(double rec) {
  return guarded(0, [&] { return saved([&] { return bex::merx::SavePositionRecord(lib(), rec); }); });
}

int32_t P_POSITIONENFINDE(double* rec) {
  return guarded(0, [&] {
    if (!ready() || rec == nullptr) return 0;
    *rec = bex::merx::FindFreePositionSlot(lib());
    return lib().lastResult;
  });
}

int32_t P_IMPORT_VODI(int32_t rec, const char** text) {
  return guarded(0, [&] {
    if (!ready() || text == nullptr) return 0;
    // A chain that cannot be summed whole gives 0 and no text: a partial sum
    // would be booked as the order's value.
    *text = emptyOutput();
    const auto result = bex::merx::ImportOrderText(lib(), rec);
    if (!result) return 0;
    lib().outputText = *result;
    *text = lib().outputText.c_str();
    return lib().lastResult = 1;
  });
}

// Records count from 0, so the number of records is also the number of the next new one: with
// three on file, 3. That slot is kept in the shared state as well.
int32_t P_KUNDENFINDE(int32_t* count) {
  return guarded(0, [&] {
    if (!ready() || count == nullptr) return 0;
    Library& l = lib();
    *count = toCount(l.store.customer.count());
    l.records.customerNewSlot = *count;
    l.lastResult = 1;
    return 1;
  });
}

// Unlike P_KUNDENFINDE, returns the result word as an earlier call left it; the count arrives
// through the pointer. P_AUFTRAGFINDE does the same.
int32_t P_ARTIKELFINDE(int32_t* count) {
  return guarded(0, [&] {
    if (!ready() || count == nullptr) return 0;
    Library& l = lib();
    *count = toCount(l.store.article.count());
    l.records.articleNewSlot = *count;
    return l.lastResult;
  });
}

int32_t P_AUFTRAGFINDE(int32_t* count) {
  return guarded(0, [&] {
    if (!ready() || count == nullptr) return 0;
    Library& l = lib();
    *count = toCount(l.store.order.count());
    l.records.orderNewSlot = *count;
    return l.lastResult;
  });
}

// Gives -1, a word with every bit set, for a set bit and 0 for a clear one. The three bit exports
// use no library state, so they work before the set-up.
int32_t P_GETBIT(int32_t value, int32_t bit) {
  return (static_cast<std::uint32_t>(value) & bitMask(bit)) != 0 ? -1 : 0;
}

int32_t P_SETBIT(int32_t value, int32_t bit) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | bitMask(bit));
}

int32_t P_CLRBIT(int32_t value, int32_t bit) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & ~bitMask(bit));
}

// Read as a signed 16-bit word, so 0x8002 arrives as -32766. A 0 can also mean that the set-up has
// not run.
int32_t P_AUFTRAGSTATUS(void) {
  return ready() ? bex::merx::getI16(lib().buffers.order, bex::merx::kOrderStatus) : 0;
}

int32_t P_AUFTRAGSTATUS2(void) {
  return ready() ? bex::merx::getI16(lib().buffers.orderDoc, bex::merx::kOrderDocVodiStatus) : 0;
}

// Changes the buffer only; the order file stays as it is.
int32_t P_SETAUFTRAGSTATUS(int16_t status) {
  if (!ready()) return 0;
  bex::merx::putI16(lib().buffers.order, bex::merx::kOrderStatus, status);
  return lib().lastResult = 1;
}

int32_t P_SETAUFTRAGSTATUS2(int16_t status) {
  if (!ready()) return 0;
  bex::merx::putI16(lib().buffers.orderDoc, bex::merx::kOrderDocVodiStatus, status);
  return lib().lastResult = 1;
}

// Until an order is loaded the buffer holds blanks, and four of them read as 0x20202020, not as 0.
int32_t P_GETAUFTRAGBUCHNR1(void) {
  return ready() ? bex::merx::getI32(lib().buffers.orderDoc, bex::merx::kOrderDocBookingNo1) : 0;
}

int32_t P_GETAUFTRAGBUCHNR2(void) {
  return ready() ? bex::merx::getI32(lib().buffers.orderDoc, bex::merx::kOrderDocBookingNo2) : 0;
}

int32_t P_SETAUFTRAGBUCHNR1(int32_t number) {
  if (!ready()) return 0;
  bex::merx::putI32(lib().buffers.orderDoc, bex::merx::kOrderDocBookingNo1, number);
  return lib().lastResult = 1;
}

int32_t P_SETAUFTRAGBUCHNR2(int32_t number) {
  if (!ready()) return 0;
  bex::merx::putI32(lib().buffers.orderDoc, bex::merx::kOrderDocBookingNo2, number);
  return lib().lastResult = 1;
}

// Needs no set-up, so a handler installed before P_DLL_INI also gets the alerts that the set-up
// raises.
void MERX_SET_ALERT_HANDLER(MerxAlertHandler handler) { bex::merx::setAlertHandler(handler); }

}  // extern "C"
