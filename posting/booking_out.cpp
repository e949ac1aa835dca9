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
  return "INSERT INTO \"BUCHUNG\" (\"BuchNr\"" + fields + ") SELECT ?" + fields +
         " FROM \"STAPEL\" WHERE BuchNr = ?";
}
}  // namespace

std::optional<std::int32_t> FirstBatchBuchNr(const std::string& directory) {
  db::Query q(directory);
  q.setSql("SELECT BuchNr FROM STAPEL ORDER BY Buchungsnummer, BuchNr LIMIT 1");
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return q.fieldByName("BuchNr").asInteger();
}

std::int32_t TransferBatchPosting(const std::string& directory, std::int32_t buchNr) {
  db::Transaction t(directory);
  db::Query q(directory);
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

int TransferWholeBatch(const std::string& directory, const std::function<void(std::int32_t)>& moved) {
  int count = 0;
  while (auto buchNr = FirstBatchBuchNr(directory)) {
    const std::int32_t journalNr = TransferBatchPosting(directory, *buchNr);
    ++count;
    if (moved) moved(journalNr);
  }
  return count;
}

}  // namespace bex::posting
