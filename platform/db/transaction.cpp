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

Transaction::Transaction(std::shared_ptr<Database> db) : m_db(std::move(db)) { begin(); }

void Transaction::begin() {
  if (m_db->autocommit()) {
    // The work starts from the newest state, not from the snapshot a live scan
    // kept, and holds the write lock from its start: a transaction that read
    // first could not take it once another program instance had written.
    m_db->parkAllScans();
    m_db->beginWrite();
    m_outer = true;
    return;
  }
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
  if (durable) m_db->requestSync();
  if (!m_outer) {
    m_db->exec("RELEASE " + m_name);
    m_done = true;
    return;
  }
  try {
    m_db->commitWrite();
  } catch (...) {
    rollback();
    throw;
  }
  m_done = true;
  // Only the outermost commit syncs; a durable inner commit handed the wait outwards.
  if (m_db->takeSyncRequest()) m_db->sync();
}

void Transaction::rollback() {
  if (m_done) return;
  m_done = true;
  m_db->parkAllScans();
  m_db->touchAll();
  if (!m_outer) {
    m_db->exec("ROLLBACK TO " + m_name + "; RELEASE " + m_name);
    return;
  }
  m_db->takeSyncRequest();
  // A failed write may have ended the transaction already.
  if (!m_db->autocommit()) m_db->rollbackWrite();
}
}  // namespace bex::db
