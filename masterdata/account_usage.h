#pragma once
// An account in use keeps its number: while a posting (journal, batch,
// template, split row) names it as debit, credit or tax account, or a VAT rate
// books its tax to it, the account can be neither deleted nor renumbered.
//
// The trap: postings and rates hold the bare number. Deleting or renumbering
// the account would drop those postings silently out of every balance, the
// profit-and-loss statement, the balance sheet and the VAT return.
#include <cstdint>
#include <string>

#include "platform/db/table.h"

namespace bex::masterdata {

inline constexpr const char* kAccountDeleteUsedByPostings =
    "Das Konto kann nicht gelöscht werden, da es noch in Buchungen verwendet wird!";
inline constexpr const char* kAccountDeleteUsedByRates =
    "Das Konto kann nicht gelöscht werden, da es noch als Steuerkonto eines Steuersatzes eingetragen ist!";
inline constexpr const char* kAccountRenumberUsedByPostings =
    "Die Kontonummer kann nicht geändert werden, da das Konto noch in Buchungen verwendet wird!";
inline constexpr const char* kAccountRenumberUsedByRates =
    "Die Kontonummer kann nicht geändert werden, da das Konto noch als Steuerkonto eines Steuersatzes "
    "eingetragen ist!";

enum class AccountChange { Delete, Renumber };

// Throws bex::Error (the message for the change: used by postings, or a rate's
// tax account) when BUCHUNG, STAPEL, MACRO or SPLITT of dataDir name account in
// Soll, Haben, USTSollKonto or USTHabenKonto, or MWST names it as Steuerkonto.
// Tables the year lacks count as empty. The engine's bex::Error when one
// cannot be read.
void checkAccountUnused(const std::string& dataDir, std::int32_t account, AccountChange change);

// KONTEN as the account editor works on it: deleting a stored account and
// posting an edit that changes its Kontonummer first run checkAccountUnused
// on the number the account is stored under. A refusal leaves the table, the
// row's state and what was typed as they were. A new, unposted row is free.
class AccountTable : public db::Table {
 public:
  using db::Table::Table;
  void edit() override;
  void post() override;
  void remove() override;

 private:
  std::int32_t storedNumber() const;

  std::int32_t m_storedNumber = 0;  // Kontonummer of the row in edit state, as stored
};

}  // namespace bex::masterdata
