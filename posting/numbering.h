#pragma once
// Numbers of the posting tables: the maximum stored so far plus one. The batch
// and the journal share one sequence of document numbers; templates count
// their own. Each runs one statement on the caller's lookup query, whose
// directory is the year directory, reads its single column Summe as text with
// StrToIntLoose and closes the query again.
//
// The trap: a maximum whose text is no whole number (a document number typed
// as 12.5) counts as 0 for its table, and an empty table gives 0, so its first
// row gets 1.
#include <cstdint>
#include <string>
#include <string_view>

namespace bex::db {
class Query;
}

namespace bex::posting {

// Closes the query, replaces its statement and opens it. Catches nothing.
void RunLookupQuery(db::Query& query, const std::string& statement);

// MAX(BuchNr) + 1 of the table ("BUCHUNG.DB" and "BUCHUNG" name the same one).
// Throws the engine's bex::Error for a missing table, and bex::Error when the
// numbers of the table are used up (the maximum is the largest 32-bit number).
std::int32_t NextBuchNr(db::Query& query, std::string_view table);
// The larger of MAX(Buchungsnummer) of STAPEL and of BUCHUNG, as whole
// numbers, + 1, and never below 1. Throws as NextBuchNr.
std::int32_t NextDocumentNumber(db::Query& query);
// MAX(Buchungsnummer) of MACRO + 1. Throws as NextBuchNr.
std::int32_t NextMacroNumber(db::Query& query);

}  // namespace bex::posting
