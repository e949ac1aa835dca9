#pragma once
// Employees of the invoicing program (sales staff with bank data and
// commission): Mitarbei.QMV, 627-byte records, one current record in the staff
// buffer, whose fields the resolver serves as the MITARBEITER names. A record
// whose first int32 is -1 is free. Employees have no not-found flag, no
// new-record slot and no almost-empty check.
#include <cstdint>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"

namespace bex::merx {

struct Library;

struct TStaffRecord {
  static constexpr std::size_t kLength = kStaffLength;
  static constexpr Int32Field StaffSlotMark{0};  // -1 free
  static constexpr TextField NUMMER{4, 13};
  static constexpr TextField ANREDE{17, 13};
  static constexpr TextField NAME1{91, 61};
  static constexpr TextField NAME2{152, 61};
  static constexpr TextField STRASSE{213, 61};
  static constexpr TextField PLZ{274, 10};
  static constexpr TextField ORT{284, 41};
  static constexpr TextField TELEFON{325, 21};
  static constexpr TextField TELEFAX{346, 21};
  static constexpr Int16Field Reserved485{485};  // 0 in a blank record
  static constexpr TextField BANK{487, 31};
  static constexpr TextField BANKLEITZAHL{518, 13};
  static constexpr TextField KONTONUMMER{531, 13};
  static constexpr TextField Amount548{548, 11};  // number text, "0.00" in a blank record
  static constexpr TextField PROVISION{559, 13};  // commission amount as number text
  static constexpr Int32Field Reserved619{619};
  static constexpr Int32Field Reserved623{623};
};

// Blank record: blanks, free mark -1, NUMMER the number an employee appended
// at the end would get (whole records + 1), the number text at 548 "0.00".
void ClearStaffRecord(Library& lib);
// The first free record from 0, else the record count; the buffer is blank.
std::int32_t NewStaffRecord(Library& lib);
// Record n into the buffer; a free record, n out of range or a read error
// leave the blank record.
void LoadStaffRecord(Library& lib, std::int32_t n);
// Writes the buffer as record n. False after message 2: the write failed, n
// is negative or lies more than one record beyond the end.
bool SaveStaffRecord(Library& lib, std::int32_t n);

}  // namespace bex::merx
