// The German text for each kind of engine failure, by SQLite's code and the
// system's errno.
#include "platform/db/failure_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

namespace bex::db {
namespace {
// The cases share this one path. The expected texts below repeat its folder, /daten/MAN1/2026, as
// literal text, so a change here needs the same change there.
const std::string kFile = "/daten/MAN1/2026/bex-vodi.sqlite";

// Runs a table of failures through failureText() and compares the whole German sentence, so a
// changed word or full stop fails the row. Texts that several failures share are built first,
// which also shows which codes must lead to the same advice.
TEST(FailureText, EachCodeGivesItsGermanText) {
  // Expected both from codes that mean a full disk by themselves (SQLITE_FULL,
  // SQLITE_IOERR_SHMSIZE with errno 0) and from general write and sync errors, where ENOSPC or
  // EDQUOT decides.
  const std::string full =
      "Die Festplatte ist voll: in die Datei " + kFile +
      " kann nicht mehr geschrieben werden. Schaffen Sie Platz auf dem Datenträger und wiederholen Sie den Vorgang.";
  // Shared by SQLITE_CORRUPT, its extended form SQLITE_CORRUPT_INDEX and SQLITE_NOTADB, so an
  // extended code must not fall through to the general text.
  const std::string damaged = "Die Datenbank " + kFile +
                              " ist beschädigt. Spielen Sie die letzte Datensicherung dieser Datei zurück; bis "
                              "dahin wird in die Datei nichts geschrieben.";
  // SQLITE_CANTOPEN gives this text with EACCES but a different one with ENOENT, so the errno has
  // to be looked at as well as the code.
  const std::string noRight = "Im Verzeichnis /daten/MAN1/2026 darf nicht geschrieben werden. Es fehlt das "
                              "Schreibrecht; die Datei " + kFile + " kann nur gelesen werden.";
  // Differs from noRight in the reason alone. Its row carries a write error with EROFS, so the
  // errno must win over the general input/output text.
  const std::string readOnlyDisk = "Im Verzeichnis /daten/MAN1/2026 darf nicht geschrieben werden. Der Datenträger "
                                   "ist schreibgeschützt; die Datei " + kFile + " kann nur gelesen werden.";
  struct Case {
    const char* name;
    int code;
    // 0 stands for no system error. The row with EIO expects its number, 5, inside the text.
    int err;
    // SQLite's English wording. The constraint and SQLITE_ERROR rows need it, because the table or
    // field name comes out of it: "no such table: Fehlt" becomes "Die Tabelle Fehlt gibt es
    // nicht.", while "something new" gets the general sentence.
    const char* message;
    std::string expected;
  } cases[] = {
      {"disk full", SQLITE_FULL, 0, "database or disk is full", full},
      {"write fails for want of room", SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error", full},
      {"log index cannot grow", SQLITE_IOERR_SHMSIZE, 0, "disk I/O error", full},
      {"quota", SQLITE_IOERR_FSYNC, EDQUOT, "disk I/O error", full},
      {"malformed", SQLITE_CORRUPT, 0, "database disk image is malformed", damaged},
      {"malformed index", SQLITE_CORRUPT_INDEX, 0, "malformed database schema ( INDEX)", damaged},
      {"not a database", SQLITE_NOTADB, 0, "file is not a database", damaged},
      {"read-only file", SQLITE_READONLY, EACCES, "attempt to write a readonly database", noRight},
      {"read-only folder", SQLITE_READONLY_DIRECTORY, 0, "attempt to write a readonly database", noRight},
      {"cannot open for want of right", SQLITE_CANTOPEN, EACCES, "unable to open database file", noRight},
      {"read-only disk", SQLITE_IOERR_WRITE, EROFS, "disk I/O error", readOnlyDisk},
      {"cannot open otherwise", SQLITE_CANTOPEN, ENOENT, "unable to open database file",
       "Die Datenbank " + kFile + " lässt sich nicht öffnen. Prüfen Sie, ob das Verzeichnis /daten/MAN1/2026 "
       "erreichbar ist."},
      {"input or output fails", SQLITE_IOERR_READ, EIO, "disk I/O error",
       "Die Datei " + kFile + " kann nicht gelesen oder geschrieben werden (Ein-/Ausgabefehler, Systemfehler 5). "
       "Prüfen Sie den Datenträger."},
      {"locked by another workstation", SQLITE_BUSY, 0, "database is locked",
       "Die Datenbank " + kFile + " ist seit über 30 Sekunden durch einen anderen Arbeitsplatz gesperrt. "
       "Versuchen Sie es später noch einmal."},
      {"locked by an own query", SQLITE_LOCKED, 0, "database table is locked",
       "Die Datenbank " + kFile + " ist durch eine noch laufende Abfrage gesperrt. Schließen Sie die Abfrage und "
       "wiederholen Sie den Vorgang."},
      {"no memory", SQLITE_NOMEM, 0, "out of memory",
       "Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und wiederholen Sie den Vorgang."},
      {"key taken", SQLITE_CONSTRAINT_PRIMARYKEY, 0, "UNIQUE constraint failed: BUCHUNG.BuchNr",
       "Schlüsselverletzung: einen Datensatz mit diesem Wert in BUCHUNG.BuchNr gibt es schon."},
      {"required field", SQLITE_CONSTRAINT_NOTNULL, 0, "NOT NULL constraint failed: KONTEN.Kontonummer",
       "Das Feld KONTEN.Kontonummer muß einen Wert haben."},
      {"wrong type", SQLITE_CONSTRAINT_DATATYPE, 0, "cannot store TEXT value in INTEGER column BUCHUNG.Soll",
       "Der Wert passt nicht zum Typ des Feldes BUCHUNG.Soll."},
      {"missing table", SQLITE_ERROR, 0, "no such table: Fehlt", "Die Tabelle Fehlt gibt es nicht."},
      {"missing column", SQLITE_ERROR, 0, "no such column: Farbe", "Das Feld Farbe gibt es nicht."},
      {"syntax", SQLITE_ERROR, 0, "near \"SELEKT\": syntax error", "Syntaxfehler bei \"SELEKT\"."},
      {"unknown statement error", SQLITE_ERROR, 0, "something new", "Die Anweisung ist fehlerhaft."},
      {"unknown code", SQLITE_MISUSE, 0, "bad parameter or other API misuse",
       "Interner Fehler der Datenbank " + kFile + " (Code 21)."},
  };
  // The braces fill the failure by position: code, errno, file, message. EXPECT_EQ lets the
  // remaining rows run after a mismatch, and the name tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(failureText({c.code, c.err, kFile, c.message}), c.expected) << c.name;
}
}  // namespace
}  // namespace bex::db
