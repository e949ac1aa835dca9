/*
 * Writes posting rows, each write in its own transaction on the given directory. An insert settles
 * BuchNr first, then the document number, and only then turns the row into values. Update and
 * delete share runOnLoaded, which appends a WHERE clause built from the loaded row and commits
 * only when one row was hit.
 */
#include "posting/posting_store.h"

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/row_vanished.h"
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
  // Follows the BuchNr check, so the copy is the number stored: a row started as 7 and moved to 8
  // gets document number 8.
  if (number == DocumentNumber::SameAsBuchNr) row.Buchungsnummer = row.BuchNr;
  const auto values = postingValues(row);
  q.setSql(insertStatement(table));
  q.setParams({values.begin(), values.end()});
  q.execute();
  t.commit();
}

namespace {
// The shown fields of the row as loaded, empty fields read as 0 or the empty text.
struct LoadedCondition {
  std::string sql;
  std::vector<db::Value> params;
};

LoadedCondition loadedCondition(const TPostingRow& loaded) {
  const auto values = postingValues(loaded);
  LoadedCondition c;
  c.sql = " WHERE BuchNr = ?";
  c.params.push_back(values[0]);
  // Starts at 1 because BuchNr, index 0, is already the first condition.
  for (int i = 1; i < kListedFieldCount; ++i) {
    const std::string_view field = kPostingFields[static_cast<std::size_t>(i)];
    const bool isText = field == "Buchungstext";
    // In SQL a NULL equals nothing, not even NULL, so column and loaded value are both folded to 0
    // or ''. A tax account loaded as NULL therefore still matches a stored 0.
    c.sql += " AND COALESCE(\"" + std::string(field) + "\", " + (isText ? "''" : "0") + ") = ?";
    const db::Value& v = values[static_cast<std::size_t>(i)];
    if (db::isNull(v))
      c.params.push_back(isText ? db::Value{std::string()} : db::Value{std::int64_t{0}});
    else
      c.params.push_back(v);
  }
  return c;
}

void runOnLoaded(const std::string& directory, const std::string& statement, std::vector<db::Value> params,
                 const TPostingRow& loaded) {
  db::Transaction t(directory);
  db::Query q(directory);
  LoadedCondition c = loadedCondition(loaded);
  // The statement's own ? marks stand before those of the condition, so its values must come
  // first.
  params.insert(params.end(), c.params.begin(), c.params.end());
  q.setSql(statement + c.sql);
  q.setParams(std::move(params));
  if (q.execute() != 1) throw db::RowVanished(kRowChanged);
  t.commit();
}
}  // namespace

void updatePosting(const std::string& directory, const std::string& table, const TPostingRow& loaded,
                   const TPostingRow& row) {
  const auto values = postingValues(row);
  std::string set;
  for (int i = 1; i < kListedFieldCount; ++i)
    set += (set.empty() ? "\"" : ", \"") + std::string(kPostingFields[static_cast<std::size_t>(i)]) + "\" = ?";
  // The same range as the SET loop above; leaving out index 0 keeps the BuchNr unchanged.
  runOnLoaded(directory, "UPDATE " + quotedTable(table) + " SET " + set,
              std::vector<db::Value>(values.begin() + 1, values.begin() + kListedFieldCount), loaded);
}

void deletePosting(const std::string& directory, const std::string& table, const TPostingRow& loaded) {
  runOnLoaded(directory, "DELETE FROM " + quotedTable(table), {}, loaded);
}

}  // namespace bex::posting
