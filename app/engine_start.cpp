#include "app/engine_start.h"

#include <sqlite3.h>

#include <string>

namespace bex::app {
EngineStartError::EngineStartError(int code)
    : Error("Die Datenbank-Engine konnte nicht gestartet werden (Fehlercode " + std::to_string(code) +
            ")."),
      m_code(code) {}

void startDatabaseEngine() {
  if (int rc = sqlite3_initialize(); rc != SQLITE_OK) throw EngineStartError(rc);
  sqlite3* probe = nullptr;
  int rc = sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(probe, "SELECT 1", nullptr, nullptr, nullptr);
  sqlite3_close(probe);
  if (rc != SQLITE_OK) throw EngineStartError(rc);
}
}  // namespace bex::app
