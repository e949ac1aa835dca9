/*
 * Loads, clears and saves one customer through the library's shared customer buffer. Loading
 * decides whether the record is live, notes the slot for a new customer and brings in the two
 * companion records. Saving relies on the flags that loading left behind, so it belongs after a
 * load of the same record number.
 */
#include "orderdata/customer_records.h"

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/number_counters.h"
#include "orderdata/record_io.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

// Only names and street count, so a customer with nothing but a telephone number is still almost
// empty.
bool almostEmpty(ConstBytes c) {
  for (TextField f : {TCustomerRecord::FIRMA, TCustomerRecord::NAME, TCustomerRecord::VORNAME, TCustomerRecord::STRASSE})
    if (!trimBlanks(getText(c, f)).empty()) return false;
  return true;
}


}  // namespace

bool customerPaysNoVat(ConstBytes customer) { return (getI16(customer, TCustomerRecord::MWST) & 1) != 0; }

void LoadCustomerRecord(Library& lib, std::int32_t n) {
  Record<kCustomerLength> rec{};
  const RecordRead read = readRecord(lib.store.customer, n, rec);
  const bool live = read == RecordRead::Read && !isDeletedNumber(getText(rec, TCustomerRecord::NUMMER));
  // A deleted record and a failed read offer no new slot; a negative n out of range leaves the
  // slot as it was.
  if (read != RecordRead::OutOfRange)
    lib.records.customerNewSlot = -1;
  else if (n >= 0)
    lib.records.customerNewSlot = n;
  lib.records.customerNotFound = !live;
  if (live)
    lib.buffers.customer = rec;
  else
    ClearCustomerRecord(lib);
  // The companions follow the customer, so that no position or bank datum of
  // the customer loaded before stays behind. Their loads range-check the link.
  const std::int32_t owner = lib.records.customerNotFound ? -1 : n;
  LoadSpecialRecord(lib, owner, getI32(lib.buffers.customer, TCustomerRecord::SpecialLink));
  LoadCustomerExtRecord(lib, owner, customerExtensionLink(lib.buffers.customer));
}

void ClearCustomerRecord(Library& lib) {
  auto& c = lib.buffers.customer;
  fillBlanks(c);
  putText(c, TCustomerRecord::UMSATZ, "0");
  putText(c, TCustomerRecord::KONTAKT, todayText());
  putI16(c, TCustomerRecord::MWST, 0);
  // Both links must say "none" here, because LoadCustomerRecord reads them from the buffer right
  // after clearing it.
  putI32(c, TCustomerRecord::SpecialLink, -1);
  putText(c, TCustomerRecord::ExtensionLink, "-1");
  putText(c, TCustomerRecord::NUMMER, "");
}

bool SaveCustomerRecord(Library& lib, std::int32_t& n) {
  auto& c = lib.buffers.customer;
  const std::string number = trimBlanks(getText(c, TCustomerRecord::NUMMER));
  // Asked before a number is settled, so a refusal leaves the buffer unchanged. A record carrying
  // the deletion marker is saved without the question.
  if (almostEmpty(c) && number != kDeletedMarker && lib.records.customerNotFound && ShowLibraryMessage(2, 28) == 2)
    return false;
  if (!settleRecordNumber(lib, c, TCustomerRecord::NUMMER, lib.counters.values[kCustomerCounter])) {
    ShowLibraryMessage(0, 2);
    return false;
  }
  // Settling the slot counts the file as P_KUNDENFINDE does, result word included.
  if (n == lib.records.customerNewSlot) lib.lastResult = 1;
  std::int64_t target = n;
  // n and customerNotFound change only after the write has succeeded.
  if (!saveRecordAt(lib.store.customer, target, lib.records.customerNewSlot, c)) return false;
  lib.records.customerNotFound = false;
  n = static_cast<std::int32_t>(target);
  return true;
}

}  // namespace bex::merx
