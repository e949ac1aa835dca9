#pragma once
// The table engine as a whole: starting it, creating the database of a
// directory, its errors, and the call that lets go of every read lock.
//
// One thread uses the engine (the program's event loop); nothing here or in
// Table, Query or Transaction may be called from another thread.
#include <functional>
#include <string>

#include "platform/base/error.h"

struct sqlite3;

namespace bex::db {
// A failure of the engine itself, carrying SQLite's extended result code so
// that callers tell kinds apart by code, never by searching the message.
class EngineError : public Error {
 public:
  EngineError(int code, const std::string& message) : Error(message), m_code(code) {}
  int code() const { return m_code; }
  // A unique or primary key refused a row.
  bool isKeyViolation() const;
  // Another connection or statement holds the lock.
  bool isBusy() const;

 private:
  int m_code;
};

// Initialises the engine and proves it can open a database and sort German
// names. Throws EngineError carrying the engine's code (or -1 when the German
// collator is missing).
void startEngine();

// Creates the database file of an existing directory when it has none. bex::Error
// for an empty name or a missing directory; EngineError when the file cannot be made.
void createDatabase(const std::string& directory);

// Told while a write waits for the lock another program instance holds: first
// after about half a second, then about every quarter second, with the file
// and the seconds waited so far. It may show or repaint a window but must
// neither call the engine nor let the program's events run (the engine is in
// the middle of a statement). Empty: the wait goes on without a word.
using LockWaitNotice = std::function<void(const std::string& file, int secondsWaited)>;
void setLockWaitNotice(LockWaitNotice notice);

// Parks every cursor's live scan (their rows and positions stay) and closes the
// connections no dataset uses any more, so that no read lock is held while the
// program waits for the user. The program calls it when its event loop goes
// idle. Never throws.
void releaseLiveScans() noexcept;

// For plain sqlite3 connections beside the engine (the benchmarks' baselines):
// the German order the engine's text indexes are built in, without which such
// a connection cannot read or write those tables. Throws EngineError.
void registerGermanOrder(sqlite3* connection);
}  // namespace bex::db
