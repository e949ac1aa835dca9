#pragma once
// What the user reads when the engine fails. SQLite's own texts are English and
// name neither the file nor a way out, so every failure the engine reports is
// turned into a German sentence here, from its extended result code and, for a
// failed system call, the errno beside it: a full disk, a folder that may not be
// written, a damaged file, a lock another workstation holds.
#include <string>

namespace bex::db {
// How long a write waits for the lock another program instance holds before it
// is refused.
inline constexpr int kLockWaitSeconds = 30;

struct EngineFailure {
  int code = 0;          // SQLite's extended result code
  int systemError = 0;   // errno of the failed system call, 0 when none
  std::string file;      // the database file concerned
  std::string message;   // SQLite's own text (read for the few codes that carry a name)
};

// The German text for the failure; it names the file where a file is the cause.
// Never throws for any code.
std::string failureText(const EngineFailure& failure);
}  // namespace bex::db
