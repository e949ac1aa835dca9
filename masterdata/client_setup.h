#pragma once
// Where a client lives on disk and how a new one is built. Each client has the
// folder "MAN" + n below the program directory, holding BU_JAHR, its list of
// fiscal years; each fiscal year has a folder inside it named by the year,
// holding every table of that year. The tables of a new year come from the
// templates of the program directory.
//
// The trap: folder names are read back from tables and become paths, so only
// the names the program itself writes are accepted ("MAN" + digits, a year of
// four digits); anything else could point outside the program directory. And
// a creation that fails removes the folder it made: no half-built client or
// year is ever left for the lists to show.
#include <cstdint>
#include <string>

#include "app/context.h"

namespace bex::db {
class Dataset;
}

namespace bex::masterdata {

inline constexpr const char* kClientTable = "MANDANT.DB";
inline constexpr const char* kYearTable = "Bu_Jahr.DB";
// The refusal of a client row without folder, and of year work without a client.
inline constexpr const char* kNoClientChosen = app::kNoClientChosen;

// The items of TKontorahmen, by position.
enum class ChartChoice { None = 0, Skr03 = 1, Skr04 = 2 };

// "MAN" + n.
std::string clientFolderName(int n);

// The client's folder name as stored, blanks around it removed. Throws bex::Error
// (German) for an empty name ("Sie haben noch keinen Mandanten ausgewählt! ...")
// and for any name other than "MAN" followed by digits.
std::string checkedClientFolder(const std::string& verzeichnis);
// The same for a fiscal year's folder: exactly four digits.
std::string checkedYearFolder(const std::string& verzeichnis);

// The first n >= 1 for which nothing named "MAN" + n (in any letter case) exists
// in programDir and no row of MANDANT names that folder. A folder that exists
// but cannot be written is skipped like any other, so it never blocks.
int firstFreeClientNumber(const std::string& programDir);

// Creates every table of a client's first year in the existing folder yearDir:
// KONTEN and MWST from the chosen chart and its rates (empty, shaped like SKR 03,
// for ChartChoice::None), KO_ART, KO_UART, BILANZ and ADRESSEN copied,
// BUCH_TXT and BUCHUNG empty, STAPEL, MACRO and SPLITT empty like BUCHUNG.
// Throws the engine's bex::Error; tables made before the failure stay.
void createFirstYearTables(const std::string& programDir, const std::string& yearDir, ChartChoice chart);

// Creates every table of a following year in the existing folder yearDir:
// KONTEN, MWST and ADRESSEN copied from fromDataDir as they stand, KO_ART,
// KO_UART and BILANZ copied from the templates, the posting tables empty as
// for a first year. Throws the engine's bex::Error.
void createFollowingYearTables(const std::string& programDir, const std::string& fromDataDir,
                               const std::string& yearDir);

// Appends the row (year, year as text) to BU_JAHR of clientDir. Throws the
// engine's bex::Error.
void addYearRow(const std::string& clientDir, std::int32_t year);

struct NewClient {
  std::string verzeichnis;  // "MAN" + n
  std::string clientDir;
  std::int32_t year = 0;
};

// Builds a new client for the row clientRow (MANDANT, in insert or edit state):
// its folder, the year folder and all year tables, BU_JAHR with the one row
// (year, year as text), then writes Verzeichnis and Buchungsjahr into the row
// and posts it; the row is stored last, so a client is listed only when all of
// it exists. Throws bex::Error: kDirectoryNotCreated (created_folder.h) + the
// folder when a created folder cannot be written, the engine's message (with
// context) when a table cannot be made, the post's refusal. On every failure
// the client's folder is removed again and the row stays unposted with its old
// Verzeichnis and Buchungsjahr. A folder that appeared meanwhile is refused
// and left alone.
NewClient createClient(const std::string& programDir, db::Dataset& clientRow, ChartChoice chart,
                       std::int32_t year);

}  // namespace bex::masterdata
