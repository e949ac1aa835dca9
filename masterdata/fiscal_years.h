#pragma once
// A client's fiscal years: creating a following year from the one in use, and
// switching the working context to another year of the current client.
//
// A year is listed in BU_JAHR only once its folder holds every table: the row
// is written last, and a creation that fails removes the folder it made.
#include <cstdint>
#include <string>
#include <vector>

namespace bex::db {
class Table;
}

namespace bex::masterdata {

inline constexpr std::int32_t kFirstListedYear = 1995;
inline constexpr const char* kYearExists = "Buchungsjahr schon vorhanden!";

// The year of today's local date.
std::int32_t currentYear();

// The years offered for a new fiscal year: kFirstListedYear .. thisYear + 1.
std::vector<std::int32_t> yearChoices(std::int32_t thisYear);

// True when BU_JAHR of clientDir has a row for year. Throws the engine's bex::Error.
bool fiscalYearExists(const std::string& clientDir, std::int32_t year);

// Opens table on BU_JAHR of clientDir and stands it on the row of year, or on
// the first row when there is none. Throws bex::Error: kNoClientChosen
// (client_setup.h) when clientDir is empty, the engine's message when BU_JAHR
// cannot be opened.
void openFiscalYearList(db::Table& table, const std::string& clientDir, std::int32_t year);

// Creates the year in clientDir: its folder clientDir + "/" + year, every table
// (chart, rates and addresses copied from currentDataDir, the rest from the
// templates of programDir), and last its row (year, year as text) in BU_JAHR.
// The working context is not touched. Throws bex::Error: kYearExists when
// BU_JAHR lists it; the engine's creation error when the
// folder exists already (left alone); kDirectoryNotCreated + the folder when it
// cannot be written; the engine's message with context when a table cannot be
// made or the row not be written. On failure no row is written and the folder
// made is removed.
void createFiscalYear(const std::string& programDir, const std::string& clientDir,
                      const std::string& currentDataDir, std::int32_t year);

// Makes the year (Buchungsjahr, Verzeichnis of its BU_JAHR row) of the current
// client the working context: FiscalYear, DataDir and the path holders, all or
// nothing. Throws bex::Error for a Verzeichnis that is not a four-digit year,
// for a path the holders refuse (too long), and when no client is current.
void switchFiscalYear(std::int32_t buchungsjahr, const std::string& verzeichnis);

}  // namespace bex::masterdata
