/*
 * Loads, saves, books and searches the stock records that run parallel to the articles. A posting
 * walks the chain of an order's positions, loads each linked article, takes the quantity off its
 * stock record and then does the same for the article's parts list. All steps work through the
 * library's single article, stock and position buffers, so a posting overwrites what they held,
 * and the article must be loaded before its stock is booked. The mask search reads into scratch
 * memory and leaves the stock buffer alone.
 */
#include "orderdata/stock_records.h"

#include <algorithm>
#include <utility>

#include "orderdata/article_records.h"
#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/number_counters.h"
#include "orderdata/order_records.h"
#include "orderdata/position_records.h"
#include "orderdata/record_io.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

Record<kStockLength> blankStock(const Library& lib) {
  Record<kStockLength> s{};
  fillBlanks(s);
  if (lib.settings.optionBytes[0] == 0) putText(s, TStockRecord::NUMMER, "");
  putF64(s, TStockRecord::BESTAND, 0);
  putF64(s, TStockRecord::MINDESTBESTAND, 0);
  putI16(s, 191, 0);
  putI32(s, 0, -1);
  putText(s, TStockRecord::LIEFERDATUM, todayText());
  // These offsets get the same -1 from applyStockReset in store.cpp when old stock data is brought
  // up to date, so a change here concerns that function too.
  for (std::size_t offset : {161, 193, 197, 290, 294}) putI32(s, offset, -1);
  putF64(s, 240, 0);
  return s;
}

// The stock record n of the file, written with blank stock records in any gap:
// record n belongs to article n, whatever lies between.
bool writeStock(Library& lib, RecordFile& file, std::int32_t n) {
  const auto blank = blankStock(lib);
  return file.write(n, lib.buffers.stock, blank);
}

// Only the field is converted to capitals here; wanted must already be in capitals, as maskText
// returns it. An empty wanted sets no condition and matches.
bool contains(const std::string& field, const std::string& wanted) {
  return wanted.empty() || upperAscii(field).find(wanted) != std::string::npos;
}

std::string maskText(const Library& lib, TextField f) { return upperAscii(trimBlanks(getText(lib.buffers.searchMask, f))); }

}  // namespace

// The record goes through a scratch copy, so the buffer never holds a deleted or half-read record.
void LoadStockRecord(Library& lib, std::int32_t n) {
  Record<kStockLength> rec{};
  if (readRecord(lib.store.stock, n, rec) == RecordRead::Read && !isDeletedNumber(getText(rec, TStockRecord::NUMMER))) {
    lib.buffers.stock = rec;
    lib.records.stockNotFound = false;
    return;
  }
  ClearStockRecord(lib);
  lib.records.stockNotFound = true;
}

void ClearStockRecord(Library& lib) { lib.buffers.stock = blankStock(lib); }

bool SaveStockRecord(Library& lib, std::int32_t n) {
  if (n < 0) return false;
  // The number is settled before the file is touched: if that fails, nothing is written.
  if (!settleRecordNumber(lib, lib.buffers.stock, TStockRecord::NUMMER, lib.counters.values[kStockCounter])) {
    ShowLibraryMessage(0, 2);
    return false;
  }
  bool written = false;
  if (lib.store.stock.isOpen()) {
    written = writeStock(lib, lib.store.stock, n);
  } else {
    // A file opened only for this save is closed again, also after a failure, so the caller finds
    // the channel as it was.
    OpenStockFile(lib);
    written = lib.store.stock.isOpen() && writeStock(lib, lib.store.stock, n);
    lib.store.stock.close();
  }
  if (!written) ShowLibraryMessage(0, 2);
  return written;
}

// The flags come from the article buffer, which must already hold this article. There is no lower
// limit: a stock of 3 less 5 becomes -2, and a negative quantity adds to the stock.
void BookStock(Library& lib, std::int32_t article, double quantity) {
  // Only a live stock article with a live stock record: a blank record saved
  // back would give a deleted article a stock record of its own.
  if (lib.records.articleNotFound) return;
  if ((getI16(lib.buffers.article, TArticleRecord::Flags) & kArticleNoStock) != 0) return;
  LoadStockRecord(lib, article);
  if (lib.records.stockNotFound) return;
  putF64(lib.buffers.stock, TStockRecord::BESTAND, getF64(lib.buffers.stock, TStockRecord::BESTAND) - quantity);
  SaveStockRecord(lib, article);
}

void PostOrderToStock(Library& lib, double first) {
  Store& s = lib.store;
  // The open states are noted before anything is opened, because they decide at the end what is
  // closed.
  const bool articleOpen = s.article.isOpen();
  const bool stockOpen = s.stock.isOpen();
  const bool positionsOpen = s.position.isOpen() && s.positionExt.isOpen();
  if (!articleOpen) OpenArticleFile(lib);
  if (!stockOpen) OpenStockFile(lib);
  if (!positionsOpen) OpenPositionFiles(lib);
  WalkPositionChain(lib, first, [&](double) {
    const std::int32_t link = getI32(lib.buffers.position, TPositionRecord::ArticleLink);
    if (link < 0) return true;
    // The parts list below reuses the position buffers.
    const double quantity = getF64(lib.buffers.position, TPositionRecord::Quantity);
    LoadArticleRecord(lib, link);
    BookStock(lib, link, quantity);
    // An order for 2 pieces whose parts list names 4 of a part takes 8 of that part off the stock,
    // besides the 2 of the article itself.
    PostPartsList(lib, getF64(lib.buffers.article, TArticleRecord::PartsList), quantity);
    return true;
  });
  // Channels that were open stay open, those opened here are closed.
  if (!articleOpen) s.article.close();
  if (!stockOpen) s.stock.close();
  if (!positionsOpen) {
    s.position.close();
    s.positionExt.close();
  }
}

void PostPartsList(Library& lib, double first, double quantity) {
  // A start of -1 means no parts list. The negated test also turns away a value that is not a
  // number, before any channel is moved.
  if (!(first > -1)) return;
  Store& s = lib.store;
  // The parts lists take the position channels; the files open there before
  // (orders or till receipts) come back afterwards as they were.
  RecordFile keptPositions = std::move(s.position);
  RecordFile keptExtensions = std::move(s.positionExt);
  OpenPartsListFiles(lib);
  WalkPositionChain(lib, first, [&](double) {
    const std::int32_t link = getI32(lib.buffers.position, TPositionRecord::ArticleLink);
    const double each = getF64(lib.buffers.position, TPositionRecord::Quantity);
    LoadArticleRecord(lib, link);
    // The part's own parts list is not followed, so lists that name each other cannot cause
    // endless booking.
    BookStock(lib, link, each * quantity);
    return true;
  });
  // Must happen before the return, since the walk in PostOrderToStock reads on through these
  // channels.
  s.position = std::move(keptPositions);
  s.positionExt = std::move(keptExtensions);
}

// A resumed search tests record n itself first, with n limited to the file: of five records, 9
// starts at 4. On a miss n stays unchanged. byNumber is only ever set to true, so the caller has
// to clear it beforehand.
bool FindStockByMask(Library& lib, bool resume, std::int32_t& n, bool& byNumber) {
  const RecordFile& file = lib.store.stock;
  const std::int64_t count = file.dataCount();
  if (count <= 0) return false;
  const std::int64_t last = count - 1;
  const std::int64_t start = resume ? std::clamp<std::int64_t>(n, 0, last) : 0;
  const std::string key = maskText(lib, TStockRecord::NUMMER);
  const auto numberIs = [&](std::int64_t r) {
    return upperAscii(trimBlanks(ReadFieldText(file, static_cast<std::int32_t>(r), kStockLength, 20))) == key;
  };
  if (!key.empty()) {
    // Numbers usually run with the records: try the record the number names first.
    const auto guess = static_cast<std::int64_t>(valueOfText(key)) - 1;
    std::int64_t hit = -1;
    // Number 12 tries record 11 first. A guess outside the searched range is moved to its nearer
    // end, and the record there still has to carry the number; otherwise the loop below tests them
    // one by one.
    if (numberIs(std::clamp(guess, start, last))) hit = std::clamp(guess, start, last);
    for (std::int64_t r = start; r <= last && hit < 0; ++r)
      if (numberIs(r)) hit = r;
    if (hit >= 0) {
      n = static_cast<std::int32_t>(hit);
      byNumber = true;
      return true;
    }
    // No record has this number, so it is dropped from the mask and the other fields decide.
    putText(lib.buffers.searchMask, TStockRecord::NUMMER, "");
  }
  const std::string place1 = maskText(lib, TStockRecord::ORT1);
  const std::string place2 = maskText(lib, TStockRecord::ORT2);
  const std::string orderNumber = maskText(lib, TStockRecord::BESTELLNUMMER);
  // Without this, a mask with no entry left would match the first readable record that is not
  // deleted.
  if (place1.empty() && place2.empty() && orderNumber.empty()) return false;
  Record<kStockLength> rec{};
  for (std::int64_t r = start; r <= last; ++r) {
    if (!file.read(r, rec) || isDeletedNumber(getText(rec, TStockRecord::NUMMER))) continue;
    // Every filled field must fit. A place may match in part, so "LLE" finds "Halle 3", while the
    // order number has to be equal as a whole.
    if (contains(getText(rec, TStockRecord::ORT1), place1) && contains(getText(rec, TStockRecord::ORT2), place2) &&
        (orderNumber.empty() || upperAscii(trimBlanks(getText(rec, TStockRecord::BESTELLNUMMER))) == orderNumber)) {
      n = static_cast<std::int32_t>(r);
      return true;
    }
  }
  return false;
}

}  // namespace bex::merx
