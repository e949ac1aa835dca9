#pragma once
// Customers of Kunden.QMV (542 bytes, channel 1). Loading a customer also
// loads its Spezial and Kunden2 records by their links, else their blank
// records: a new position takes its discount from the Spezial buffer, and the
// bank data come from there, so a stale buffer would carry another
// customer's conditions.
#include <cstdint>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"
#include "orderdata/side_records.h"

namespace bex::merx {

struct Library;

struct TCustomerRecord {
  static constexpr std::size_t kLength = kCustomerLength;
  static constexpr TextField NUMMER{0, 13};  // "**gelöscht**" marks a deleted record
  static constexpr TextField ANREDE{13, 13};
  static constexpr TextField KENNUNG{26, 13};
  static constexpr TextField FIRMA{39, 61};
  static constexpr TextField NAME{100, 61};
  static constexpr TextField VORNAME{161, 26};
  static constexpr TextField STRASSE{187, 61};
  static constexpr TextField PLZ{248, 10};
  static constexpr TextField ORT{258, 41};
  static constexpr TextField TELEFON{299, 21};
  static constexpr TextField TELEFAX{320, 21};
  static constexpr TextField BEMERKUNG1{341, 51};
  static constexpr TextField BEMERKUNG2{392, 51};
  static constexpr TextField KONTAKT{443, 16};
  static constexpr TextField UMSATZ{459, 16};
  static constexpr Int16Field MWST{475};  // bit 0: the customer pays no VAT
  static constexpr Int32Field SpecialLink{kCustomerSpecialLink};  // Spezial.QMV record, -1 none
  static constexpr TextField LAND{503, 5};
  static constexpr TextField MAHN1{529, 3};
  static constexpr TextField MAHN2{532, 3};
  static constexpr TextField ExtensionLink{kCustomerExtensionLink, kCustomerExtensionWidth};  // "-1" none
};

// True when the customer in rec pays no VAT (MWST bit 0).
bool customerPaysNoVat(ConstBytes customer);

// Customer n into the buffer, or the blank customer (CustomerNotFound set;
// n at or beyond the end becomes CustomerNewSlot); then its Spezial and
// Kunden2 records by link, read only, else their blank records.
void LoadCustomerRecord(Library& lib, std::int32_t n);
// Writes the buffer as customer n (CustomerNewSlot appends). True only when
// the whole record was written; false after "Nein" to message 28 and after
// message 2. n receives the record number written.
bool SaveCustomerRecord(Library& lib, std::int32_t& n);
void ClearCustomerRecord(Library& lib);

}  // namespace bex::merx
