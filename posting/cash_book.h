#pragma once
// The cash book's own logic beside the posting check: its list of batch rows
// of one cash account, how a listed row shows as income or expense, and on
// which row an entry may be stored.
//
// The trap: cancelling a pending entry lets the batch cursor fall back onto
// whatever row it stood on before; storing the typed entry there would
// overwrite an unrelated posting. An entry edits a stored row only while the
// cursor stands on the very row the book shows; otherwise it is a new row.
#include <cstdint>
#include <string>
#include <string_view>

#include "posting/posting_row.h"

namespace bex::db {
class Query;
}

namespace bex::posting {

// The list orders of the sort choice, index 0 first.
inline constexpr const char* kCashBookOrders[] = {"Buchungsnummer", "Datum", "Haben", "Soll", "Buchungstext"};

// Closes query (its directory is the year directory) and opens it on the
// STAPEL rows whose Haben or Soll is account, ordered by order (one of
// kCashBookOrders; anything else orders by Buchungsnummer), BuchNr breaking ties.
void OpenCashBookList(db::Query& query, std::int32_t account, std::string_view order);

// What the entry fields show for a listed row.
struct CashRowFields {
  std::string TEinnahme;
  std::string TAusgabe;
  std::string TKonto;
};
// The book's account on the debit side: an income against the credit account;
// on the credit side: an expense against the debit account; neither: all empty.
CashRowFields CashRowFieldsOf(const TPostingRow& row, std::int32_t account);

enum class CashStoreMode {
  Insert,     // the pending new row is stored
  EditShown,  // the row the fields show is rewritten (the cursor is put on it first)
  AsNewRow,   // the fields show no stored row and none is pending: the entry becomes a new row
  ShownGone,  // the row the fields show was booked out or deleted meanwhile: nothing is stored
};
// shownBuchNr: the stored row whose values the entry fields show (-1: none);
// shownExists: whether the batch still holds it; inserting: a new row is pending.
CashStoreMode CashStoreModeFor(bool inserting, std::int32_t shownBuchNr, bool shownExists);

// Whether table still holds a row of that BuchNr; the query is closed afterwards.
bool PostingExists(db::Query& query, std::string_view table, std::int32_t buchNr);

}  // namespace bex::posting
