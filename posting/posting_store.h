#pragma once
// Storing, changing and deleting posting rows of one posting table of a year
// directory. Each write is one transaction; a rewrite or deletion addresses its
// row by everything that was loaded of it, never by BuchNr alone.
//
// The trap: a new row's BuchNr was handed out when the row was started, from
// the rows stored then; another window or another program may have taken it
// since. The number is therefore checked again inside the write transaction,
// and a taken one is replaced by the table's maximum + 1.
#include <cstdint>
#include <string>

#include "posting/posting_row.h"

namespace bex::posting {

inline constexpr const char* kRowChanged = "Der Datensatz wurde inzwischen geändert oder gelöscht.";

// What a new row's document number is: as given (typed by the user), or the
// program's proposal, taken again inside the insert's transaction as the next
// document number or as the BuchNr stored (the cash book numbers so).
enum class DocumentNumber { AsGiven, Next, SameAsBuchNr };

// Appends row to table in directory; row.BuchNr becomes the number stored
// (its own when still free, else MAX(BuchNr) + 1), row.Buchungsnummer the one
// `number` says. Throws the engine's bex::Error; nothing is stored then.
void insertPosting(const std::string& directory, const std::string& table, TPostingRow& row,
                   DocumentNumber number = DocumentNumber::AsGiven);
// Rewrites the row that was loaded as loaded with the values of row (same
// BuchNr), but only while the table still holds loaded unchanged in the fields
// the forms show (BuchNr ... USTBetrag); Splittnummer and Offen stay as
// stored. Throws db::RowVanished with kRowChanged, writing nothing, unless
// exactly one row matches: another window may have deleted the row and given
// its number to a new one.
void updatePosting(const std::string& directory, const std::string& table, const TPostingRow& loaded,
                   const TPostingRow& row);
// Deletes the row loaded, on the same condition as updatePosting.
void deletePosting(const std::string& directory, const std::string& table, const TPostingRow& loaded);

}  // namespace bex::posting
