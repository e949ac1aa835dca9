#pragma once
// The two companion records a customer can own: Spezial.QMV (156 bytes: price
// level, discount, extra texts, VAT id, bank data) and Kunden2.QMV (468 bytes:
// a second address and three contact persons). The customer buffer links to
// them by SpecialLink (int32) and ExtensionLink (decimal text); -1 is none. A
// record whose first int32 (Owner) is -1 is free and is reused.
#include <cstdint>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"

namespace bex::merx {

struct Library;

struct TSpecialRecord {
  static constexpr std::size_t kLength = kSpecialLength;
  static constexpr Int32Field Owner{0};           // -1 free
  static constexpr std::size_t VK = 4;            // signed byte, price level
  static constexpr std::size_t RABATT = kSpecialDiscount;  // signed byte, discount percent
  static constexpr TextField ZUSATZNR{6, 13};
  static constexpr TextField ZUSATZ1{19, 31};
  static constexpr TextField ZUSATZ2{50, 31};
  static constexpr TextField EGID{81, 16};
  static constexpr TextField BANK{97, 31};
  static constexpr TextField BANKLEITZAHL{128, 13};
  static constexpr TextField KONTONUMMER{141, 13};
};

struct TCustomerExtRecord {
  static constexpr std::size_t kLength = kCustomerExtLength;
  static constexpr Int32Field Owner{0};  // -1 free
  static constexpr TextField STRASSE2{4, 61};
  static constexpr TextField PLZ2{65, 10};
  static constexpr TextField ORT2{75, 41};
  static constexpr TextField TELEFON2{116, 21};
  static constexpr TextField TELEFAX2{137, 21};
  static constexpr TextField ANSPRECHPARTNER1{158, 60};
  static constexpr TextField ANTELEFON1{218, 21};
  static constexpr TextField ANTELEFAX1{239, 21};
  static constexpr TextField ANSPRECHPARTNER2{260, 60};
  static constexpr TextField ANTELEFON2{320, 21};
  static constexpr TextField ANTELEFAX2{341, 21};
  static constexpr TextField ANSPRECHPARTNER3{362, 60};
  static constexpr TextField ANTELEFON3{422, 21};
  static constexpr TextField ANTELEFAX3{443, 21};
};

// ExtensionLink of a customer record as a record number; -1 when it names none.
std::int32_t customerExtensionLink(ConstBytes customer);

void ClearSpezialRecord(Library& lib, std::int32_t owner);
// The customer's own record when linked, else the first free record from the
// remembered start, else the end of the file. The Spezial buffer is unchanged.
std::int32_t FindFreeSpezialRecord(Library& lib, std::int32_t owner);
void LoadSpecialRecord(Library& lib, std::int32_t owner, std::int32_t n);
void NewSpecialRecord(Library& lib, std::int32_t owner, std::int32_t& n);
// Writes the Spezial buffer as record n (the pending new slot is settled by a
// fresh search); n receives the number written. False after message 2: the
// write failed, or n lies more than one record beyond the end.
bool SaveSpecialRecord(Library& lib, std::int32_t& n);

void ClearCustomerExtRecord(Library& lib, std::int32_t owner);
std::int32_t FindFreeCustomerExtRecord(Library& lib, std::int32_t owner);
void LoadCustomerExtRecord(Library& lib, std::int32_t owner, std::int32_t n);
void NewCustomerExtRecord(Library& lib, std::int32_t owner, std::int32_t& n);
bool SaveCustomerExtRecord(Library& lib, std::int32_t& n);

}  // namespace bex::merx
