/*
 * Lists the batch rows of one account, turns a row into entry field texts and decides how an entry
 * is stored. No state is kept between calls: the caller brings the query, and passes
 * CashStoreModeFor the fact of whether the shown row still exists, which PostingExists can supply.
 */
#include "posting/cash_book.h"

#include "app/numbers.h"
#include "platform/db/query.h"
#include "posting/posting_sql.h"

namespace bex::posting {

void OpenCashBookList(db::Query& query, std::int32_t account, std::string_view order) {
  // A column name cannot be bound as a parameter, so order is only compared with the known names
  // and its own text never enters the SQL.
  std::string by = kCashBookOrders[0];
  for (const char* o : kCashBookOrders)
    if (order == o) by = o;
  query.close();
  query.setSql("SELECT * FROM STAPEL WHERE Haben = ? OR Soll = ? ORDER BY " + by + ", BuchNr");
  const db::Value a{std::int64_t{account}};
  query.setParams({a, a});
  query.open();
}

CashRowFields CashRowFieldsOf(const TPostingRow& row, std::int32_t account) {
  const std::string amount = app::FormatReal(row.Brutto, 2);
  if (account == row.Soll) return {amount, "0", std::to_string(row.Haben)};
  if (account == row.Haben) return {"0", amount, std::to_string(row.Soll)};
  return {};
}

CashStoreMode CashStoreModeFor(bool inserting, std::int32_t shownBuchNr, bool shownExists) {
  // A shown row decides first: with shownBuchNr 5, inserting is not looked at.
  if (shownBuchNr > 0) return shownExists ? CashStoreMode::EditShown : CashStoreMode::ShownGone;
  return inserting ? CashStoreMode::Insert : CashStoreMode::AsNewRow;
}

bool PostingExists(db::Query& query, std::string_view table, std::int32_t buchNr) {
  return countWithBuchNr(query, table, buchNr) == 1;
}

}  // namespace bex::posting
