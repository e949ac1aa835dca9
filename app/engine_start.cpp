/*
 * Starts the table engine and turns its EngineError into an EngineStartError that keeps the
 * numeric code and puts it into a German message.
 */
#include "app/engine_start.h"

#include <string>

#include "platform/db/engine.h"

namespace bex::app {
EngineStartError::EngineStartError(int code)
    : Error("Die Datenbank-Engine konnte nicht gestartet werden (Fehlercode " + std::to_string(code) +
            ")."),
      m_code(code) {}

void startDatabaseEngine() {
  try {
    bex::db::startEngine();
  } catch (const bex::db::EngineError& e) {
    throw EngineStartError(e.code());
  }
}
}  // namespace bex::app
