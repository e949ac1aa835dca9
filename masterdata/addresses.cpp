/*
 * Numbers ADRESSEN rows and stores them together with the KONTEN row that points at them.
 * Interactive editing starts with beginAccountAddress, whose result the caller hands to
 * saveAccountAddress once the fields are filled, or drops with discardAccountAddress.
 * createCustomerAccount writes both rows by SQL instead and opens no transaction of its own. Both
 * ways get a new number from addressNumberThrough.
 */
#include "masterdata/addresses.h"

#include <string>
#include <vector>

#include "app/numbers.h"
#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace bex::masterdata {
namespace {
bool isEditing(const db::Dataset& d) {
  return d.state() == db::DatasetState::Edit || d.state() == db::DatasetState::Insert;
}

// What a row being edited holds, to put it back after a rolled-back save.
struct PendingRow {
  bool inserting = false;
  bool editing = false;
  db::Value key;
  // In field order: index i belongs to table.field(i), which is how restore puts the values back.
  std::vector<db::Value> values;
};

PendingRow capture(const db::Table& table, const std::string& keyField) {
  PendingRow row;
  row.inserting = table.state() == db::DatasetState::Insert;
  row.editing = isEditing(table);
  row.key = table.fieldByName(keyField).value();
  for (int i = 0; i < table.fieldCount(); ++i) row.values.push_back(table.field(i).value());
  return row;
}

// After a rollback the row is as it was before the save; this brings back the
// state and the typed values. Errors here are secondary to the one being reported.
void restore(db::Table& table, const std::string& keyField, const PendingRow& row) {
  if (!row.editing) return;
  try {
    // The row may still be pending after the failed save; it is dropped so that insert or locate
    // starts from a browsing table.
    if (isEditing(table)) table.cancel();
    if (row.inserting) {
      table.insert();
    } else {
      if (!table.locate(keyField, row.key)) return;
      table.edit();
    }
    for (int i = 0; i < table.fieldCount() && i < static_cast<int>(row.values.size()); ++i) {
      db::Field& f = table.field(i);
      if (!(f.value() == row.values[static_cast<std::size_t>(i)])) f.setValue(row.values[static_cast<std::size_t>(i)]);
    }
  } catch (...) {
  }
}

// The maximum of an empty table is null and reads as empty text, which counts as 0 and gives 1.
// Gaps are not filled: 1, 2, 5 gives 6.
std::int32_t addressNumberThrough(db::Query& q) {
  q.close();
  q.setSql("SELECT MAX(KNummer) As Summe FROM Adressen");
  q.setParams({});
  q.open();
  const std::int32_t number = app::StrToIntLoose(q.fieldByName("Summe").asText()) + 1;
  q.close();
  return number;
}

// Closes q first because the same query object serves the SELECT and the INSERTs in turn; params
// fill the question marks by position.
int execute(db::Query& q, const std::string& sql, std::vector<db::Value> params) {
  q.close();
  q.setSql(sql);
  q.setParams(std::move(params));
  return q.execute();
}
}  // namespace

std::int32_t nextAddressNumber(const db::Table& addresses) {
  db::Query q(addresses.directory());
  return addressNumberThrough(q);
}

std::int32_t createCustomerAccount(db::Query& q, const NewCustomerAccount& a) {
  using db::Value;
  auto integer = [](std::int64_t v) { return Value{v}; };
  auto text = [](const std::string& s, int characters) { return Value{app::LeftStr(s, characters)}; };
  // Fetched before either INSERT, since the account row already has to carry the number of the
  // address row that follows it.
  const std::int32_t address = addressNumberThrough(q);
  execute(q,
          "INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Adresse, Bank, Bankleitzahl, Bank_KontoNr) "
          "VALUES (?, ?, ?, ?, ?, ?, ?)",
          {integer(a.number), text(a.name, 60), integer(a.accountClass), integer(address), text(a.bank, 60),
           text(a.bankCode, 20), text(a.bankAccount, 34)});
  execute(q,
          "INSERT INTO ADRESSEN (KNummer, Kundennummer, Kontonummer, Firma1, Name, Vorname, Strasse, Land, PLZ, ORT, "
          "Telefon, Telefax) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {integer(address), a.customerNumber ? Value{*a.customerNumber} : Value{}, integer(a.number),
           text(a.firm, 60), text(a.surname, 60), text(a.firstName, 60), text(a.street, 60), text(a.country, 10),
           text(a.postcode, 10), text(a.town, 50), text(a.phone, 25), text(a.fax, 25)});
  return address;
}

std::int32_t beginAccountAddress(db::Table& accounts, db::Table& addresses, std::int32_t accountNo) {
  if (!accounts.findKey(db::Value{std::int64_t{accountNo}}))
    throw Error("Das Konto " + std::to_string(accountNo) + " gibt es nicht.");
  const std::int32_t stored = accounts.fieldByName("Adresse").asInteger();
  // Zero, a negative link and a link to a missing row all fall through to a new number: with
  // addresses 1, 2, 5, a link of 3 gives 6, not 3.
  if (stored > 0 && addresses.findKey(db::Value{std::int64_t{stored}})) {
    addresses.edit();
    return stored;
  }
  const std::int32_t number = nextAddressNumber(addresses);
  addresses.insert();
  addresses.fieldByName("KNummer").setInteger(number);
  return number;
}

void saveAccountAddress(db::Table& accounts, db::Table& addresses, std::int32_t addressNo) {
  // Both rows are captured before anything is posted, while they still hold what was typed.
  const PendingRow address = capture(addresses, "KNummer");
  const PendingRow account = capture(accounts, "Kontonummer");
  try {
    // Both transactions live inside the try block, so an exception ends them uncommitted before
    // the handler runs. restore therefore works on tables that are already rolled back.
    db::Transaction addressTx(addresses);
    // Usually the same database as the addresses; then this one nests inside.
    db::Transaction accountTx(accounts);
    addresses.post();
    if (!isEditing(accounts)) accounts.edit();
    db::Field& link = accounts.fieldByName("Adresse");
    // A null link is tested separately so that it is written whatever number asInteger would give
    // for it.
    if (link.isNull() || link.asInteger() != addressNo) link.setInteger(addressNo);
    accounts.post();
    accountTx.commit();
    addressTx.commit();
  } catch (...) {
    restore(addresses, "KNummer", address);
    if (account.editing) restore(accounts, "Kontonummer", account);
    throw;
  }
}

void discardAccountAddress(db::Dataset& accounts, db::Dataset& addresses) {
  addresses.cancel();
  if (isEditing(accounts)) accounts.cancel();
}

void saveBankData(db::Dataset& accounts) {
  if (!isEditing(accounts)) return;
  accounts.post();
  // Reached only when the post succeeded; a refused post throws first.
  accounts.edit();
}

void leaveBankData(db::Dataset& accounts) { accounts.refresh(); }

}  // namespace bex::masterdata
