/*
 * Loads, saves and searches orders, which are stored as two records under the same number, one in
 * the order file and one in the document file. Loading and saving work on the shared buffers in
 * lib, and orderNewSlot carries from a load past the end to the save that then appends. The
 * searches read the files directly; those that use scanOrders skip deleted orders and report the
 * record number through n. A hit is not loaded: the caller passes n on to LoadOrderRecord.
 */
#include "orderdata/order_records.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/number_counters.h"
#include "orderdata/record_io.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

struct StatusText {
  std::uint16_t bit;
  const char* text;  // UTF-8
};

// The first set bit in this order names the order's state: a closed order
// reads "abgeschlossen" even when it was cancelled or dunned.
constexpr StatusText kOrderTexts[] = {
    {OrderClosed, "abgeschlossen"},
    {OrderCancelled, "storniert"},
    {LawyerLetterPrinted, "Anwaltsbrief gedruckt"},
    {Dunning5Printed, "5. Mahnung gedruckt"},
    {Dunning4Printed, "4. Mahnung gedruckt"},
    {Dunning3Printed, "3. Mahnung gedruckt"},
    {Dunning2Printed, "2. Mahnung gedruckt"},
    {Dunning1Printed, "1. Mahnung gedruckt"},
    {InvoicePrinted, "Rechnung gedruckt"},
    {CreditNotePrinted, "Gutschrift gedruckt"},
    {CollectiveInvoiceCreated, "Sammelrechnung erstellt"},
    {DeliveryNotePrinted, "Lieferschein gedruckt"},
    {OrderConfirmed, "Auftragsbestätigung"},
    {OfferPrinted, "Angebot gedruckt"},
};

// Here too the first match wins: status 0x0082 has the received and the printed bit and reads
// "Bestellung erhalten".
constexpr StatusText kPurchaseOrderTexts[] = {
    {0x0002, "Bestellung erhalten"},  {0x0020, "Bestellung storniert"}, {0x0004, "Bestellung gemahnt"},
    {0x0080, "Bestellung gedruckt"},  {0x0100, "Angebot gedruckt"},
};

// none is returned for a status that has bits set, but none from the table. The texts are UTF-8 in
// the source and are converted on the way out.
template <std::size_t N>
std::string firstText(std::uint16_t status, const StatusText (&table)[N], const char* none) {
  if (status == 0) return "unbearbeitet";
  for (const StatusText& t : table)
    if ((status & t.bit) != 0) return toWindows1252(t.text);
  return none;
}

bool isLive(ConstBytes order) { return !isDeletedNumber(getText(order, TOrderRecord::NUMMER)); }

// Stored signed; as unsigned the top bit can be tested like the others.
std::uint16_t statusOf(ConstBytes order) { return static_cast<std::uint16_t>(getI16(order, TOrderRecord::STATUS)); }

// Scans the order file from start for the first record that satisfies fits;
// the order buffers are not touched.
template <class Fits>
std::int64_t scanOrders(const Library& lib, std::int64_t start, Fits&& fits) {
  const RecordFile& file = lib.store.order;
  const std::int64_t count = file.dataCount();
  Record<kOrderLength> rec{};
  for (std::int64_t r = std::max<std::int64_t>(start, 0); r < count; ++r)
    if (file.read(r, rec) && isLive(rec) && fits(ConstBytes(rec))) return r;
  return -1;
}

// A number past the end becomes the last record: with 10 records, 25 gives 9. An empty file gives
// 0, which scanOrders answers with no hit.
std::int64_t clampToFile(const RecordFile& file, std::int64_t n) {
  const std::int64_t count = file.count();
  return count <= 0 ? 0 : std::clamp<std::int64_t>(n, 0, count - 1);
}

std::string upperTrimmed(const std::string& s) { return upperAscii(trimBlanks(s)); }

}  // namespace

// Reads into local records first, so the buffers change only once the outcome is known. When the
// order is missing, deleted or only half readable, the buffers are cleared and the customer link
// returned is the cleared one.
std::int32_t LoadOrderRecord(Library& lib, std::int32_t n) {
  const Store& s = lib.store;
  Record<kOrderLength> order{};
  Record<kOrderDocLength> doc{};
  const RecordRead read = readRecord(s.order, n, order);
  // Both records or neither: a pair half-read would mix two orders.
  const bool live = read == RecordRead::Read && s.orderDoc.read(n, doc) && isLive(order);
  // A number past the end is remembered as a new order's slot. A negative one is out of range too,
  // but leaves the remembered slot as it was.
  if (read != RecordRead::OutOfRange)
    lib.records.orderNewSlot = -1;
  else if (n >= 0)
    lib.records.orderNewSlot = n;
  lib.records.orderNotFound = !live;
  if (live) {
    lib.buffers.order = order;
    lib.buffers.orderDoc = doc;
  } else {
    ClearOrderRecord(lib, 0);
  }
  return getI32(lib.buffers.order, TOrderRecord::CustomerLink);
}

bool SaveOrderRecord(Library& lib, std::int32_t& n) {
  auto& o = lib.buffers.order;
  const std::string number = trimBlanks(getText(o, TOrderRecord::NUMMER));
  // A deleted order may be saved without a customer; any other needs the link.
  if (number != kDeletedMarker && getI32(o, TOrderRecord::CustomerLink) == -1) {
    ShowLibraryMessage(0, 37);
    return false;
  }
  Store& s = lib.store;
  std::int64_t target = n;
  // The lambda's return releases both locks. Number, position and writes are settled under them,
  // so no other holder of the locks can append in between.
  const bool written = [&] {
    const auto orderGuard = s.order.lockSaves();
    const auto docGuard = s.orderDoc.lockSaves();
    if (!orderGuard.held() || !docGuard.held()) return false;
    // Order kinds above 3 have no counter and keep the number they carry.
    if (double* counter = lib.counters.orderCounter(lib.orderKind);
        counter != nullptr && !settleRecordNumber(lib, o, TOrderRecord::NUMMER, *counter))
      return false;
    // Another workstation may have taken the slot since the load. If 40 was free then and the file
    // now has 41 records, the order goes to 41 and the caller's n follows.
    if (target == lib.records.orderNewSlot) target = s.order.count();
    lib.records.orderNewSlot = -1;
    // Refused before either write: an order record without its document record
    // would be half an order.
    const bool placeable = target >= 0 && s.order.isOpen() && s.orderDoc.isOpen() && target <= s.order.count() &&
                           target <= s.orderDoc.count();
    return placeable && s.order.write(target, o) && s.orderDoc.write(target, lib.buffers.orderDoc);
  }();
  // After the locks are given back: the alert stays open as long as the user lets it.
  if (!written) {
    ShowLibraryMessage(0, 2);
    return false;
  }
  n = static_cast<std::int32_t>(target);
  return true;
}

std::string OrderStatusText(Library& lib) {
  const std::uint16_t status = statusOf(lib.buffers.order);
  if (lib.orderKind == 2) return firstText(status, kPurchaseOrderTexts, "");
  return firstText(status, kOrderTexts, "unbearbeitet");
}

// Reads 13 bytes whatever the field's own width. Being 8 bits wide, offset reaches only fields
// that start in the first 256 bytes of a record.
std::string ReadFieldText(const RecordFile& file, std::int32_t record, std::int16_t recordLength,
                          std::uint8_t offset) {
  std::array<std::uint8_t, 13> field{};
  // Multiplied in 64 bits, since a large file's byte position can exceed an int32. Record 2 of
  // length 200 with offset 9 starts at byte 409.
  const std::int64_t at = static_cast<std::int64_t>(record) * recordLength + offset;
  if (!file.readAt(at, field)) return "-9999";
  return getText(field, 0, field.size());
}

double ReadFieldLong(const RecordFile& file, std::int32_t record, std::int16_t recordLength, std::uint8_t offset) {
  std::array<std::uint8_t, 4> field{};
  const std::int64_t at = static_cast<std::int64_t>(record) * recordLength + offset;
  if (!file.readAt(at, field)) return -9999.0;
  return getI32(field, 0);
}

// The first call of a search tries the document numbers in the order buffers, then the mask;
// orderSearchStarted keeps later calls to the mask. byNumber is only ever set to true, so the
// caller must clear it beforehand. Without a hit n is unchanged.
bool FindOrderByMask(Library& lib, bool resume, std::int32_t& n, bool& byNumber) {
  if (!lib.records.orderSearchStarted) {
    lib.records.orderSearchStarted = true;
    std::int32_t hit = 0;
    if (FindOrderByDocumentNumber(lib, 0, hit)) {
      n = hit;
      byNumber = true;
      return true;
    }
  }
  const auto& mask = lib.buffers.searchMask;
  std::vector<std::pair<TextField, std::string>> texts;
  for (TextField f : {TOrderRecord::BESTELLART, TOrderRecord::VERSANDART, TOrderRecord::BEMERKUNG1,
                      TOrderRecord::BEMERKUNG2, TOrderRecord::BEMERKUNG3, TOrderRecord::BEMERKUNG4})
    if (std::string t = upperTrimmed(getText(mask, f)); !t.empty()) texts.emplace_back(f, std::move(t));
  const std::string orderDate = trimBlanks(getText(mask, TOrderRecord::BESTELLDATUM));
  const std::string date = trimBlanks(getText(mask, TOrderRecord::DATUM));
  const double open = getF64(mask, TOrderRecord::OFFEN);
  const double paid = getF64(mask, TOrderRecord::BEGLICHEN);
  // Resuming starts at n itself, so the caller must step past the last hit or it is found again.
  const std::int64_t start = resume ? clampToFile(lib.store.order, n) : 0;
  const std::int64_t hit = scanOrders(lib, start, [&](ConstBytes rec) {
    // Text fields take precedence: when one is filled, all filled ones must occur in the record,
    // and dates and amounts are ignored. Without texts a single matching date or amount is enough.
    // An amount of 0 means not asked for, and an empty mask matches nothing.
    if (!texts.empty())
      return std::all_of(texts.begin(), texts.end(), [&](const auto& t) {
        return upperAscii(getText(rec, t.first)).find(t.second) != std::string::npos;
      });
    return (!orderDate.empty() && getText(rec, TOrderRecord::BESTELLDATUM).find(orderDate) != std::string::npos) ||
           (!date.empty() && getText(rec, TOrderRecord::DATUM).find(date) != std::string::npos) ||
           (open != 0 && getF64(rec, TOrderRecord::OFFEN) == open) ||
           (paid != 0 && getF64(rec, TOrderRecord::BEGLICHEN) == paid);
  });
  if (hit < 0) return false;
  n = static_cast<std::int32_t>(hit);
  return true;
}

// The search keys come from the order buffers, which are put back at the end because kind 1
// empties fields in them.
bool FindOrderByDocumentNumber(Library& lib, std::uint8_t kind, std::int32_t& n) {
  const auto keptOrder = lib.buffers.order;
  const auto keptDoc = lib.buffers.orderDoc;
  struct Candidate {
    const RecordFile* file;
    std::size_t recordLength;
    TextField field;
    int selector;
  };
  const Candidate candidates[] = {
      {&lib.store.order, kOrderLength, TOrderRecord::NUMMER, 1},
      {&lib.store.orderDoc, kOrderDocLength, TOrderDocRecord::RECHNUNGSNUMMER, 2},
      {&lib.store.orderDoc, kOrderDocLength, TOrderDocRecord::LIEFERSCHEINNUMMER, 3},
      {&lib.store.orderDoc, kOrderDocLength, TOrderDocRecord::GUTSCHRIFTNUMMER, 5},
      {&lib.store.orderDoc, kOrderDocLength, TOrderDocRecord::ANGEBOTSNUMMER, 4},
  };
  // The invoicing program's selector; the library never sets it, so for kind 1
  // every number field is emptied.
  constexpr int kSelector = 0;
  bool found = false;
  for (const Candidate& c : candidates) {
    Bytes buffer = c.file == &lib.store.order ? Bytes(lib.buffers.order) : Bytes(lib.buffers.orderDoc);
    if (kind == 1 && c.selector != kSelector) putText(buffer, c.field, "");
    const std::string key = upperTrimmed(getText(buffer, c.field));
    if (key.empty()) continue;
    // The order file's count serves for both files, as a document record has its order's number.
    const std::int64_t count = lib.store.order.dataCount();
    for (std::int64_t r = 0; r < count; ++r) {
      const std::string value = ReadFieldText(*c.file, static_cast<std::int32_t>(r),
                                              static_cast<std::int16_t>(c.recordLength),
                                              static_cast<std::uint8_t>(c.field.offset));
      // The first hit: a later equal number belongs to a later order.
      if (upperTrimmed(value) == key) {
        n = static_cast<std::int32_t>(r);
        found = true;
        break;
      }
    }
    // Only the first filled field is searched. With an order number and an invoice number both
    // present, the invoice number is not tried, even if the order number has no hit.
    break;
  }
  lib.buffers.order = keptOrder;
  lib.buffers.orderDoc = keptDoc;
  return found;
}

bool FindOrderByStatusKey(Library& lib, const std::string& key, std::int32_t& n) {
  const std::string k = upperAscii(key);
  const auto has = [&](const char* part) { return k.find(toWindows1252(part)) != std::string::npos; };
  // 0xFFFF stands for no filter: a key without a known part accepts any live order. The parts are
  // tried in sequence, so a key with both "UN" and "ST" looks for status 0.
  std::uint16_t wanted = 0xFFFF;
  if (has("UN"))
    wanted = 0;
  else if (has("AN"))
    wanted = OfferPrinted;
  else if (has("ST"))
    wanted = OrderCancelled;
  else if (has("SÄ"))
    wanted = LawyerLetterPrinted;
  const std::int64_t hit = scanOrders(lib, clampToFile(lib.store.order, n), [&](ConstBytes rec) {
    if (wanted == 0xFFFF) return true;
    // Status 0 needs its own comparison, because a bit test against 0 never succeeds.
    return wanted == 0 ? statusOf(rec) == 0 : (statusOf(rec) & wanted) != 0;
  });
  if (hit < 0) return false;
  n = static_cast<std::int32_t>(hit);
  return true;
}

// Unlike the key search this compares the whole status word, so an order with a further bit set
// does not match. For status 0 a stored 1 counts as well.
void FindOrderByStatus(Library& lib, std::int16_t status, std::int32_t& n) {
  const auto wanted = static_cast<std::uint16_t>(status);
  const RecordFile& file = lib.store.order;
  // Status 0 goes on from the last hit, which it finds again while that order still qualifies. The
  // upper bound is count, not count - 1, because a search without a hit leaves count there.
  const std::int64_t start =
      status == 0 ? std::clamp<std::int64_t>(lib.settings.lastOrderHit, 0, std::max<std::int64_t>(file.count(), 0)) : 0;
  std::int64_t hit = scanOrders(lib, start, [&](ConstBytes rec) {
    const std::uint16_t s = statusOf(rec);
    return wanted == 0 ? s == 0 || s == 1 : s == wanted;
  });
  // No hit gives one past the last record. For status 0 this is also remembered, so the next such
  // search looks only at orders appended since.
  if (hit < 0) hit = file.count();
  n = static_cast<std::int32_t>(std::min<std::int64_t>(hit, INT32_MAX));
  if (status == 0) lib.settings.lastOrderHit = n;
}

}  // namespace bex::merx
