/*
 * Builds the SQL text for the posting tables from a quoted table name and the names in
 * kPostingFields, leaving a ? for each value. insertStatement only returns text, so its caller has
 * to bind the values in the order of kPostingFields. countWithBuchNr runs its own statement on the
 * caller's query object, which loses the SQL and parameters set on it before.
 */
#include "posting/posting_sql.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/numbering.h"
#include "posting/posting_row.h"

namespace bex::posting {

std::string quotedTable(std::string_view table) {
  std::string name(table);
  // A name of three characters or fewer stays whole, so ".DB" alone does not become an empty name.
  if (name.size() > 3) {
    std::string tail = name.substr(name.size() - 3);
    for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (tail == ".DB") name.resize(name.size() - 3);
  }
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string insertStatement(std::string_view table) {
  std::string fields, marks;
  for (std::string_view f : kPostingFields) {
    fields += (fields.empty() ? "\"" : ", \"") + std::string(f) + "\"";
    marks += marks.empty() ? "?" : ", ?";
  }
  // One row: FAIL undoes as much as ABORT, without the statement journal the
  // tables' row-count triggers would need inside a transaction.
  return "INSERT OR FAIL INTO " + quotedTable(table) + " (" + fields + ") VALUES (" + marks + ")";
}

int countWithBuchNr(db::Query& query, std::string_view table, std::int32_t buchNr) {
  query.close();
  query.setSql("SELECT COUNT(*) As Anzahl FROM " + quotedTable(table) + " WHERE BuchNr = ?");
  query.setParams({db::Value{std::int64_t{buchNr}}});
  query.open();
  const int n = query.fieldByName("Anzahl").asInteger();
  query.close();
  return n;
}

}  // namespace bex::posting
