#pragma once
// The workstation registry CONTROLL.NET (260-byte slots: int32, name text 256)
// and the record claims CONTROLL.QMV (one 40-byte claim record per slot). A
// workstation's slot number is the number of its claim record. The files are
// opened for each operation and closed at its end; every routine swallows its
// own file errors. While this workstation holds no slot (OwnSlot -1) nothing
// is written, and the tests compare with every claim record.
#include <array>
#include <cstdint>

namespace bex::merx {

struct Library;

inline constexpr std::size_t kStationSlotLength = 260;
inline constexpr std::size_t kLockRecordLength = 40;
// Slots from 300 on are never freed, and their claims never count.
inline constexpr std::int64_t kMaxStationSlot = 300;

enum class ClaimField { Record1, Record2, Record3, Record4, Position, Record5, Memo };

struct NetControl {
  std::int32_t ownSlot = -1;
  std::array<std::uint8_t, kLockRecordLength> ownLockRecord{};
  // Held-elsewhere flags, each set by its test; Record5 shares the position flag.
  bool claim1HeldElsewhere = false;
  bool claim2HeldElsewhere = false;
  bool claim3HeldElsewhere = false;
  bool claim4HeldElsewhere = false;
  bool positionHeldElsewhere = false;
  bool memoHeldElsewhere = false;
  bool exclusiveLockHeld = false;
};

// Frees the slot registered under this workstation's StationId.
void NetLogOff(Library& lib);

// True while slot 0 of CONTROLL.NET reads "GESPERRT" and the lock is not this
// workstation's own: the invoicing program then works alone. A missing
// registry is not created for the question.
bool LockedByAnotherStation(Library& lib);

// Stores value in the own claim record's field (whole record, not read first).
void writeClaim(Library& lib, ClaimField field, double value);
// True when another workstation's record holds n in that field; also sets the
// field's held-elsewhere flag. A negative n (-1 for none) is never held.
bool testClaim(Library& lib, ClaimField field, double n);
// All claims but the memo claim back to none, written.
void ResetOwnLocks(Library& lib);

// The position claim writes before it tests; the memo store tests first.
bool ClaimPositionSlot(Library& lib, double n);  // true when held elsewhere
bool IsPositionSlotHeldElsewhere(Library& lib, double n);
void ClearPositionClaim(Library& lib);
void ClaimMemoBlock(Library& lib, std::int32_t n);
bool IsMemoBlockHeldElsewhere(Library& lib, std::int32_t n);

}  // namespace bex::merx
