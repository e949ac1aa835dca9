#include "platform/db/engine.h"

#include <unicode/ucol.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/db/database.h"

namespace bex::db {
namespace {
// One collator for every connection (one thread); never closed, as connections
// may close after static destruction began.
UCollator* germanCollator() {
  static UCollator* const collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("de", &status);
    if (U_FAILURE(status)) {
      ucol_close(c);
      return static_cast<UCollator*>(nullptr);
    }
    return c;
  }();
  return collator;
}

// German order (Ä with A, ß with ss, case after letters); texts the collator
// holds equal fall back to their bytes, so only identical texts compare equal
// and "=" under GERMAN means what it means everywhere else.
int compareGerman(void* collator, int na, const void* a, int nb, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), na,
                                              static_cast<const char*>(b), nb, &status);
  if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  const int c = std::memcmp(a, b, static_cast<std::size_t>(na < nb ? na : nb));
  return c != 0 ? c : (na < nb ? -1 : na > nb ? 1 : 0);
}
}  // namespace

bool EngineError::isKeyViolation() const {
  return m_code == SQLITE_CONSTRAINT_PRIMARYKEY || m_code == SQLITE_CONSTRAINT_UNIQUE;
}

bool EngineError::isBusy() const { return (m_code & 0xff) == SQLITE_BUSY || (m_code & 0xff) == SQLITE_LOCKED; }

void registerGermanCollation(sqlite3* db) {
  UCollator* collator = germanCollator();
  if (!collator) throw EngineError(-1, "Die deutsche Sortierfolge (ICU) ist nicht verfügbar.");
  const int rc = sqlite3_create_collation_v2(db, "GERMAN", SQLITE_UTF8, collator, compareGerman, nullptr);
  if (rc != SQLITE_OK) throwEngineError(db, rc, "Die deutsche Sortierfolge lässt sich nicht einrichten");
}

void registerGermanOrder(sqlite3* connection) { registerGermanCollation(connection); }

void startEngine() {
  if (const int rc = sqlite3_initialize(); rc != SQLITE_OK)
    throw EngineError(rc, "Die Datenbank-Engine startet nicht (Code " + std::to_string(rc) + ").");
  sqlite3* probe = nullptr;
  int rc = sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(probe, "SELECT 1", nullptr, nullptr, nullptr);
  try {
    if (rc == SQLITE_OK) registerGermanCollation(probe);
  } catch (...) {
    sqlite3_close(probe);
    throw;
  }
  sqlite3_close(probe);
  if (rc != SQLITE_OK) throw EngineError(rc, "Die Datenbank-Engine startet nicht (Code " + std::to_string(rc) + ").");
}

void createDatabase(const std::string& directory) { Database::open(directory, /*create=*/true); }

void releaseLiveScans() noexcept {
  try {
    for (const auto& db : Database::openDatabases()) {
      db->parkAllScans();
      db->keepWantedRowCounts();
    }
    Database::releaseKeptConnections();
  } catch (...) {
    // Parking only resets statements; a scan that could not be parked is parked at its next move.
  }
}
}  // namespace bex::db
