#pragma once
// Stock records of LagerN.QMV (312 bytes): stock record n belongs to article
// n, so a save writes the number it is given, and records skipped on the way
// get the blank stock image. The stock posting takes an order's quantities
// off the stock, one parts-list level deep; no export reaches it.
#include <cstdint>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"

namespace bex::merx {

struct Library;

struct TStockRecord {
  static constexpr std::size_t kLength = kStockLength;
  static constexpr RealField BESTAND{4};
  static constexpr RealField MINDESTBESTAND{12};
  static constexpr TextField NUMMER{20, 13};  // "**gelöscht**" marks a deleted record
  static constexpr TextField ORT1{33, 51};
  static constexpr TextField ORT2{84, 51};
  static constexpr TextField BESTELLMENGE{135, 13};
  static constexpr TextField LIEFERDATUM{148, 13};
  static constexpr TextField BESTELLNUMMER{165, 21};
};

// Stock record n into the buffer, or the blank record (StockNotFound set).
void LoadStockRecord(Library& lib, std::int32_t n);
// Writes the buffer as record n, opening LagerN.QMV for the write when it is
// closed. True only when the whole record was written; false for a negative
// n (nothing happens) and after message 2.
bool SaveStockRecord(Library& lib, std::int32_t n);
void ClearStockRecord(Library& lib);

// Takes quantity off article's stock, when the article buffer holds a live
// stock article and its stock record is live.
void BookStock(Library& lib, std::int32_t article, double quantity);
// Books every position of the chain from first, with its parts list.
void PostOrderToStock(Library& lib, double first);
// Books the parts-list positions from first, each times quantity.
void PostPartsList(Library& lib, double first, double quantity);
// The stock search over SearchMask laid out as a stock record; n receives the
// hit; byNumber is set when the hit came by its number. True when found.
bool FindStockByMask(Library& lib, bool resume, std::int32_t& n, bool& byNumber);

}  // namespace bex::merx
