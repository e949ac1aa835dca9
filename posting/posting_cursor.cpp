#include "posting/posting_cursor.h"

#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "posting/posting_store.h"

namespace bex::posting {
namespace {
// Leaves the edit state without the hooks of a cancel: the row was stored, not dropped.
void leaveEdit(db::Table& table) {
  // The hook is put back on both paths, so a throwing cancel() does not lose it.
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

void PostingCursor::insert() {
  proposedDocumentNumber.reset();
  db::Table::insert();
}

void PostingCursor::post() {
  if (state() != db::DatasetState::Edit && state() != db::DatasetState::Insert) return;
  if (beforePost) beforePost(*this);
  const bool inserting = state() == db::DatasetState::Insert;
  const TPostingRow entered = readPostingRow(*this);
  TPostingRow row = entered;
  DocumentNumber number = DocumentNumber::AsGiven;
  if (inserting && documentNumberIsBuchNr && entered.Buchungsnummer == entered.BuchNr)
    number = DocumentNumber::SameAsBuchNr;
  else if (inserting && proposedDocumentNumber && entered.Buchungsnummer == *proposedDocumentNumber)
    number = DocumentNumber::Next;
  // The check's maximum + 1 and the row it numbers commit together: no other
  // writer takes the same number in between.
  db::Transaction transaction(directory());
  // A number the check handed out is the program's proposal: should this
  // attempt fail, the next one takes a fresh number instead of keeping it as typed.
  auto keepNumberAsProposal = [&] {
    if (inserting && entered.Buchungsnummer < 1 && row.Buchungsnummer >= 1) proposedDocumentNumber = row.Buchungsnummer;
  };
  if (check) {
    CheckResult result = CheckResult::Store;
    try {
      result = check(row);
    } catch (...) {
      keepNumberAsProposal();
      writeChangedFields(*this, entered, row);
      throw;
    }
    keepNumberAsProposal();
    if (result == CheckResult::Drop) {
      cancel();
      throw SilentAbort();
    }
    writeChangedFields(*this, entered, row);
  }
  if (inserting) {
    insertPosting(directory(), tableName(), row, number);
  } else {
    updatePosting(directory(), tableName(), m_loaded, row);
  }
  transaction.commit();
  proposedDocumentNumber.reset();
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
