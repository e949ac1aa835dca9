#pragma once
// Employees of the invoicing program (sales staff with bank data and
// commission): Mitarbei.QMV, 627-byte records, one current record in the staff
// buffer, whose fields the resolver serves as the MITARBEITER names. A record
// whose first int32 is -1 is free. Employees have no not-found flag, no
// new-record slot and no almost-empty check.
#include <cstdint>

namespace bex::merx {

struct Library;

namespace staff {
inline constexpr std::size_t kSlotMark = 0;  // int32, -1 free
inline constexpr std::size_t kNummer = 4, kNummerWidth = 13;
inline constexpr std::size_t kAnrede = 17, kAnredeWidth = 13;
inline constexpr std::size_t kName1 = 91, kName1Width = 61;
inline constexpr std::size_t kName2 = 152, kName2Width = 61;
inline constexpr std::size_t kStrasse = 213, kStrasseWidth = 61;
inline constexpr std::size_t kPlz = 274, kPlzWidth = 10;
inline constexpr std::size_t kOrt = 284, kOrtWidth = 41;
inline constexpr std::size_t kTelefon = 325, kTelefonWidth = 21;
inline constexpr std::size_t kTelefax = 346, kTelefaxWidth = 21;
inline constexpr std::size_t kBank = 487, kBankWidth = 31;
inline constexpr std::size_t kBankleitzahl = 518, kBankleitzahlWidth = 13;
inline constexpr std::size_t kKontonummer = 531, kKontonummerWidth = 13;
inline constexpr std::size_t kProvision = 559, kProvisionWidth = 13;
}  // namespace staff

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
