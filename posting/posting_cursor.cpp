#include "posting/posting_cursor.h"

#include "platform/base/error.h"
#include "platform/db/field.h"
#include "posting/posting_store.h"

namespace bex::posting {
namespace {
// Leaves the edit state without the hooks of a cancel: the row was stored, not dropped.
void leaveEdit(db::Table& table) {
  auto hook = std::move(table.afterCancel);
  table.afterCancel = nullptr;
  try {
    table.cancel();
  } catch (...) {
    table.afterCancel = std::move(hook);
    throw;
  }
  table.afterCancel = std::move(hook);
}
}  // namespace

void PostingCursor::post() {
  if (state() != db::DatasetState::Edit && state() != db::DatasetState::Insert) return;
  if (beforePost) beforePost(*this);
  const TPostingRow entered = readPostingRow(*this);
  TPostingRow row = entered;
  if (check) {
    CheckResult result = CheckResult::Store;
    try {
      result = check(row);
    } catch (...) {
      writeChangedFields(*this, entered, row);
      throw;
    }
    if (result == CheckResult::Drop) {
      cancel();
      throw SilentAbort();
    }
    writeChangedFields(*this, entered, row);
  }
  if (state() == db::DatasetState::Insert) {
    insertPosting(directory(), tableName(), row);
  } else {
    updatePosting(directory(), tableName(), m_loaded, row);
  }
  leaveEdit(*this);
  locate("BuchNr", db::Value{std::int64_t{row.BuchNr}});
  if (afterPost) afterPost(*this);
}

void PostingCursor::edit() {
  db::Table::edit();
  if (state() == db::DatasetState::Edit) m_loaded = readPostingRow(*this);
}

void PostingCursor::remove() {
  if (state() == db::DatasetState::Insert) {
    cancel();
    return;
  }
  if (isEmpty()) throw Error("Die Tabelle '" + tableName() + "' ist leer.");
  const TPostingRow loaded = state() == db::DatasetState::Edit ? m_loaded : readPostingRow(*this);
  if (state() == db::DatasetState::Edit) cancel();
  deletePosting(directory(), tableName(), loaded);
  refresh();
  if (afterDelete) afterDelete(*this);
}

}  // namespace bex::posting
