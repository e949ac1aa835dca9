#pragma once
// Taking over the rows of a foreign dBASE or Paradox table into the chart of
// accounts KONTEN or the batch STAPEL of the year. The user pairs program
// fields with fields of the foreign table or gives them fixed texts; values
// are converted by the loose rules of the program's input.
//
// Everything is checked first and written after, in one transaction: one
// value that cannot be taken rejects the whole import, naming its row, field
// and value, so a half-imported chart or batch never exists. Foreign field
// names never enter a statement: they only pick values out of the rows read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bex::db {
class Dataset;
class ForeignTable;
}

namespace bex::exchange {

inline constexpr const char* kNoMappings = "Sie haben noch keine Verknüfung festgelegt!";

// One line of the pair list.
struct ImportMapping {
  std::string target;  // the program field
  bool fixed = false;  // true: value is a fixed text; false: source names a foreign field
  std::string source;
  // "<target> --> Zuordnung --> <source>" or "<target> --> feste Vorgabe --> <text>".
  std::string line() const;
};

// The file (a path) as a dBASE or a Paradox table, open. Throws the reader's bex::Error.
std::unique_ptr<db::ForeignTable> openForeignTable(const std::string& file, bool paradox);

// The fields of the target table (KONTEN or STAPEL) in their order.
std::vector<std::string> targetFieldNames(const std::string& dataDir, bool intoBatch);

// Reads every row of the open source, fills the target rows from the mapping
// and the defaults (batch: BuchNr the next free number, a Buchungsnummer below
// 1 the next document number, gross and net in cents, USTBetrag their
// difference; chart: Ebene0 3 and Ebene1 to Ebene3 9999 unless given), checks
// them all and then writes them in one transaction. Every posting must keep
// the rules of a stored posting in fiscalYear (posting::CheckCompletePosting),
// every account the chart's (a number above 0, a class 0 to 5). Returns the
// number of rows written.
// Throws bex::Error, writing nothing: kNoMappings for no mapping;
// "Zeile <n>, Feld <name>, Wert '<value>': <reason>" for a value that cannot
// be converted, a duplicate key or a row that breaks a rule; the engine's
// error when the tables cannot be read.
int importForeignRows(const std::string& dataDir, std::int32_t fiscalYear, bool intoBatch, db::Dataset& source,
                      const std::vector<ImportMapping>& mappings);

// "<n> Datensätze wurden importiert." (one: "1 Datensatz wurde importiert.")
std::string importedRowsText(int rows);

}  // namespace bex::exchange
