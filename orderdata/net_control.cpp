/*
 * Lets workstations that share a directory see which records the others are using, through one
 * claim record per workstation in a common file. Claims go through writeClaim, which changes the
 * image of the own record kept in lib.net and stores that image whole. Questions go through
 * testClaim, which reads the other workstations' records from the file. The position and memo
 * functions are thin pairs over these two. Without an own slot no claim is written, and a
 * networkMode of 0 turns both claiming and testing off.
 */
#include "orderdata/net_control.h"

#include <algorithm>

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/record_fields.h"
#include "orderdata/record_file.h"

namespace bex::merx {
namespace {

constexpr char kRegistryFile[] = "CONTROLL.NET";
constexpr char kClaimFile[] = "CONTROLL.QMV";
constexpr std::size_t kSlotName = 4;
constexpr std::size_t kSlotNameWidth = 256;
constexpr char kExclusiveMark[] = "GESPERRT";

// Position is an 8-byte real and fills bytes 16 to 23; bytes 24 to 27 belong to no field. The
// workstations read each other's records by these offsets, so they cannot move.
std::size_t offsetOf(ClaimField f) {
  switch (f) {
    case ClaimField::Record1: return 0;
    case ClaimField::Record2: return 4;
    case ClaimField::Record3: return 8;
    case ClaimField::Record4: return 12;
    case ClaimField::Position: return 16;
    case ClaimField::Record5: return 28;
    case ClaimField::Memo: return 32;
  }
  return 0;
}

// An int32 fits a double exactly, so testClaim can compare any field with ==.
double readField(ConstBytes rec, ClaimField f) {
  return f == ClaimField::Position ? getF64(rec, offsetOf(f)) : static_cast<double>(getI32(rec, offsetOf(f)));
}

// For the integer fields value must lie in the int32 range; a fraction is cut off.
void putField(Bytes rec, ClaimField f, double value) {
  if (f == ClaimField::Position) putF64(rec, offsetOf(f), value);
  else putI32(rec, offsetOf(f), static_cast<std::int32_t>(value));
}

bool& flagOf(NetControl& net, ClaimField f) {
  switch (f) {
    case ClaimField::Record1: return net.claim1HeldElsewhere;
    case ClaimField::Record2: return net.claim2HeldElsewhere;
    case ClaimField::Record3: return net.claim3HeldElsewhere;
    case ClaimField::Record4: return net.claim4HeldElsewhere;
    case ClaimField::Position:
    case ClaimField::Record5: return net.positionHeldElsewhere;
    case ClaimField::Memo: return net.memoHeldElsewhere;
  }
  return net.memoHeldElsewhere;
}

void writeOwnRecord(Library& lib) {
  RecordFile file;
  if (!file.open(lib.paths.client, kClaimFile, kLockRecordLength)) return;
  // Records before the own one that no workstation wrote yet hold no claims;
  // zero bytes would read as claims of record 0.
  static const auto kNoClaims = [] {
    std::array<std::uint8_t, kLockRecordLength> rec{};
    for (std::size_t at = 0; at < kLockRecordLength; at += 4) putI32(rec, at, -1);
    // The loop filled these eight bytes with ones, which read as a real are a NaN; the position
    // needs a true -1.0.
    putF64(rec, 16, -1.0);
    return rec;
  }();
  file.write(lib.net.ownSlot, lib.net.ownLockRecord, kNoClaims);
}

}  // namespace

void NetLogOff(Library& lib) {
  RecordFile file;
  if (!file.open(lib.paths.client, kRegistryFile, kStationSlotLength)) return;
  // A name found at slot 300 or beyond stays anyway, so the scan ends there:
  // a damaged registry of millions of slots costs no more than a sound one.
  const std::int64_t slots = std::min<std::int64_t>(file.count(), kMaxStationSlot);
  std::array<std::uint8_t, kStationSlotLength> slot{};
  for (std::int64_t i = 0; i < slots; ++i) {
    if (!file.read(i, slot)) return;
    const std::string name = trimBlanks(getText(slot, kSlotName, kSlotNameWidth));
    // The exclusive mark ends the search, so no slot after it is freed.
    if (name == kExclusiveMark) return;
    if (name == lib.paths.stationId) {
      putText(slot, kSlotName, kSlotNameWidth, "");
      if (!file.write(i, slot)) return;
      // Must run while ownSlot is still set: with -1 ResetOwnLocks returns at once and the claims
      // would stay in the file.
      ResetOwnLocks(lib);
      lib.net.ownSlot = -1;
      return;
    }
  }
}

bool LockedByAnotherStation(Library& lib) {
  if (lib.net.exclusiveLockHeld || !findFileNoCase(lib.paths.client, kRegistryFile)) return false;
  RecordFile file;
  if (!file.open(lib.paths.client, kRegistryFile, kStationSlotLength)) return false;
  std::array<std::uint8_t, kStationSlotLength> slot{};
  return file.read(0, slot) && trimBlanks(getText(slot, kSlotName, kSlotNameWidth)) == kExclusiveMark;
}

void writeClaim(Library& lib, ClaimField field, double value) {
  if (lib.networkMode == 0 || lib.net.ownSlot < 0) return;
  putField(lib.net.ownLockRecord, field, value);
  writeOwnRecord(lib);
}

bool testClaim(Library& lib, ClaimField field, double n) {
  // Cleared ahead of the early returns, so an old answer does not outlive a new test. Position and
  // Record5 share one flag, which holds the result of whichever was tested last.
  bool& flag = flagOf(lib.net, field);
  flag = false;
  // Record 0 can be claimed. A position counts from just above -1, so -0.5 is looked up and -1 is
  // not.
  const bool isNumber = field == ClaimField::Position ? n > -1.0 : n >= 0;
  if (lib.networkMode == 0 || !isNumber) return false;
  RecordFile file;
  if (!file.open(lib.paths.client, kClaimFile, kLockRecordLength)) return false;
  // One claim record per registry slot: records past the last slot that can
  // be held belong to no workstation.
  const std::int64_t records = std::min<std::int64_t>(file.count(), kMaxStationSlot);
  std::array<std::uint8_t, kLockRecordLength> rec{};
  for (std::int64_t i = 0; i < records; ++i) {
    // The own claim must not count: ClaimPositionSlot stores n just before it tests and would
    // otherwise find itself.
    if (i == lib.net.ownSlot) continue;
    if (!file.read(i, rec)) break;
    if (readField(rec, field) == n) {
      flag = true;
      break;
    }
  }
  return flag;
}

void ResetOwnLocks(Library& lib) {
  if (lib.networkMode == 0 || lib.net.ownSlot < 0) return;
  for (ClaimField f : {ClaimField::Record1, ClaimField::Record2, ClaimField::Record3, ClaimField::Record4,
                       ClaimField::Record5, ClaimField::Position})
    putField(lib.net.ownLockRecord, f, -1);
  writeOwnRecord(lib);
}

// With the write first, two workstations claiming the same position cannot both finish testing
// before either has written. The claim stays stored even when the answer is true, until
// ClearPositionClaim or another claim replaces it.
bool ClaimPositionSlot(Library& lib, double n) {
  writeClaim(lib, ClaimField::Position, n);
  return IsPositionSlotHeldElsewhere(lib, n);
}

bool IsPositionSlotHeldElsewhere(Library& lib, double n) { return testClaim(lib, ClaimField::Position, n); }

void ClearPositionClaim(Library& lib) { writeClaim(lib, ClaimField::Position, -1.0); }

void ClaimMemoBlock(Library& lib, std::int32_t n) { writeClaim(lib, ClaimField::Memo, n); }

bool IsMemoBlockHeldElsewhere(Library& lib, std::int32_t n) { return testClaim(lib, ClaimField::Memo, n); }

}  // namespace bex::merx
