/*
 * Keeps the one current employee record in the staff buffer and moves it to and from the staff
 * file. A new record starts as a blank buffer plus a slot number, which the caller hands to the
 * save after filling in the fields. The mark at offset 0 decides whether a slot is in use: a
 * record saved with -1 still there counts as free and is given out again.
 */
#include "orderdata/staff_records.h"

#include <algorithm>

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/record_fields.h"

namespace bex::merx {

void ClearStaffRecord(Library& lib) {
  auto& b = lib.buffers.staff;
  fillBlanks(b);
  putI32(b, TStaffRecord::StaffSlotMark, -1);
  // A negative length counts as 0, so the suggested number is then 1; a file of 1254 bytes holds
  // two records and suggests 3.
  const double length = static_cast<double>(std::max<std::int64_t>(lib.store.staff.length(), 0));
  putText(b, TStaffRecord::NUMMER, NumberText(length / static_cast<double>(kStaffLength) + 1));
  putI16(b, TStaffRecord::Reserved485, 0);
  putText(b, TStaffRecord::Amount548, trimBlanks(FixedNumberText(0, 10, 2)));
  putI32(b, TStaffRecord::Reserved619, 0);
  putI32(b, TStaffRecord::Reserved623, 0);
}

std::int32_t NewStaffRecord(Library& lib) {
  const RecordFile& file = lib.store.staff;
  std::int64_t n = 0;
  Record<kStaffLength> rec{};
  // A trailing part record cannot be read: the walk ends there, at the count.
  while (file.inRange(static_cast<double>(n)) && file.read(n, rec) && getI32(rec, TStaffRecord::StaffSlotMark) != -1) ++n;
  ClearStaffRecord(lib);
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

void LoadStaffRecord(Library& lib, std::int32_t n) {
  Record<kStaffLength> rec{};
  if (lib.store.staff.inRange(n) && lib.store.staff.read(n, rec) && getI32(rec, TStaffRecord::StaffSlotMark) != -1) {
    lib.buffers.staff = rec;
    return;
  }
  ClearStaffRecord(lib);
}

bool SaveStaffRecord(Library& lib, std::int32_t n) {
  if (lib.store.staff.write(n, lib.buffers.staff)) return true;
  ShowLibraryMessage(0, 2);
  return false;
}

}  // namespace bex::merx
