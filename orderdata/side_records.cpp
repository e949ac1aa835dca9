#include "orderdata/side_records.h"

#include <algorithm>
#include <cmath>

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/record_fields.h"

namespace bex::merx {
namespace {

// Byte offsets in the record. Both kinds begin with the owner, which lets the two templates below
// serve both.
constexpr std::size_t kOwner = 0;
constexpr std::size_t kVk = 4;

// The first free record at or after `hit` (limited to the file), else the end.
// The file is read into a scratch record: the current buffer stays as it was.
// The first record of a hole in a sparse file is where its free end begins.
template <std::size_t N>
std::int32_t searchFree(RecordFile& file, std::int32_t& hit, std::int32_t& newSlot) {
  const std::int64_t len = file.length();
  if (len < 0) return 0;
  const std::int64_t data = file.dataCount();
  const double total = data < file.count() ? static_cast<double>(data) : static_cast<double>(len) / static_cast<double>(N);
  const auto last = static_cast<std::int64_t>(std::trunc(total - 1));
  std::int64_t i = std::max<std::int64_t>(std::min<std::int64_t>(hit, last), 0);
  Record<N> rec{};
  for (; static_cast<double>(i) < total; ++i) {
    if (!file.read(i, rec)) return static_cast<std::int32_t>(len / static_cast<std::int64_t>(N));
    if (getI32(rec, kOwner) == -1) break;
  }
  hit = static_cast<std::int32_t>(i);
  newSlot = hit;
  return hit;
}

// Reads into a scratch record, so the buffer changes only after a complete read of a used record.
// Otherwise clear fills in the blank record of the kind concerned.
template <std::size_t N>
void loadSide(RecordFile& file, Record<N>& buffer, std::int32_t n, bool& notFound, auto clear) {
  Record<N> rec{};
  if (file.inRange(n) && file.read(n, rec) && getI32(rec, kOwner) != -1) {
    buffer = rec;
    notFound = false;
    return;
  }
  clear();
  notFound = true;
}

}  // namespace

// Only a text beginning with a number of 0 or more is a link: a negative one
// could only come from a damaged record.
std::int32_t customerExtensionLink(ConstBytes customer) {
  const std::string text = trimBlanks(getText(customer, kCustomerExtensionLink, kCustomerExtensionWidth));
  std::size_t i = text.empty() ? 0 : (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
  const double value = valueOfText(text);
  // "-5" passes the digit test above and is turned away here. The upper bound keeps the cast
  // within int32.
  return value >= 0 && value <= INT32_MAX ? static_cast<std::int32_t>(value) : -1;
}

void ClearSpezialRecord(Library& lib, std::int32_t owner) {
  auto& b = lib.buffers.special;
  // Must come first: the byte fields set below would otherwise keep the blank's code and read as
  // price level 32 and 32 percent.
  fillBlanks(b);
  b[kVk] = 1;
  b[kSpecialDiscount] = 0;
  putI32(b, kOwner, owner);
}

std::int32_t FindFreeSpezialRecord(Library& lib, std::int32_t /*owner*/) {
  const std::int32_t link = getI32(lib.buffers.customer, kCustomerSpecialLink);
  if (link != -1) {
    lib.records.specialNewSlot = -1;
    return link;
  }
  return searchFree<kSpecialLength>(lib.store.special, lib.settings.lastSpecialHit, lib.records.specialNewSlot);
}

void LoadSpecialRecord(Library& lib, std::int32_t owner, std::int32_t n) {
  loadSide(lib.store.special, lib.buffers.special, n, lib.records.specialNotFound,
           [&] { ClearSpezialRecord(lib, owner); });
}

void NewSpecialRecord(Library& lib, std::int32_t owner, std::int32_t& n) {
  n = FindFreeSpezialRecord(lib, owner);
  LoadSpecialRecord(lib, owner, n);
}

bool SaveSpecialRecord(Library& lib, std::int32_t& n) {
  // With no slot pending, n = -1 matches as well and gets a fresh search.
  if (n == lib.records.specialNewSlot) {
    // A link is taken only where a record can be written, an existing one or
    // the end of the file: a damaged link would make every save fail.
    const std::int32_t link = getI32(lib.buffers.customer, kCustomerSpecialLink);
    // With three records, links 0 to 3 are taken, 3 being an append; 9 or -7 leads to the search.
    if (link >= 0 && link <= lib.store.special.count())
      n = link;
    else
      n = searchFree<kSpecialLength>(lib.store.special, lib.settings.lastSpecialHit, lib.records.specialNewSlot);
  }
  // Dropped only after the search, which sets it again. Left standing, it would send a second save
  // of the same n to another record.
  lib.records.specialNewSlot = -1;
  if (lib.store.special.write(n, lib.buffers.special)) return true;
  ShowLibraryMessage(0, 2);
  return false;
}

void ClearCustomerExtRecord(Library& lib, std::int32_t owner) {
  fillBlanks(lib.buffers.customerExt);
  putI32(lib.buffers.customerExt, kOwner, owner);
}

std::int32_t FindFreeCustomerExtRecord(Library& lib, std::int32_t /*owner*/) {
  if (const std::int32_t link = customerExtensionLink(lib.buffers.customer); link >= 0) {
    lib.records.customerExtNewSlot = -1;
    return link;
  }
  return searchFree<kCustomerExtLength>(lib.store.customerExt, lib.records.lastCustomerExtHit,
                                        lib.records.customerExtNewSlot);
}

void LoadCustomerExtRecord(Library& lib, std::int32_t owner, std::int32_t n) {
  loadSide(lib.store.customerExt, lib.buffers.customerExt, n, lib.records.customerExtNotFound,
           [&] { ClearCustomerExtRecord(lib, owner); });
}

void NewCustomerExtRecord(Library& lib, std::int32_t owner, std::int32_t& n) {
  n = FindFreeCustomerExtRecord(lib, owner);
  LoadCustomerExtRecord(lib, owner, n);
}

bool SaveCustomerExtRecord(Library& lib, std::int32_t& n) {
  // A link entered in the customer buffer since the record was begun takes precedence over a free
  // slot here.
  if (n == lib.records.customerExtNewSlot) n = FindFreeCustomerExtRecord(lib, customerExtensionLink(lib.buffers.customer));
  lib.records.customerExtNewSlot = -1;
  if (lib.store.customerExt.write(n, lib.buffers.customerExt)) return true;
  ShowLibraryMessage(0, 2);
  return false;
}

}  // namespace bex::merx
