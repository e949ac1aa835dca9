#pragma once
// The check every posting form runs before a posting row is stored: it refuses
// incomplete or wrong input with the German message the user sees, completes
// the row (document number, date) and derives gross, net, tax and the tax
// account from what was typed. The entry comes in as data (the texts and choices
// of the entry panel), so the dialog, batch, template, split and cash-book forms
// all run this one check.
//
// The order matters: the values of the number, date, rate, amounts and tax
// steps stay in the row when a later step refuses it (the next attempt computes
// them again), and the debit account is tested before the credit account.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "posting/posting_row.h"

namespace bex::db {
class Query;
class Table;
}  // namespace bex::db

namespace bex::posting {

inline constexpr const char* kNoAmount = "Sie haben noch keinen Buchungsbetrag eingegeben!";
inline constexpr const char* kNoDebitAccount = "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!";
inline constexpr const char* kNoCreditAccount = "Das Habenkonto existiert nicht! Die Buchung wird nicht übernommen!";
inline constexpr const char* kSameAccounts =
    "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!";
inline constexpr const char* kNoCounterAccount = "Das Gegenkonto existiert nicht! Die Buchung wird nicht übernommen!";
inline constexpr const char* kNoTaxAccount =
    "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!";
inline constexpr const char* kBadDocumentNumber =
    "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein.";
// "Das Datum liegt nicht im Buchungsjahr <year>! Die Buchung wird nicht übernommen!"
std::string OutsideFiscalYear(std::int32_t year);

// Rules of a stored row that the checks below share with the import of
// complete rows; each throws bex::Error with its message.
// kBadDocumentNumber for a Buchungsnummer that is no whole number up to 2147483647.
void RequireWholeDocumentNumber(const TPostingRow& row);
// OutsideFiscalYear for a day outside fiscalYear (0: every day is taken).
void RequireInFiscalYear(std::int32_t fiscalYear, std::int32_t day);
// kNoTaxAccount for a tax amount with no tax account on either side.
void RequireTaxAccount(const TPostingRow& row);

// Which columns of KONTEN AccountExists leaves in the query: the dialog,
// template and split forms take number, name and rate; the batch form and the
// cash book every column.
enum class AccountColumns { NumberNameRate, All };

// True when the trimmed text is a whole number and KONTEN holds exactly one
// account of that number; that row then stays in query (Kontobezeichnung,
// Steuersatz). Throws the engine's bex::Error when KONTEN cannot be read.
bool AccountExists(db::Query& query, std::string_view text, AccountColumns columns = AccountColumns::NumberNameRate);
// The rate key of the account row now in query when MWST holds that key (or
// the key is 0): percent gets the rate's MwSt. Otherwise -1, percent unchanged.
std::int16_t AccountTaxRate(db::Query& query, double& percent);
// The key of the rate at position comboIndex of the rate lists (CB_Index), 0
// when there is none; rates (a cursor on MWST) is moved onto that key when it
// holds it and stays where it was otherwise.
std::int32_t SelectedRate(db::Query& query, db::Table& rates, int comboIndex);

// The rate list position (CB_Index) of the first rate whose Steuerkonto is
// taxAccount (0: the rates without tax account); rates is moved onto it.
// Nothing when no rate has it. Throws the engine's bex::Error.
std::optional<int> RateIndexForTaxAccount(db::Query& query, db::Table& rates, std::int32_t taxAccount);
// The rate list position a posting form shows for the rate key of row (or of
// an account): the rate of that key; for key 0 the rate whose tax account the
// row carries when the first rate is 0 % and the row has tax (imported rows
// carry tax without a rate key), else the first rate without tax account.
// rates is moved onto it; nothing when no rate fits. Throws the engine's bex::Error.
std::optional<int> RateIndexForRow(db::Query& query, db::Table& rates, std::int32_t key, const TPostingRow& row);

// What the entry panel of a posting form holds when the row is stored.
struct PostingEntry {
  std::string Betrag;          // the amount as typed
  int CB_Br_Ne = 0;            // 0 "Bruttobetrag", 1 "Nettobetrag"
  int CB_MwSt = 0;             // position of the chosen rate
  std::string DateEdit1;       // the date as typed; empty: today
  std::string TSoll;           // debit account as typed
  std::string THaben;          // credit account as typed
  std::string DBLookupCombo4;  // posting text
  // The journal row this entry reverses, while the entry still is its exact
  // mirror (accounts swapped, the gross amount, the same rate): the row then
  // takes its amounts and the tax account on the other side.
  std::optional<TPostingRow> Reversed;
};

// False only when debit, credit, amount and text are all empty.
bool HasPostingInput(const PostingEntry& entry);

// The cash book's entry: one income or expense against a counter account.
struct CashEntry {
  std::string TAusgabe;    // expense
  std::string TEinnahme;   // income; wins when both are filled
  std::string TKonto;      // counter account
  std::string Buchungstext;
  std::string DateEdit1;
  int CB_MwSt = 0;
};

bool HasCashEntryInput(const CashEntry& entry);

enum class CheckVariant {
  Posting,   // dialog and batch posting
  Template,  // MACRO: template numbers, no date, no tax
  Split,     // SPLITT: the rate on which the rate cursor stands, no tax
};

// The form's look-ups: its lookup query and its cursor on MWST, both in the year directory.
struct CheckLookups {
  db::Query& query;
  db::Table& rates;
  AccountColumns columns = AccountColumns::NumberNameRate;
  std::int32_t fiscalYear = 0;  // the open fiscal year; 0: every date is taken
};

enum class CheckResult {
  Store,  // the row is complete and may be stored
  Drop,   // nothing was entered: the caller cancels the row, without a message
};

// Runs the check on the row the entry belongs to (its BuchNr and Buchungsnummer
// are the row's own). Throws bex::Error with the message for a refusal, the
// row keeping what the steps before wrote; bex::SilentAbort when the rate
// cursor is not open (nothing is changed then); the engine's bex::Error for a
// failed look-up. "'<text>' ist kein gültiges Datum" for an unreadable date.
// Beyond the steps of the original it refuses a document number that is no
// whole number from 1 to 2147483647 (later numbers would start again at 1), a
// date outside lookups.fiscalYear (no period of the year would show it) and a
// tax amount without a tax account (the tax would reach no account).
CheckResult PostingCheck(const CheckLookups& lookups, const PostingEntry& entry, TPostingRow& row,
                         CheckVariant variant = CheckVariant::Posting);

// The cash book's check: the book's own account is cashBookAccount; an income
// books it on the debit side, an expense on the credit side. Throws as PostingCheck.
CheckResult CashBookCheck(const CheckLookups& lookups, const CashEntry& entry, std::int32_t cashBookAccount,
                          TPostingRow& row);

}  // namespace bex::posting
