#include "platform/db/transaction.h"

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"

namespace bex::db {
Transaction::Transaction(const std::string& directory) : m_db(Database::open(directory)) { begin(); }

Transaction::Transaction(const Dataset& dataset) : m_db(dataset.database()) {
  if (!m_db) throw Error("Eine Transaktion braucht eine geöffnete Datenmenge.");
  begin();
}

void Transaction::begin() {
  // The work starts from the newest state, not from the snapshot a live scan kept.
  if (m_db->autocommit()) m_db->parkAllScans();
  m_name = m_db->nextSavepointName();
  m_db->exec("SAVEPOINT " + m_name);
}

Transaction::~Transaction() {
  if (m_done) return;
  try {
    rollback();
  } catch (...) {
  }
}

void Transaction::commit() { release(false); }

void Transaction::commitDurably() { release(true); }

void Transaction::release(bool durable) {
  if (m_done) throw Error("Die Transaktion ist schon abgeschlossen.");
  m_db->exec("RELEASE " + m_name);
  m_done = true;
  if (durable) m_db->requestSync();
  // Only the outermost release commits; a durable inner commit hands the wait outwards.
  if (m_db->autocommit() && m_db->takeSyncRequest()) m_db->sync();
}

void Transaction::rollback() {
  if (m_done) return;
  m_done = true;
  m_db->parkAllScans();
  m_db->touchAll();
  m_db->exec("ROLLBACK TO " + m_name + "; RELEASE " + m_name);
  if (m_db->autocommit()) m_db->takeSyncRequest();
}
}  // namespace bex::db
