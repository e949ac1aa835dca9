#pragma once
// One posting as the journal (BUCHUNG), the batch (STAPEL), the templates
// (MACRO) and the split lines (SPLITT) hold it: the same fields in the same
// physical order in all four tables. Rows are copied between them by position,
// so the first nine fields never move.
//
// Amounts are cents held in doubles: Brutto and Netto are rounded to cents when
// a posting is checked and USTBetrag is their difference, so the debit and the
// credit side of every posting add up to the cent.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
class Dataset;
}

namespace bex::posting {

inline constexpr const char* kJournalTable = "BUCHUNG";
inline constexpr const char* kBatchTable = "STAPEL";
inline constexpr const char* kTemplateTable = "MACRO";
inline constexpr const char* kSplitTable = "SPLITT";

// The fields in their physical order; Offen is written by the invoicing import only.
inline constexpr std::array<std::string_view, 14> kPostingFields = {
    "BuchNr", "Buchungsnummer", "Datum",         "Buchungstext",  "Soll",     "Haben",       "MwSt",
    "Brutto", "Netto",          "USTSollKonto",  "USTHabenKonto", "USTBetrag", "Splittnummer", "Offen"};
// The twelve fields the forms and booking out work with (BuchNr ... USTBetrag).
inline constexpr int kListedFieldCount = 12;

struct TPostingRow {
  std::int32_t BuchNr = 0;        // internal row number, unique per table
  double Buchungsnummer = 0;      // document number ("Belegnummer"); template number in MACRO
  std::int32_t Datum = 0;         // day number; 0 = empty
  std::string Buchungstext;       // at most 60 characters
  std::int32_t Soll = 0;          // debit account
  std::int32_t Haben = 0;         // credit account
  std::int32_t MwSt = 0;          // MwSt_Satz of the chosen rate
  double Brutto = 0;
  double Netto = 0;
  std::int32_t USTSollKonto = 0;  // tax account on the debit side; 0 = none
  std::int32_t USTHabenKonto = 0; // tax account on the credit side; 0 = none
  double USTBetrag = 0;
  std::int32_t Splittnummer = 0;  // group of one imported order's rows; 0 = none
  std::string Offen;              // invoicing import only

  bool operator==(const TPostingRow&) const = default;
};

// The structure of a posting table named name: the fields above and the
// primary key BuchNr with single-field indexes on Buchungsnummer, Datum, Soll,
// Haben and Buchungstext. Amounts show as "0.00".
db::TableDef postingTableDef(const std::string& name);

// The row the dataset stands on, read by field name (fields the dataset lacks
// stay empty); empty fields read as 0 or the empty text.
TPostingRow readPostingRow(const db::Dataset& dataset);
// Writes every field the dataset has, typed, by name; the dataset must be in
// edit or insert state. Zero account fields and an empty date are written empty.
void writePostingRow(db::Dataset& dataset, const TPostingRow& row);

// Writes only the fields whose values differ between before and after, so that
// controls bound to the others see no change.
void writeChangedFields(db::Dataset& dataset, const TPostingRow& before, const TPostingRow& after);

// The fields as stored values in physical order (zero accounts, date 0 and
// the empty Offen as empty values), for statements over the posting tables.
std::array<db::Value, 14> postingValues(const TPostingRow& row);
// The inverse of postingValues for a row read in physical order.
TPostingRow postingFromValues(const db::Value* values, int count);

}  // namespace bex::posting
