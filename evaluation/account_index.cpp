/*
 * Reads the accounts table once into a vector in table order and maps each number to its position
 * there, so a lookup by number and a walk alongside the table reach the same entry.
 */
#include "evaluation/account_index.h"

#include <cmath>

#include "evaluation/account_nature.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::evaluation {
AccountIndex::AccountIndex(db::Table& accounts) {
  // The field references are fetched once and read whichever row the cursor stands on.
  const db::Field& number = accounts.fieldByName("Kontonummer");
  const db::Field& ustPos = accounts.fieldByName("UST-POS");
  const db::Field& stored = accounts.fieldByName("Anfangsbestand");
  m_entries.reserve(static_cast<std::size_t>(accounts.recordCount()));
  for (accounts.first(); !accounts.eof(); accounts.next()) {
    AccountEntry e;
    e.number = number.asInteger();
    e.creditSide = AccountIsCreditSide(accounts);
    e.ustPos = ustPos.asInteger();
    // NaN equals no number, so an empty field never passes for a stored balance, not even for 0.
    e.stored = stored.isNull() ? std::nan("") : stored.asFloat();
    // The size before push_back is the new entry's position. emplace keeps the first position if a
    // number occurs twice.
    m_positions.emplace(e.number, m_entries.size());
    m_entries.push_back(e);
  }
  accounts.first();
}
}  // namespace bex::evaluation
