/*
 * Picks one German sentence for an engine failure by the low byte of its result code, then refines
 * it by the full extended code, the errno or SQLite's message text. The message is parsed for
 * statement and constraint errors alone; file trouble is told apart by errno. The sentence
 * builders at the top keep no state and are shared, so a full disk reads the same whether it
 * surfaces as a full, an I/O or an open error. Text that matches no known pattern ends in a
 * general sentence.
 */
#include "platform/db/failure_text.h"

#include <sqlite3.h>

#include <cerrno>
#include <string_view>

#include "platform/base/error.h"

namespace bex::db {
namespace {
// Cuts at the last slash: "/x/y.db" gives "/x", "/y.db" gives "/", and a bare "y.db" gives ".", so
// the sentence has a folder to name in each case.
std::string folderOf(const std::string& file) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// The name after a fixed English lead-in ("no such table: X"), or nothing.
bool after(const std::string& message, std::string_view lead, std::string& rest) {
  // A message shorter than the lead simply compares unequal. On a mismatch rest stays untouched,
  // which lets callers try one lead after another with the same variable.
  if (message.compare(0, lead.size(), lead) != 0) return false;
  rest = message.substr(lead.size());
  return true;
}

std::string fullDisk(const std::string& file) {
  return "Die Festplatte ist voll: in die Datei " + file +
         " kann nicht mehr geschrieben werden. Schaffen Sie Platz auf dem Datenträger und wiederholen Sie den Vorgang.";
}

// Only EROFS changes the reason; any other errno, 0 included, is reported as a missing write
// permission.
std::string notWritable(const std::string& file, int err) {
  const std::string reason = err == EROFS ? "Der Datenträger ist schreibgeschützt" : "Es fehlt das Schreibrecht";
  return "Im Verzeichnis " + folderOf(file) + " darf nicht geschrieben werden. " + reason + "; die Datei " + file +
         " kann nur gelesen werden.";
}

std::string damaged(const std::string& file) {
  return "Die Datenbank " + file +
         " ist beschädigt. Spielen Sie die letzte Datensicherung dieser Datei zurück; bis dahin wird in die Datei "
         "nichts geschrieben.";
}

// An exhausted disk quota counts as a full disk.
bool noRoom(int err) { return err == ENOSPC || err == EDQUOT; }
bool noRight(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// SQLITE_ERROR covers mistakes in a statement; the common ones keep the name they report.
std::string statementError(const std::string& message) {
  std::string rest;
  if (after(message, "no such table: ", rest)) return "Die Tabelle " + rest + " gibt es nicht.";
  if (after(message, "no such column: ", rest)) return "Das Feld " + rest + " gibt es nicht.";
  if (after(message, "no such function: ", rest)) return "Die Funktion " + rest + " gibt es nicht.";
  if (after(message, "ambiguous column name: ", rest)) return "Der Feldname " + rest + " ist nicht eindeutig.";
  if (after(message, "near ", rest)) {
    // Searched from the end because the quoted token comes first and may itself contain this text.
    // 'near "SELEC": syntax error' yields 'Syntaxfehler bei "SELEC".'; without the suffix the
    // checks below go on with the untouched message.
    const auto colon = rest.rfind(": syntax error");
    if (colon != std::string::npos) return "Syntaxfehler bei " + rest.substr(0, colon) + ".";
  }
  if (message == "incomplete input") return "Die Anweisung ist unvollständig.";
  if (after(message, "misuse of aggregate", rest)) return "Eine Summenfunktion steht an einer unzulässigen Stelle.";
  if (after(message, "table ", rest)) {
    // Other messages can begin with "table " too, so the name is taken only when this suffix
    // follows it; the rest get the general sentence.
    const auto pos = rest.find(" already exists");
    if (pos != std::string::npos) return "Die Tabelle " + rest.substr(0, pos) + " gibt es schon.";
  }
  return "Die Anweisung ist fehlerhaft.";
}

// Needs the full extended code: the bare primary code matches none of the cases and gets the
// default sentence.
std::string constraintError(int code, const std::string& message) {
  std::string rest;
  switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
      if (after(message, "UNIQUE constraint failed: ", rest))
        return "Schlüsselverletzung: einen Datensatz mit diesem Wert in " + rest + " gibt es schon.";
      return "Schlüsselverletzung: einen Datensatz mit diesem Schlüssel gibt es schon.";
    case SQLITE_CONSTRAINT_NOTNULL:
      if (after(message, "NOT NULL constraint failed: ", rest)) return "Das Feld " + rest + " muß einen Wert haben.";
      return "Ein Pflichtfeld hat keinen Wert.";
    case SQLITE_CONSTRAINT_DATATYPE: {
      const auto pos = message.rfind(" column ");
      // The 8 is the length of " column ", so a message ending in "column NAMEN.Nr" leaves
      // "NAMEN.Nr".
      if (pos != std::string::npos) return "Der Wert passt nicht zum Typ des Feldes " + message.substr(pos + 8) + ".";
      return "Ein Wert passt nicht zum Typ seines Feldes.";
    }
    default: return "Der Datensatz verletzt eine Regel seiner Tabelle.";
  }
}
}  // namespace

std::string failureText(const EngineFailure& f) {
  // SQLite keeps the primary code in the low byte: 1555 (primary key violation) & 0xff is 19,
  // SQLITE_CONSTRAINT. A code of -1 becomes 255 and falls to the default.
  const int primary = f.code & 0xff;
  const std::string& file = f.file;
  switch (primary) {
    case SQLITE_ERROR: return statementError(f.message);
    case SQLITE_FULL: return fullDisk(file);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return damaged(file);
    case SQLITE_READONLY: return notWritable(file, f.systemError);
    case SQLITE_BUSY:
    case SQLITE_PROTOCOL:
      return "Die Datenbank " + file + " ist seit über " + std::to_string(kLockWaitSeconds) +
             " Sekunden durch einen anderen Arbeitsplatz gesperrt. Versuchen Sie es später noch einmal.";
    case SQLITE_LOCKED:
      return "Die Datenbank " + file +
             " ist durch eine noch laufende Abfrage gesperrt. Schließen Sie die Abfrage und wiederholen Sie den Vorgang.";
    case SQLITE_IOERR:
      // The errno decides before the general I/O sentence; a failure to size the shared-memory
      // file counts as a full disk whatever its errno.
      if (noRoom(f.systemError) || f.code == SQLITE_IOERR_SHMSIZE) return fullDisk(file);
      if (noRight(f.systemError)) return notWritable(file, f.systemError);
      return "Die Datei " + file + " kann nicht gelesen oder geschrieben werden (Ein-/Ausgabefehler" +
             (f.systemError ? ", Systemfehler " + std::to_string(f.systemError) : std::string()) +
             "). Prüfen Sie den Datenträger.";
    case SQLITE_CANTOPEN:
      if (noRoom(f.systemError)) return fullDisk(file);
      if (noRight(f.systemError) || f.code == SQLITE_CANTOPEN_ISDIR) return notWritable(file, f.systemError);
      return "Die Datenbank " + file + " lässt sich nicht öffnen. Prüfen Sie, ob das Verzeichnis " + folderOf(file) +
             " erreichbar ist.";
    case SQLITE_NOMEM: return kOutOfMemory;
    case SQLITE_NOLFS: return "Die Datei " + file + " ist für ihren Datenträger zu groß.";
    case SQLITE_TOOBIG: return "Ein Wert ist zu groß für die Datenbank.";
    case SQLITE_CONSTRAINT: return constraintError(f.code, f.message);
    case SQLITE_INTERRUPT: return "Der Vorgang wurde abgebrochen.";
    case SQLITE_SCHEMA:
      return "Die Tabellenstruktur in " + file + " hat sich inzwischen geändert. Wiederholen Sie den Vorgang.";
    case SQLITE_AUTH: return "Der Zugriff auf die Datenbank " + file + " ist nicht erlaubt.";
    default:
      return "Interner Fehler der Datenbank " + file + " (Code " + std::to_string(f.code) + ").";
  }
}
}  // namespace bex::db
