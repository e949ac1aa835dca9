#include "posting/posting_store.h"

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "posting/numbering.h"
#include "posting/posting_sql.h"

namespace bex::posting {

void insertPosting(const std::string& directory, const std::string& table, TPostingRow& row, DocumentNumber number) {
  db::Transaction t(directory);
  db::Query q(directory);
  if (countWithBuchNr(q, table, row.BuchNr) != 0) row.BuchNr = NextBuchNr(q, table);
  if (number == DocumentNumber::Next)
    row.Buchungsnummer = equalsIgnoreCaseAscii(quotedTable(table), quotedTable(kTemplateTable)) ? NextMacroNumber(q) : NextDocumentNumber(q);
  if (number == DocumentNumber::SameAsBuchNr) row.Buchungsnummer = row.BuchNr;
  const auto values = postingValues(row);
  q.setSql(insertStatement(table));
  q.setParams({values.begin(), values.end()});
  q.execute();
  t.commit();
}

void updatePosting(const std::string& directory, const std::string& table, const TPostingRow& row) {
  db::Transaction t(directory);
  db::Query q(directory);
  auto values = postingValues(row);
  std::vector<db::Value> params(values.begin() + 1, values.end());
  params.push_back(values[0]);
  q.setSql(updateStatement(table));
  q.setParams(std::move(params));
  if (q.execute() != 1) throw Error(kRowChanged);
  t.commit();
}

void deletePosting(const std::string& directory, const std::string& table, std::int32_t buchNr) {
  db::Transaction t(directory);
  db::Query q(directory);
  q.setSql("DELETE FROM " + quotedTable(table) + " WHERE BuchNr = ?");
  q.setParams({db::Value{std::int64_t{buchNr}}});
  if (q.execute() != 1) throw Error(kRowChanged);
  t.commit();
}

}  // namespace bex::posting
