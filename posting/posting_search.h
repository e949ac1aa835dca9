#pragma once
// Finding postings again: the rows of one posting table whose date, document
// number, debit or credit account equals the search text, or whose text
// matches it as a LIKE pattern. The search text only ever travels as a bound
// parameter, so quotes and pattern characters cannot change the statement.
//
// The trap: a number field searched with a text that is no number must find
// nothing, not the rows that hold 0 or nothing; it is bound as an empty value,
// which equals no row.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace bex::db {
class Query;
}

namespace bex::posting {

enum class SearchField { Datum, Buchungsnummer, Soll, Haben, Buchungstext };

// The tables the posting forms search: "Buchung", "Stapel", "MACRO".
bool IsSearchTable(std::string_view table);

struct SearchStatement {
  std::string sql;  // also the search window's caption
  std::vector<db::Value> params;
};

// The statement for text on field of table (an empty text selects all rows;
// a date field an empty trimmed text too). Throws bex::Error
// "'<text>' ist kein gültiges Datum" for an unreadable date, and for a table
// not among the searched ones.
SearchStatement PostingSearchStatement(std::string_view table, SearchField field, const std::string& text);

// Closes query (its directory is the year directory), runs the statement and
// leaves the result open. Throws as PostingSearchStatement (the query stays
// closed then) and the engine's bex::Error.
SearchStatement RunPostingSearch(db::Query& query, std::string_view table, SearchField field, const std::string& text);

}  // namespace bex::posting
