#pragma once
// The VAT rates of a fiscal year: MWST in the year directory, one row per rate,
// keyed by MwSt_Satz. Accounts (KONTEN.Steuersatz) and postings (MwSt of
// BUCHUNG, STAPEL, MACRO and SPLITT) hold that key; CB_Index is the rate's
// position in the posting forms' rate lists and must follow MwSt_Satz order.
//
// The trap: keys are allocated as the highest key + 1, so a deleted key can
// come back for a new rate. A rate still referred to is therefore never
// deleted, or the new rate would silently take over the old postings.
#include <cstdint>
#include <string>

#include "platform/db/table.h"

namespace bex::db {
class Query;
}

namespace bex::masterdata {

inline constexpr const char* kVatRateTable = "mwst.db";
inline constexpr const char* kTaxAccountMissing =
    "Das Steuerkonto ist nicht vorhanden! Ändern Sie dieses oder geben Sie 0 ein!";
inline constexpr const char* kVatRateUsedByAccounts =
    "Der Steuersatz kann nicht gelöscht werden, da er noch bei Konten eingetragen ist!";
inline constexpr const char* kVatRateUsedByPostings =
    "Der Steuersatz kann nicht gelöscht werden, da er noch in Buchungen verwendet wird!";

// The key for a new rate: the highest MwSt_Satz of MWST in the query's
// directory + 1; 1 for an empty table. The query is closed afterwards. Throws
// the engine's bex::Error when MWST cannot be read.
std::int32_t NextVatRateKey(db::Query& search);

// True for account 0 (no tax account); otherwise true when KONTEN in the
// query's directory holds that Kontonummer. The query is closed afterwards.
// Throws the engine's bex::Error when KONTEN cannot be read.
bool TaxAccountExists(db::Query& search, std::int32_t account);

// Throws bex::Error (kVatRateUsedByAccounts, kVatRateUsedByPostings) when an
// account or a posting of dataDir refers to the rate key; posting tables the
// year lacks are skipped. The engine's bex::Error when a table cannot be read.
void checkVatRateUnused(const std::string& dataDir, std::int32_t key);

// The rates as the editor works on them: deleting a stored rate first runs
// checkVatRateUnused, and a refused delete leaves the row and the cursor as
// they were. Removing a new, unposted row only cancels it.
class VatRateTable : public db::Table {
 public:
  using db::Table::Table;
  void remove() override;
};

// Makes the row in edit or insert state safe to close over: a new row that
// holds nothing but its allocated key is dropped, any other modified row is
// posted, an unmodified one cancelled. Throws the post's refusal ("Feld 'MwSt'
// muß einen Wert haben.") with the row left in its state.
void storePendingVatRate(db::Table& rates);

// What the editor does at every close: reopens rates (a table on MWST) in
// MwSt_Satz order and, rate by rate, checks its Steuerkonto with
// TaxAccountExists and sets CB_Index to its 0-based position. True when every
// rate passed; rates is closed then. False at the first rate whose tax account
// is missing: rates stays open on it and the rates before it keep their new
// CB_Index (the caller shows kTaxAccountMissing). A pending row is discarded
// by the reopen; call storePendingVatRate first. Throws the engine's bex::Error.
bool VatRateCloseCheck(db::Table& rates, db::Query& search);

}  // namespace bex::masterdata
