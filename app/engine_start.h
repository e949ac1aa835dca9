#pragma once
// Starting the table engine, the first thing the program does: a failure is
// reported before any window is shown and ends the run with exit code 1.
#include "platform/base/error.h"

namespace bex::app {
class EngineStartError : public Error {
 public:
  explicit EngineStartError(int code);
  int code() const { return m_code; }

 private:
  int m_code;
};

// Initialises the engine and proves it can open a database. Throws
// EngineStartError carrying the engine's error code.
void startDatabaseEngine();
}  // namespace bex::app
