#pragma once
// Making a client (with the fiscal year its row names) the working context.
// Everything that can fail is done before the context is touched: the folder
// names are checked and BU_JAHR is read; only then are ClientNo, FiscalYear,
// ClientDir, DataDir and the path holders set, together.
#include <cstdint>
#include <string>

namespace bex::db {
class Dataset;
}

namespace bex::masterdata {

struct ClientChoice {
  std::int32_t clientNo = 0;
  std::int32_t fiscalYear = 0;
  std::string clientDir;
  // The year's folder; the client folder itself when BU_JAHR has no row for
  // the year (the next start then finds no year tables and asks again).
  std::string dataDir;
};

// The directory of the client table: the program directory the path holder
// carries, or ProgramDir while no client has been chosen yet.
std::string clientTableDirectory();

// What choosing the client (Mandant, Verzeichnis, Buchungsjahr of its row) in
// programDir makes current. Reads the client's BU_JAHR. Throws bex::Error: the
// German refusal of checkedClientFolder / checkedYearFolder and the engine's
// message when BU_JAHR cannot be read.
ClientChoice resolveClientChoice(const std::string& programDir, std::int32_t mandant,
                                 const std::string& verzeichnis, std::int32_t buchungsjahr);
// The same for the current row of an open MANDANT dataset.
ClientChoice resolveClientChoice(const std::string& programDir, const db::Dataset& clientRow);

// Sets ClientNo, FiscalYear, ClientDir, DataDir and the path holders. A path
// the holders refuse (too long) leaves the context as it was and is thrown.
void applyClientChoice(const ClientChoice& choice);

}  // namespace bex::masterdata
