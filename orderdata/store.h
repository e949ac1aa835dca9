#pragma once
// The record files of the invoicing and till programs, as the library opens
// them: which file on which channel with which record length, the filling up
// of the second file of a pair, the conversion of old layouts, and closing.
// Converting and rewriting run only where they apply and leave a file that is
// already converted as it is, so an open may be repeated any number of times.
#include <array>
#include <cstdint>
#include <string>

#include "orderdata/record_file.h"

namespace bex::merx {

struct Library;

struct Store {
  RecordFile customer;     // channel 1, Kunden.QMV
  RecordFile article;      // 2, ArtikelN.QMV
  RecordFile stock;        // 3, LagerN.QMV
  RecordFile order;        // 4, Auftrag/Abo/Bestell.QMV or KASSE_A.QMV
  RecordFile orderDoc;     // 21, the second order file
  RecordFile position;     // 5, Position.QMV or KASSE_P.QMV
  RecordFile positionExt;  // 24, Positio2.QMV or KASSE2_P.QMV
  RecordFile special;      // 6, Spezial.QMV
  RecordFile customerExt;  // 7, Kunden2.QMV
  RecordFile direct;       // 9, DirektN.QMV
  RecordFile staff;        // 20, Mitarbei.QMV
  RecordFile memo;         // 26, Ar_Memo.QMV or Pos_Memo.QMV, per operation
  RecordFile partsList;    // 8, StListe.QMV alone
  std::string orderFileName = "Auftrag.QMV";
  std::string orderDocFileName = "Auftrag2.QMV";
  // The blank second parts-list record, made once while the library is loaded.
  std::array<std::uint8_t, 46> partsListBlank{};
  bool partsListBlankMade = false;
};

void OpenCustomerFile(Library& lib);
void OpenArticleFile(Library& lib);
void OpenStockFile(Library& lib);
void OpenOrderFiles(Library& lib);
void OpenPositionFiles(Library& lib);
void OpenTillReceiptFiles(Library& lib);
void OpenTillPositionFiles(Library& lib);
void OpenSpecialFile(Library& lib);
void OpenCustomerFile2(Library& lib);
void OpenDirectArticleFile(Library& lib);
void OpenStaffFile(Library& lib);
// The parts lists on the position channels (the position files must be closed
// first, and opened again after), and StListe.QMV alone on its own channel.
void OpenPartsListFiles(Library& lib);
void OpenPartsListFile(Library& lib);
bool OpenArticleMemoFile(Library& lib);
bool OpenPositionMemoFile(Library& lib);
void CloseMemoFile(Library& lib);

// P_OPEN_ALL: 1, or 0 without any effect for an order kind above 3; 0 with
// every file closed when a folder of the files is empty, missing or so long
// that its file names pass the path limit.
std::int32_t openAll(Library& lib, std::int32_t mode);
// P_CLOSE_ALL: closes the record files and logs the workstation off.
void closeAll(Library& lib);

// The blank order pair (customer link as given) and the blank position pair.
void ClearOrderRecord(Library& lib, std::int32_t customer);
void ClearPositionRecord(Library& lib);

}  // namespace bex::merx
