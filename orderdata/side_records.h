#pragma once
// The two companion records a customer can own: Spezial.QMV (156 bytes: price
// level, discount, extra texts, VAT id, bank data) and Kunden2.QMV (468 bytes:
// a second address and three contact persons). The customer buffer links to
// them by SpecialLink (int32) and ExtensionLink (decimal text); -1 is none. A
// record whose first int32 (Owner) is -1 is free and is reused.
#include <cstdint>

namespace bex::merx {

struct Library;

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
