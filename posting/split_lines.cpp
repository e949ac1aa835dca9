/*
 * Empties the split table with a DELETE without WHERE; the row count is ignored, so an already
 * empty table is fine.
 */
#include "posting/split_lines.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "posting/posting_row.h"
#include "posting/posting_sql.h"

namespace bex::posting {
void ClearSplitLines(const std::string& directory) {
  db::Transaction t(directory);
  db::Query q(directory);
  q.setSql("DELETE FROM " + quotedTable(kSplitTable));
  q.execute();
  t.commit();
}
}  // namespace bex::posting
