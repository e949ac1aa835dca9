/*
 * Refuses to delete or renumber an account while postings or tax rates still name it. AccountTable
 * remembers the stored number when an edit begins, and post() and remove() pass that number to
 * checkAccountUnused before calling the base class. A refusal therefore throws before the table is
 * touched.
 */
#include "masterdata/account_usage.h"

#include "masterdata/key_references.h"
#include "platform/base/error.h"
#include "platform/db/field.h"

namespace bex::masterdata {
namespace {
constexpr const char* kNumberField = "Kontonummer";
}  // namespace

void checkAccountUnused(const std::string& dataDir, std::int32_t account, AccountChange change) {
  const bool deleting = change == AccountChange::Delete;
  for (const char* postings : kPostingTables) {
    if (anyRowHolds(dataDir, postings, {"Soll", "Haben", "USTSollKonto", "USTHabenKonto"}, account))
      throw Error(deleting ? kAccountDeleteUsedByPostings : kAccountRenumberUsedByPostings);
  }
  if (anyRowHolds(dataDir, "MWST", {"Steuerkonto"}, account))
    throw Error(deleting ? kAccountDeleteUsedByRates : kAccountRenumberUsedByRates);
}

void AccountTable::edit() {
  // Taken before the base call changes the state. A repeated edit() on a row already being edited
  // must not replace the stored number with the one just typed.
  const bool browsing = state() == db::DatasetState::Browse;
  db::Table::edit();
  if (browsing && state() == db::DatasetState::Edit) m_storedNumber = fieldByName(kNumberField).asInteger();
}

std::int32_t AccountTable::storedNumber() const {
  return state() == db::DatasetState::Edit ? m_storedNumber : fieldByName(kNumberField).asInteger();
}

void AccountTable::post() {
  // Edits that leave the number alone skip the search through the posting tables.
  if (state() == db::DatasetState::Edit && fieldByName(kNumberField).asInteger() != m_storedNumber)
    checkAccountUnused(directory(), m_storedNumber, AccountChange::Renumber);
  db::Table::post();
}

void AccountTable::remove() {
  if (isOpen() && state() != db::DatasetState::Insert && !isEmpty())
    checkAccountUnused(directory(), storedNumber(), AccountChange::Delete);
  db::Table::remove();
}

}  // namespace bex::masterdata
