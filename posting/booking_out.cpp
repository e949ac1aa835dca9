#include "posting/booking_out.h"

#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "posting/numbering.h"
#include "posting/posting_row.h"
#include "posting/posting_sql.h"
#include "posting/posting_store.h"

namespace bex::posting {
namespace {
// Fields 2 to 12 by name, as the batch holds them: no value passes through a text.
std::string copyStatement() {
  std::string fields;
  for (int i = 1; i < kListedFieldCount; ++i) fields += ", \"" + std::string(kPostingFields[i]) + "\"";
  // One row at most (BuchNr is the batch's key): FAIL as in insertStatement.
  return "INSERT OR FAIL INTO \"BUCHUNG\" (\"BuchNr\"" + fields + ") SELECT ?" + fields +
         " FROM \"STAPEL\" WHERE BuchNr = ?";
}

// The query keeps the directory's connection open across a whole run.
std::optional<std::int32_t> firstBatchRow(db::Query& q) {
  q.close();
  q.setSql("SELECT BuchNr FROM STAPEL ORDER BY Buchungsnummer, BuchNr LIMIT 1");
  q.open();
  std::optional<std::int32_t> buchNr;
  if (!q.isEmpty()) buchNr = q.fieldByName("BuchNr").asInteger();
  q.close();
  return buchNr;
}

std::int32_t transfer(db::Query& q, std::int32_t buchNr) {
  // One transaction: a posting leaves STAPEL only together with its row in BUCHUNG.
  db::Transaction t(q.directory());
  const std::int32_t journalNr = NextBuchNr(q, kJournalTable);
  q.setSql(copyStatement());
  q.setParams({db::Value{std::int64_t{journalNr}}, db::Value{std::int64_t{buchNr}}});
  if (q.execute() != 1) throw Error(kRowChanged);
  q.setSql("DELETE FROM \"STAPEL\" WHERE BuchNr = ?");
  q.setParams({db::Value{std::int64_t{buchNr}}});
  if (q.execute() != 1) throw Error(kRowChanged);
  t.commit();
  return journalNr;
}
}  // namespace

std::optional<std::int32_t> FirstBatchBuchNr(const std::string& directory) {
  db::Query q(directory);
  return firstBatchRow(q);
}

std::int32_t TransferBatchPosting(const std::string& directory, std::int32_t buchNr) {
  db::Query q(directory);
  return transfer(q, buchNr);
}

int TransferWholeBatch(const std::string& directory, const std::function<void(std::int32_t)>& moved) {
  db::Query q(directory);
  int count = 0;
  for (;;) {
    // The first row is chosen inside the transaction that moves it: another
    // workstation booking out the same batch may have taken the one before.
    db::Transaction t(directory);
    const auto buchNr = firstBatchRow(q);
    if (!buchNr) break;
    const std::int32_t journalNr = transfer(q, *buchNr);
    t.commit();
    ++count;
    if (moved) moved(journalNr);
  }
  return count;
}

}  // namespace bex::posting
