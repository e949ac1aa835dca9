#pragma once
// The current order: a TOrderRecord (373 bytes, order file, channel 4) and a
// TOrderDocRecord (167 bytes, second order file, channel 21) with the same
// record number. Which pair is open follows OrderKind and the open mode
// (Auftrag, Abo, Bestell, or the till's KASSE_A). Every byte the library does
// not set is written back as it was read.
#include <cstdint>
#include <string>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"
#include "orderdata/record_file.h"
#include "orderdata/store.h"

namespace bex::merx {

struct Library;

struct TOrderRecord {
  static constexpr std::size_t kLength = kOrderLength;
  static constexpr Int32Field CustomerLink{0};  // record in Kunden.QMV, -1 none
  static constexpr TextField NUMMER{4, 13};      // "**gelöscht**" marks a deleted order
  static constexpr TextField BESTELLDATUM{17, 16};
  static constexpr TextField DATUM{33, 16};      // invoice date, the sale's booking date
  static constexpr TextField BEARDATUM{49, 16};  // processing date, the payment's booking date
  static constexpr TextField BESTELLART{65, 29};
  static constexpr TextField VERSANDART{94, 29};
  static constexpr RealField OFFEN{123};
  static constexpr RealField BEGLICHEN{131};
  static constexpr TextField BEMERKUNG1{139, 56};
  static constexpr TextField BEMERKUNG2{195, 56};
  static constexpr TextField BEMERKUNG3{251, 56};
  static constexpr TextField BEMERKUNG4{307, 56};
  static constexpr RealField FirstPosition{kOrderFirstPosition};  // -1 no positions
  static constexpr Int16Field STATUS{kOrderStatus};
};

struct TOrderDocRecord {
  static constexpr std::size_t kLength = kOrderDocLength;
  static constexpr TextField ZUSATZ{kOrderDocZusatz, 21};
  static constexpr TextField RECHNUNGSNUMMER{74, 13};
  static constexpr TextField LIEFERSCHEINNUMMER{87, 13};
  static constexpr TextField GUTSCHRIFTNUMMER{100, 13};
  static constexpr TextField ANGEBOTSNUMMER{113, 13};
  static constexpr Int32Field VodiBookingNo1{kOrderDocBookingNo1};
  static constexpr Int32Field VodiBookingNo2{kOrderDocBookingNo2};
  static constexpr Int16Field VodiStatus{kOrderDocVodiStatus};
};

// Bits of STATUS.
enum OrderStatusBit : std::uint16_t {
  OrderClosed = 0x0002,
  Dunning1Printed = 0x0004,
  Dunning2Printed = 0x0008,
  Dunning3Printed = 0x0010,
  OrderCancelled = 0x0020,
  InvoicePrinted = 0x0080,
  OfferPrinted = 0x0100,
  Dunning4Printed = 0x0200,
  Dunning5Printed = 0x0400,
  LawyerLetterPrinted = 0x0800,
  CollectiveInvoiceCreated = 0x1000,
  DeliveryNotePrinted = 0x2000,
  OrderConfirmed = 0x4000,
  CreditNotePrinted = 0x8000,
};

// Bits of VodiStatus.
enum VodiStatusBit : std::uint16_t {
  SaleBooked = 0x0002,
  PaymentBooked = 0x0004,
};

// Order pair n into the buffers, or the blank pair (customer link 0,
// OrderNotFound set; n at or beyond the end becomes OrderNewSlot). Returns the
// customer link of the buffer after the call.
std::int32_t LoadOrderRecord(Library& lib, std::int32_t n);
// Writes both buffers as pair n (OrderNewSlot appends). True only when both
// records were written; false after message 37 (no customer) and after
// message 2 (write error, n more than one record past the end). n receives
// the record number written.
bool SaveOrderRecord(Library& lib, std::int32_t& n);
// ClearOrderRecord(lib, customer) is declared in store.h.

// The status text of the current order, Windows-1252.
std::string OrderStatusText(Library& lib);

// 13 bytes at record * recordLength + offset, up to the first zero byte;
// "-9999" when they cannot be read.
std::string ReadFieldText(const RecordFile& file, std::int32_t record, std::int16_t recordLength,
                          std::uint8_t offset);
// The int32 there as a real; -9999.0 when it cannot be read.
double ReadFieldLong(const RecordFile& file, std::int32_t record, std::int16_t recordLength, std::uint8_t offset);

// The order searches of the invoicing program's order form; each returns true
// when found and leaves the order buffers as they were.
bool FindOrderByMask(Library& lib, bool resume, std::int32_t& n, bool& byNumber);
bool FindOrderByDocumentNumber(Library& lib, std::uint8_t kind, std::int32_t& n);
bool FindOrderByStatusKey(Library& lib, const std::string& key, std::int32_t& n);
// n receives the hit, or the file's count when there is none.
void FindOrderByStatus(Library& lib, std::int16_t status, std::int32_t& n);

}  // namespace bex::merx
