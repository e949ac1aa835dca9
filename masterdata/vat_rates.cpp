/*
 * Keeps the keys and list positions of the VAT rates consistent with the accounts and postings
 * that refer to them. The two look-ups borrow the caller's query through OpenedQuery, replacing
 * its SQL and closing it again even when an exception passes through. Deletion runs the reference
 * checks first and reaches the base table if none throws. On closing, storePendingVatRate settles
 * the row being edited, then VatRateCloseCheck reopens the table and renumbers it.
 */
#include "masterdata/vat_rates.h"

#include <utility>
#include <vector>

#include "app/numbers.h"
#include "masterdata/key_references.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace bex::masterdata {
namespace {
constexpr const char* kKeyField = "MwSt_Satz";

// Closes the query on every path, so a failed look-up never leaves it open.
class OpenedQuery {
 public:
  OpenedQuery(db::Query& query, const std::string& sql, std::vector<db::Value> params) : m_query(query) {
    m_query.close();
    m_query.setSql(sql);
    m_query.setParams(std::move(params));
    m_query.open();
  }
  ~OpenedQuery() { m_query.close(); }
  OpenedQuery(const OpenedQuery&) = delete;
  OpenedQuery& operator=(const OpenedQuery&) = delete;
  db::Query* operator->() const { return &m_query; }

 private:
  db::Query& m_query;
};

db::Value key(std::int32_t value) { return db::Value{static_cast<std::int64_t>(value)}; }
}  // namespace

std::int32_t NextVatRateKey(db::Query& search) {
  OpenedQuery max(search, "SELECT MAX(MwSt_Satz) As Summe FROM MWST", {});
  // MAX over an empty table gives one row holding NULL, which converts to 0 and so yields key 1;
  // keys 1, 2 and 5 yield 6.
  return app::StrToIntLoose(max->fieldByName("Summe").asText()) + 1;
}

bool TaxAccountExists(db::Query& search, std::int32_t account) {
  if (account == 0) return true;
  OpenedQuery found(search, "SELECT Kontonummer FROM KONTEN WHERE Kontonummer = ?", {key(account)});
  return !found->isEmpty();
}

void checkVatRateUnused(const std::string& dataDir, std::int32_t rate) {
  if (anyRowHolds(dataDir, "KONTEN", {"Steuersatz"}, rate)) throw Error(kVatRateUsedByAccounts);
  for (const char* postings : kPostingTables) {
    if (anyRowHolds(dataDir, postings, {"MwSt"}, rate)) throw Error(kVatRateUsedByPostings);
  }
}

void VatRateTable::remove() {
  // A row still being inserted is not stored yet, so its key may equal one in use without blocking
  // the removal.
  if (state() != db::DatasetState::Insert && isOpen() && !isEmpty()) {
    checkVatRateUnused(directory(), fieldByName(kKeyField).asInteger());
  }
  db::Table::remove();
}

void storePendingVatRate(db::Table& rates) {
  const db::DatasetState state = rates.state();
  if (state != db::DatasetState::Edit && state != db::DatasetState::Insert) return;
  if (state == db::DatasetState::Insert) {
    bool onlyKey = true;
    for (int i = 0; i < rates.fieldCount(); ++i) {
      const db::Field& f = rates.field(i);
      if (f.name() != kKeyField && !f.isNull()) onlyKey = false;
    }
    if (onlyKey) {
      rates.cancel();
      return;
    }
  }
  if (rates.modified()) {
    rates.post();
  } else {
    rates.cancel();
  }
}

bool VatRateCloseCheck(db::Table& rates, db::Query& search) {
  rates.close();
  rates.setIndexFieldNames(kKeyField);
  rates.open();
  rates.first();
  // Positions ignore gaps in the keys: 1, 2, 5 become 0, 1, 2. The account check precedes edit(),
  // so a failing rate stays in browse state with its old CB_Index.
  for (std::int32_t position = 0; !rates.eof(); ++position) {
    if (!TaxAccountExists(search, rates.fieldByName("Steuerkonto").asInteger())) return false;
    rates.edit();
    rates.fieldByName("CB_Index").setInteger(position);
    rates.post();
    rates.next();
  }
  rates.close();
  return true;
}

}  // namespace bex::masterdata
