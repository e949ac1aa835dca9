#include "orderdata/store.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "orderdata/library.h"
#include "orderdata/memo_store.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/net_control.h"
#include "orderdata/record_fields.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

// The openAll mode that puts the till's receipt and position files on the order and position
// channels.
constexpr std::int32_t kTillMode = 5;

// Version thresholds of the invoicing program's layout changes.
constexpr double kOrderDocZusatzVersion = 2.6;
// Below this version applyStockReset also clears the fields at 161 and 186.
constexpr double kStockFieldsVersion = 2.5;
// Below this version each opening of the stock file rewrites its records.
constexpr double kStockOrderNumberVersion = 3.2;

// A file of more than kMaxRecords records or with records after a hole comes
// from damage, and a link or anything else than a regular file from a planted
// trap: nothing of either is read or written, and the user is told. Filling up
// or rewriting the records of a hole would write gigabytes.
bool openChecked(RecordFile& file, const std::string& dir, const std::string& name, std::size_t length) {
  if (!file.open(dir, name, length)) {
    if (file.notRegular()) ShowLibraryMessage(0, 2);
    return false;
  }
  if (file.count() <= kMaxRecords && !file.hasDataAfterHole()) return true;
  setLastFileError(EINVAL);
  file.close();
  ShowLibraryMessage(0, 2);
  return false;
}

// Counts whole records only: 700 bytes at 312 a record give 2. A negative length counts as no
// records.
std::int64_t storedCount(const RecordFile& file) {
  const std::int64_t len = file.storedLength();
  return len <= 0 ? 0 : len / static_cast<std::int64_t>(file.recordLength());
}

void conversionFailed() {
  showAlert(MERX_ALERT_CONVERSION, kIconStop, "ok",
            "Achtung: es ist ein schwerer Fehler bei der|Konvertierung der alten Daten aufgetreten| |Festplatte voll!");
}

// Appends blank second records until the second file holds as many records
// as the first, a trailing part record of the first counting as one. The
// blank record is made (into the current buffers) before the first append.
template <class MakeBlank>
void fillUp(RecordFile& first, RecordFile& second, std::span<const std::uint8_t> blank, MakeBlank makeBlank) {
  if (!first.isOpen() || !second.isOpen()) return;
  // Kept as a fraction so that a part record counts: 2.5 records in the first file ask for 3 in
  // the second.
  const double wanted = static_cast<double>(first.storedLength()) / static_cast<double>(first.recordLength());
  for (bool made = false;; made = true) {
    const std::int64_t len = second.length();
    if (len < 0 || static_cast<double>(len) / static_cast<double>(second.recordLength()) >= wanted) return;
    if (!made) makeBlank();
    // The index is the number of whole records, so a part record at the end of the second file is
    // overwritten by a full one.
    if (!second.write(len / static_cast<std::int64_t>(second.recordLength()), blank)) return;
    // If a write reports success but the file did not grow, going on would loop forever.
    if (second.length() <= len) return;
  }
}

// Old layouts up to version 2.6 kept the extra order text at offset 8. The
// source stays in place, so copying again gives the same record.
void rewriteOldOrderDocs(Library& lib) {
  RecordFile& docs = lib.store.orderDoc;
  if (!(lib.settings.version < kOrderDocZusatzVersion) || docs.count() == 0) return;
  Record<kOrderDocLength> rec{};
  const std::int64_t count = storedCount(docs);
  for (std::int64_t i = 0; i < count; ++i) {
    if (!docs.read(i, rec)) return;
    putText(rec, kOrderDocZusatz, 21, getText(rec, 8, 13));
    if (!docs.write(i, rec)) return;
  }
}

// Puts -1, zero or empty text into fields that an old record does not fill. The values at 161,
// 193, 197, 240, 290 and 294 agree with those of a blank stock record.
void applyStockReset(Bytes rec, double version) {
  putI32(rec, 193, -1);
  putI32(rec, 197, -1);
  putText(rec, 201, 13, "");
  putText(rec, 214, 13, "");
  putText(rec, 227, 13, "");
  putF64(rec, 240, 0);
  putText(rec, 248, 21, "");
  putText(rec, 269, 21, "");
  putI32(rec, 290, -1);
  putI32(rec, 294, -1);
  if (version < kStockFieldsVersion) {
    putI32(rec, 161, -1);
    putText(rec, 186, 5, "");
  }
}

// Moves the supplier's order number from offset 178 into the wider field at
// 165. A record moved before holds a 13-character text at 165 whose zero byte
// sits at 178, so the source reads empty: copying it again would erase the
// number, and such a record is left as it is.
void moveStockOrderNumber(Bytes rec) {
  // The source is taken out as a string first, because the target field, 165 to 185, overlaps it
  // from 178 on.
  const std::string source = getText(rec, 178, 13);
  if (source.empty() && getText(rec, 165, 21).size() == 13) return;
  putText(rec, 165, 21, source);
}

void rewriteOldStock(Library& lib) {
  RecordFile& stock = lib.store.stock;
  if (!(lib.settings.version < kStockOrderNumberVersion) || stock.count() == 0) return;
  Record<kStockLength> rec{};
  const std::int64_t count = storedCount(stock);
  for (std::int64_t i = 0; i < count; ++i) {
    if (!stock.read(i, rec)) return;
    // The number has to be moved before the reset: below version 2.5 the reset writes at 186,
    // inside the source field of 178 to 190, and would cut a 13-character number to 8.
    moveStockOrderNumber(rec);
    applyStockReset(rec, lib.settings.version);
    if (!stock.write(i, rec)) return;
  }
}

// Decides the old record length and the field moves. Article and Direct share the old article
// layout, but only Article writes memos.
enum class OldKind { Article, Direct, Stock };

void finishConversion(const std::string& oldPath) {
  if (removeFile(oldPath)) return;
  // A converted file that cannot go is emptied, so the next open only deletes it.
  const int fd = ::open(oldPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) ::close(fd);
}

// Converts dir/oldName into `target`, record i to record i, then deletes the
// old file. On a failure the old file stays and the next open starts again.
void convertOldFile(Library& lib, const std::string& dir, const std::string& oldName, RecordFile& target,
                    OldKind kind) {
  // Without an open target there is nowhere to convert to, and the old file must stay.
  if (!target.isOpen()) return;
  const auto oldPath = findFileNoCase(dir, oldName);
  if (!oldPath) return;
  const std::size_t oldLength = kind == OldKind::Stock ? kOldStockLength : kOldArticleLength;
  RecordFile old;
  if (!openChecked(old, dir, oldName, oldLength)) return;
  const std::int64_t count = storedCount(old);
  // An empty old file has nothing to convert; it may be one that finishConversion could only
  // empty, so just the deletion is tried again.
  if (old.length() == 0) {
    old.close();
    finishConversion(*oldPath);
    return;
  }
  const bool writesMemos = kind == OldKind::Article;
  if (writesMemos) {
    OpenArticleMemoFile(lib);
    // WriteMemoText works with this search position; it is taken from the settings here and stored
    // back after the loop.
    lib.records.memoSearchStart = lib.settings.lastMemoHit;
  }
  bool ok = true;
  std::vector<std::uint8_t> oldRec(oldLength);
  std::vector<std::uint8_t> rec(target.recordLength());
  for (std::int64_t i = 0; i < count && ok; ++i) {
    if (!old.read(i, oldRec)) {
      ok = false;
      break;
    }
    // Each record starts blank: nothing of a record converted before may leak in.
    fillBlanks(rec);
    CopyRecordBytes(rec, oldRec, oldLength);
    if (kind == OldKind::Stock) {
      applyStockReset(rec, lib.settings.version);
    } else {
      // Four texts widen from 31 to 62 characters. They are read from oldRec, not rec, because the
      // new second text covers 77 to 138 and overwrites the places of the old third and fourth.
      putText(rec, 15, 62, getText(oldRec, 15, 31));
      putText(rec, 77, 62, getText(oldRec, 46, 31));
      putText(rec, 318, 62, getText(oldRec, 77, 31));
      putText(rec, 380, 62, getText(oldRec, 108, 31));
      putText(rec, 191, 39, "");
      if (writesMemos) {
        const std::string remark = trimBlanks(getText(oldRec, 191, 39));
        // The remark moves into the memo file and the record keeps only the reference to it, or -1
        // when the remark is blank.
        putI32(rec, 230, remark.empty() ? -1 : WriteMemoText(lib, 60, -1, remark));
      }
      // Here the number still stands at offset 0: it moves to 273, the old place is emptied and
      // the price divisor starts at 1. An article that already has a number at 273 keeps it.
      if (kind == OldKind::Direct || trimBlanks(getText(oldRec, 273, 21)).empty()) {
        putText(rec, 273, 21, getText(oldRec, 0, 13));
        putText(rec, 0, 13, "");
        putF64(rec, kArticlePriceDivisor, 1.0);
      }
      putI32(rec, 265, -1);
      putI32(rec, 269, -1);
    }
    ok = target.write(i, rec);
  }
  if (writesMemos) {
    // Stored back even after a failure, since memos may have been written by then.
    lib.settings.lastMemoHit = lib.records.memoSearchStart;
    CloseMemoFile(lib);
  }
  old.close();
  if (!ok) {
    conversionFailed();
    return;
  }
  // Reached only when the loop ended without a failed read or write; deleting earlier would lose
  // records not yet copied.
  finishConversion(*oldPath);
}

// The longest name the store opens in a folder ("Bestell2.QMV", "CONTROLL.NUM").
constexpr std::size_t kLongestFileName = 12;

// A folder the record files can be opened in: an existing directory whose
// file names stay within the path limit. Anything else would open nothing
// while reporting success, and every later save would fail.
bool usableFolder(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && dir.size() + 1 + kLongestFileName < PATH_MAX && ::stat(dir.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

// Drops the result on purpose of the signature: a file that did not open just stays closed, and
// convertOldFile and fillUp test isOpen themselves.
void openPlain(RecordFile& file, const std::string& dir, const char* name, std::size_t length) {
  openChecked(file, dir, name, length);
}

}  // namespace

void OpenCustomerFile(Library& lib) { openPlain(lib.store.customer, lib.paths.customer, "Kunden.QMV", kCustomerLength); }

void OpenArticleFile(Library& lib) {
  openPlain(lib.store.article, lib.paths.article, "ArtikelN.QMV", kArticleLength);
  convertOldFile(lib, lib.paths.article, "Artikel.QMV", lib.store.article, OldKind::Article);
}

// The conversion precedes the rewrite, so that records just taken over from the old file are
// rewritten too.
void OpenStockFile(Library& lib) {
  openPlain(lib.store.stock, lib.paths.article, "LagerN.QMV", kStockLength);
  convertOldFile(lib, lib.paths.article, "Lager.QMV", lib.store.stock, OldKind::Stock);
  rewriteOldStock(lib);
}

// lib.orderKind must be set before the call; values other than 1 and 2 select the Auftrag files.
void OpenOrderFiles(Library& lib) {
  switch (lib.orderKind) {
    case 1: lib.store.orderFileName = "Abo.QMV"; lib.store.orderDocFileName = "Abo2.QMV"; break;
    case 2: lib.store.orderFileName = "Bestell.QMV"; lib.store.orderDocFileName = "Bestell2.QMV"; break;
    default: lib.store.orderFileName = "Auftrag.QMV"; lib.store.orderDocFileName = "Auftrag2.QMV"; break;
  }
  openChecked(lib.store.order, lib.paths.order, lib.store.orderFileName, kOrderLength);
  openChecked(lib.store.orderDoc, lib.paths.order, lib.store.orderDocFileName, kOrderDocLength);
  // If records are missing, making the blank one overwrites both current order buffers, so an
  // order being edited does not survive this opening.
  fillUp(lib.store.order, lib.store.orderDoc, lib.buffers.orderDoc, [&] { ClearOrderRecord(lib, -1); });
  rewriteOldOrderDocs(lib);
}

void OpenPositionFiles(Library& lib) {
  openPlain(lib.store.position, lib.paths.order, "Position.QMV", kPositionLength);
  openPlain(lib.store.positionExt, lib.paths.order, "Positio2.QMV", kPositionExtLength);
  fillUp(lib.store.position, lib.store.positionExt, lib.buffers.positionExt, [&] { ClearPositionRecord(lib); });
}

void OpenPartsListFiles(Library& lib) {
  openPlain(lib.store.position, lib.paths.article, "StListe.QMV", kPositionLength);
  openPlain(lib.store.positionExt, lib.paths.article, "StListe2.QMV", kPositionExtLength);
  // Only the first fill calls ClearPositionRecord, which overwrites the current position buffers
  // and the article's price divisor. Later fills use the kept copy and leave those buffers alone,
  // which matters while an order is being posted.
  fillUp(lib.store.position, lib.store.positionExt, lib.store.partsListBlank, [&] {
    if (lib.store.partsListBlankMade) return;
    ClearPositionRecord(lib);
    lib.store.partsListBlank = lib.buffers.positionExt;
    lib.store.partsListBlankMade = true;
  });
}

void OpenPartsListFile(Library& lib) {
  openPlain(lib.store.partsList, lib.paths.article, "StListe.QMV", kPositionLength);
}

// Uses the order channels, but neither fills up the second file nor rewrites old records as
// OpenOrderFiles does.
void OpenTillReceiptFiles(Library& lib) {
  openPlain(lib.store.order, lib.paths.order, "KASSE_A.QMV", kOrderLength);
  openPlain(lib.store.orderDoc, lib.paths.order, "KASSE2_A.QMV", kOrderDocLength);
}

void OpenTillPositionFiles(Library& lib) {
  openPlain(lib.store.position, lib.paths.order, "KASSE_P.QMV", kPositionLength);
  openPlain(lib.store.positionExt, lib.paths.order, "KASSE2_P.QMV", kPositionExtLength);
}

void OpenSpecialFile(Library& lib) { openPlain(lib.store.special, lib.paths.customer, "Spezial.QMV", kSpecialLength); }
void OpenCustomerFile2(Library& lib) {
  openPlain(lib.store.customerExt, lib.paths.customer, "Kunden2.QMV", kCustomerExtLength);
}

void OpenDirectArticleFile(Library& lib) {
  openPlain(lib.store.direct, lib.paths.order, "DirektN.QMV", kArticleLength);
  convertOldFile(lib, lib.paths.order, "Direkt.QMV", lib.store.direct, OldKind::Direct);
}

void OpenStaffFile(Library& lib) { openPlain(lib.store.staff, lib.paths.order, "Mitarbei.QMV", kStaffLength); }

bool OpenArticleMemoFile(Library& lib) {
  return openChecked(lib.store.memo, lib.paths.article, "Ar_Memo.QMV", kMemoBlockLength);
}

bool OpenPositionMemoFile(Library& lib) {
  return openChecked(lib.store.memo, lib.paths.order, "Pos_Memo.QMV", kMemoBlockLength);
}

void CloseMemoFile(Library& lib) { lib.store.memo.close(); }

std::int32_t openAll(Library& lib, std::int32_t mode) {
  if (mode != kTillMode && lib.counters.orderCounter(static_cast<std::uint8_t>(mode & 0xFF)) == nullptr) return 0;
  // The import would book beside a workstation that locked everyone else out.
  if (LockedByAnotherStation(lib)) return 0;
  closeAll(lib);
  for (const std::string* dir : {&lib.paths.customer, &lib.paths.article, &lib.paths.order, &lib.paths.client})
    if (!usableFolder(*dir)) return 0;
  OpenCustomerFile(lib);
  OpenArticleFile(lib);
  OpenStockFile(lib);
  if (mode == kTillMode) {
    OpenTillReceiptFiles(lib);
    OpenTillPositionFiles(lib);
  } else {
    lib.orderKind = static_cast<std::uint8_t>(mode & 0xFF);
    OpenOrderFiles(lib);
    OpenPositionFiles(lib);
  }
  OpenSpecialFile(lib);
  OpenCustomerFile2(lib);
  OpenDirectArticleFile(lib);
  OpenStaffFile(lib);
  return 1;
}

void closeAll(Library& lib) {
  Store& s = lib.store;
  for (RecordFile* f : {&s.customer, &s.article, &s.stock, &s.order, &s.orderDoc, &s.position, &s.positionExt,
                        &s.special, &s.customerExt, &s.direct, &s.staff})
    f->close();
  NetLogOff(lib);
  lib.lastResult = 1;
}

// Blanks both buffers first and then sets the fields that need a value, since the fill would wipe
// them.
void ClearOrderRecord(Library& lib, std::int32_t customer) {
  auto& o = lib.buffers.order;
  fillBlanks(o);
  putI32(o, 0, customer);
  const std::string today = todayText();
  putText(o, 17, 16, today);
  putText(o, 33, 16, today);
  putF64(o, 123, 0);
  putF64(o, 131, 0);
  if (lib.settings.optionBytes[0] == 0) putText(o, 4, 13, "");
  // -1 stands for an order without positions; 0 would point at the first position record.
  putF64(o, kOrderFirstPosition, -1.0);
  putI16(o, kOrderStatus, 0);
  auto& d = lib.buffers.orderDoc;
  fillBlanks(d);
  for (std::size_t offset : {0, 4, 157, 161}) putI32(d, offset, -1);
  putI16(d, kOrderDocVodiStatus, 0);
  putText(d, 21, 16, "");
}

// Sets the position's five fields, which together cover its 36 bytes, so no blank fill is needed
// there. It also resets the price divisor in the article buffer.
void ClearPositionRecord(Library& lib) {
  putF64(lib.buffers.article, kArticlePriceDivisor, 1.0);
  auto& p = lib.buffers.position;
  putI32(p, 0, -1);
  putF64(p, 4, 1.0);
  putF64(p, 12, 0.0);
  // The discount is one signed byte of the special buffer, so 0xFB becomes -5; the result depends
  // on the record that buffer holds at the time.
  putF64(p, 20, static_cast<double>(static_cast<std::int8_t>(lib.buffers.special[kSpecialDiscount])));
  putF64(p, 28, -1.0);
  auto& e = lib.buffers.positionExt;
  putI32(e, 0, -1);
  putI32(e, 4, -1);
  putText(e, 8, 20, "");
  putText(e, 28, 10, "");
  putF64(e, 38, 1.0);
}

}  // namespace bex::merx
