#pragma once
// The postal address of a debtor or creditor and the bank data of an account.
// An address is a row of the year's ADRESSEN, numbered by KNummer; the account
// points to it by its field Adresse. Bank data are three fields of the account
// row itself (Bank, Bankleitzahl, Bank_KontoNr).
//
// The trap: a new address row and the account's pointer to it are stored in one
// transaction. When the account cannot be stored, the address row is not stored
// either (no orphan address), and both rows stay as the user typed them.
#include <cstdint>
#include <optional>
#include <string>

namespace bex::db {
class Dataset;
class Query;
class Table;
}  // namespace bex::db

namespace bex::masterdata {

// The number a new address gets: one above the highest KNummer of ADRESSEN in
// addresses' directory, 1 for an empty table. Throws the engine's bex::Error.
std::int32_t nextAddressNumber(const db::Table& addresses);

// A customer's (or supplier's) account as another program hands it over:
// texts as they come, cut here to the widths of the fields.
struct NewCustomerAccount {
  std::int32_t number = 0;      // Kontonummer, free
  std::string name;             // Kontobezeichnung
  std::int32_t accountClass = 0;  // Ebene0: 4 debtors, 5 creditors
  std::string bank, bankCode, bankAccount;
  std::optional<double> customerNumber;  // Kundennummer; none leaves it empty
  std::string firm, surname, firstName, street, country, postcode, town, phone, fax;
};

// Inserts the account row and its address row, numbered by nextAddressNumber,
// through q (a query on the year's database, closed afterwards) so that both
// belong to the caller's transaction. Returns the address's KNummer. Throws the
// engine's bex::Error.
std::int32_t createCustomerAccount(db::Query& q, const NewCustomerAccount& account);

// Starts editing the address of account accountNo: accounts is positioned on it
// by key (a pending row of accounts is stored first), addresses (open, in the
// same year directory) is put in edit mode on the row the account's Adresse
// names, or, when Adresse is 0 or names no row, a new row numbered by
// nextAddressNumber is inserted. Returns the KNummer being edited. Throws
// bex::Error "Das Konto <n> gibt es nicht." when accounts lacks the account,
// and the engine's errors.
std::int32_t beginAccountAddress(db::Table& accounts, db::Table& addresses, std::int32_t accountNo);

// "&Speichern": posts the address row, then writes addressNo into the account's
// Adresse (edit mode unless it is editing already) and posts the account, all in
// one transaction. On any failure nothing is stored, the error is thrown, and
// both rows are back in edit or insert mode with what was typed.
void saveAccountAddress(db::Table& accounts, db::Table& addresses, std::int32_t addressNo);

// "&Verwerfen": drops the address row being edited and the account's pending
// changes (the bank data typed beside the address).
void discardAccountAddress(db::Dataset& accounts, db::Dataset& addresses);

// "&Speichern" of the bank data: a row being edited is posted and put in edit
// mode again; a browsing row stays as it is. Throws the post's refusal.
void saveBankData(db::Dataset& accounts);
// "&Verwerfen" of the bank data: refreshes the account rows, which stores a
// modified row and drops an unmodified edit, so what was typed is kept.
void leaveBankData(db::Dataset& accounts);

}  // namespace bex::masterdata
