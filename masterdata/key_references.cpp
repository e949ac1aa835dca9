/*
 * Builds and runs one EXISTS query that asks whether a table holds a value in at least one of
 * several columns.
 */
#include "masterdata/key_references.h"

#include <vector>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"

namespace bex::masterdata {

bool anyRowHolds(const std::string& dataDir, const char* table, std::initializer_list<const char*> fields,
                 std::int32_t value) {
  if (!db::tableExists(dataDir, table)) return false;
  std::string condition;
  std::vector<db::Value> params;
  // Soll and Haben give "Soll" = ? OR "Haben" = ?, with the value bound once per field. At least
  // one field is needed, or WHERE stands without a condition.
  for (const char* field : fields) {
    if (!condition.empty()) condition += " OR ";
    // The quotes allow names such as UST-POS.
    condition += std::string("\"") + field + "\" = ?";
    params.emplace_back(std::int64_t{value});
  }
  // EXISTS stops at the first row: a year of postings is not counted to say "yes".
  db::Query query(dataDir);
  query.setSql(std::string("SELECT EXISTS (SELECT 1 FROM ") + table + " WHERE " + condition + ") AS Belegt");
  query.setParams(std::move(params));
  query.open();
  const bool held = query.fieldByName("Belegt").asInteger() != 0;
  query.close();
  return held;
}

}  // namespace bex::masterdata
