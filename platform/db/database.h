#pragma once
// The database of one directory and the rules every part of the engine keeps.
// Internal to platform/db: callers outside use engine.h, Table, Query,
// Transaction and structure.h, and never see SQLite.
//
//  1. Opening never creates. A table, a query or a transaction needs the
//     directory's database to exist; only creating a table (or createDatabase)
//     creates the file, in an existing directory, whole or not at all. An empty
//     directory name is refused. A file that is not whole, may not be written or
//     lies on a network share is refused before anything is written to it.
//  2. One connection per database file, shared by every cursor and query on it
//     through the registry below, so that cursors see each other's writes at once.
//     A cursor re-reads its row when the table changed (the version counters).
//     The connection closes with the last open dataset or transaction on it.
//  3. A select without ORDER BY comes back in primary-key order: the engine
//     appends the order to plain selects from one table, and cursors always sort
//     by (order fields, primary key, rowid).
//  4. Numbers never travel as SQLite's text: values are read by their storage
//     class as 64-bit integers or doubles and formatted by the engine, so a float
//     maximum of 41 reads as "41", never "41.0".
//  5. Writes that belong together commit together: every multi-statement write of
//     the engine runs in a transaction or a savepoint inside one, and
//     Transaction nests the same way. The outermost takes the write lock when
//     it begins, waiting behind another program instance. The
//     files run in WAL mode with synchronous=NORMAL: a crash may lose the last
//     commits but never leaves one half-done; Transaction::commitDurably syncs.
//  6. Identifiers are always quoted; values enter SQL only as bound parameters.
//  7. One thread uses the engine. Connections are opened without SQLite's mutex,
//     and the registries below are unguarded. (The time budget of the check at
//     open interrupts from a thread of its own, the one call SQLite allows.)
//  8. A cursor's forward scan is a live statement (a LiveScan). Every write
//     first parks the live scans it could disturb; structure changes and free
//     SQL park them all (SQLite refuses DROP while a statement runs), and
//     releaseLiveScans parks every one so no read lock outlasts a user's pause.
//
// The structure of each table (field order and types, sizes, required flags,
// display formats, indexes) is kept in two tables of the database itself, so a
// table created like another gets exactly the same structure. Each table's row
// count is kept there too, by triggers, so a fresh connection knows it at once.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
// Per-table write counter; cursors compare it with the one their row was read at.
struct TableVersion {
  std::uint64_t n = 0;
};

class Statement;

// A live statement of a cursor over one table; parked before writes that could disturb it.
class LiveScan {
 public:
  virtual ~LiveScan() = default;
  // Keeps what the cursor needs to go on (the key of its row) and resets the statement.
  virtual void park() = 0;
  virtual const std::string& scannedTable() const = 0;
};

class Database {
 public:
  // The file of a directory's database.
  static constexpr const char* kFile = "bex-vodi.sqlite";
  // The shared database of a directory. create=false: bex::Error when the
  // directory name is empty, the directory or its database file is missing.
  static std::shared_ptr<Database> open(const std::string& directory, bool create = false);
  // Nothing when the directory or its database is missing; bex::Error as open
  // for one that is there but cannot be used.
  static std::shared_ptr<Database> openIfExists(const std::string& directory);
  // Every open database, for releaseLiveScans.
  static std::vector<std::shared_ptr<Database>> openDatabases();
  // Connections used lately stay open until the program waits for the user;
  // this lets go of them (a connection still used by a dataset stays).
  static void releaseKeptConnections();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return m_db; }
  const std::string& path() const { return m_path; }

  // Runs statements without results; EngineError with the engine's message.
  void exec(const std::string& sql);

  // The stored structure of a table (canonical name), or nullptr when it does not
  // exist. Valid until the next structure change or free statement on this database.
  const TableDef* tableDef(const std::string& canonicalName);
  bool hasTable(const std::string& canonicalName) { return tableDef(canonicalName) != nullptr; }
  // True when SQLite holds a table of that name, described or not.
  bool inSchema(const std::string& canonicalName);

  std::shared_ptr<TableVersion> version(const std::string& canonicalName);
  std::uint64_t globalVersion() const { return m_global; }
  // After a write to one table / to unknown tables (free SQL, rollback).
  void touch(const std::string& canonicalName);
  void touchAll();
  // After free SQL that changed rows but no structure: cursors re-check, the
  // stored structures stay cached.
  void touchRows();

  // A prepared statement kept for the life of the connection, reset and unbound;
  // the caller finishes with it before asking for the same text again.
  Statement& cached(const std::string& sql);
  // The cached statement of that text, nullptr when none was prepared yet.
  Statement* findCached(const std::string& sql);

  // Begins a write transaction that holds the write lock from its start,
  // waiting while another program instance holds it; EngineError when the wait
  // runs out. Only outside any transaction.
  void beginWrite();
  void commitWrite();
  void rollbackWrite();

  // The statement a query runs for each text it was given (the primary-key
  // order appended to a plain select) and its prepared form once there is
  // one, kept until the structures change.
  struct QueryText {
    std::string sql;
    Statement* prepared = nullptr;  // in the cache of cached()
    // A snapshot may read the rows without the appended order and sort them by
    // their table's whole-number key itself: that statement (empty where it may
    // not), the key's table and field, and once prepared the key's column.
    std::string unorderedSql;
    std::string keyTable;
    std::string keyField;
    Statement* preparedUnordered = nullptr;
    int keyColumn = -1;
    // The result columns as open() resolved them against their tables' fields,
    // kept with the text (dropped with it at a structure change); a column
    // that is no table field takes its type from the rows at every open.
    std::vector<FieldDef> columns;
    std::vector<bool> columnIsField;
  };
  std::map<std::string, QueryText>& rewrittenQueries() { return m_rewritten; }

  // A table's row count as last counted while no write of this program
  // (stamp: the caller's version of the table) nor of another came since.
  std::optional<int> knownRowCount(const std::string& canonicalName, std::uint64_t stamp);
  void noteRowCount(const std::string& canonicalName, std::uint64_t stamp, int count);
  // After a write of this program whose effect on the count is known.
  void carryRowCount(const std::string& canonicalName, std::uint64_t from, std::uint64_t to, int count);
  // After free SQL that only added `added` rows to one table (no structure change).
  void rowsInserted(const std::string& canonicalName, int added);
  void forgetRowCount(const std::string& canonicalName) { m_rowCounts.erase(canonicalName); }

  // The row count the database keeps for a table itself (a count row kept by
  // triggers on the table, so every writer keeps it exact inside its own
  // transaction); nothing unless both triggers are there on that very table.
  std::optional<int> storedRowCount(const std::string& canonicalName);
  // Sets up the triggers and the count row of a table inside the caller's
  // savepoint, with `known` rows or counted.
  void keepRowCount(const std::string& canonicalName, std::optional<int> known = std::nullopt);
  // A table made before the database kept counts was counted (`count` rows at
  // the table version `stamp`, with dataVersion() `countedAt` before): it gets
  // its triggers at keepWantedRowCounts.
  void wantRowCountKept(const std::string& canonicalName, std::uint64_t stamp, std::int64_t countedAt, int count);
  // Sets up the row counts wanted so far, each in a transaction of its own,
  // only while no statement runs on this connection and only when the write
  // lock is free at once; a busy or read-only database stays as it is. Called
  // while the program waits for the user. Never throws.
  void keepWantedRowCounts() noexcept;

  // Changes when another connection commits.
  std::int64_t dataVersion();

  // Savepoint names unique on this connection.
  std::string nextSavepointName();
  // True outside any transaction.
  bool autocommit() const { return sqlite3_get_autocommit(m_db) != 0; }
  // Makes the commits so far durable (syncs the write-ahead log); EngineError on failure.
  void sync();
  // A durable commit was asked for inside an outer transaction: the outer commit syncs.
  void requestSync() { m_syncPending = true; }
  bool takeSyncRequest() {
    const bool r = m_syncPending;
    m_syncPending = false;
    return r;
  }

  // Next number of an auto-increment field; remembers it (inside the caller's savepoint).
  std::int64_t nextAutoIncrement(const std::string& canonicalName, const std::string& field);
  // Keeps the counter at least at value (rows written with their own numbers).
  void noteAutoIncrement(const std::string& canonicalName, const std::string& field, std::int64_t value);
  // After a rollback of the caller's savepoint: the cached counters may be ahead.
  void forgetCounters() { m_counters.clear(); }

  // Writes structure rows; the caller holds a savepoint.
  void storeTableDef(const TableDef& canonicalDef);
  void removeTableDef(const std::string& canonicalName);

  void addScan(LiveScan* scan);
  void removeScan(LiveScan* scan);
  // Parks the live scans of one table except `keep` (the writer's own scan that a write leaves valid).
  void parkScans(const std::string& canonicalName, const LiveScan* keep = nullptr);
  void parkAllScans();

 private:
  Database(sqlite3* db, std::string path);
  // The settings every connection runs with, and the structure tables.
  static void configure(Database& db);
  // Makes the file of a new database whole in folder.
  static void createWhole(const std::string& folder, const std::string& file);
  // bex::Error, German, when the file's pages or structure do not read; nothing is written.
  void checkStructure();
  void ensureMetaTables();
  // True while m_path still names the file this connection opened (a folder
  // removed and made anew holds another file under the same name).
  bool stillNamesItsFile();
  // The same, asking the file system at most every few hundred milliseconds.
  bool namesItsFileLately();
  // Drops the cached counters when another connection committed since they were read.
  void refreshCounters();
  bool hasRowsTable();

  sqlite3* m_db;
  std::string m_path;
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
  std::chrono::steady_clock::time_point m_checkedAt{};  // when the name last named the file
  bool m_superseded = false;  // a newer connection serves the file under this path
  std::map<std::string, std::shared_ptr<TableVersion>> m_versions;
  std::uint64_t m_global = 0;
  std::uint64_t m_savepoints = 0;
  bool m_syncPending = false;
  std::map<std::string, std::unique_ptr<TableDef>> m_defCache;
  std::map<std::string, std::unique_ptr<Statement>> m_statements;
  std::map<std::string, QueryText> m_rewritten;
  struct RowCount {
    std::uint64_t stamp;
    std::int64_t dataVersion;
    int count;
  };
  std::map<std::string, RowCount> m_rowCounts;
  bool m_rowsTable = false;  // "_bex_rows" seen in the schema (checked again after structure changes)
  struct WantedCount {
    std::uint64_t stamp;
    std::int64_t countedAt;
    int count;
  };
  std::map<std::string, WantedCount> m_wantedCounts;
  std::map<std::pair<std::string, std::string>, std::int64_t> m_counters;
  std::int64_t m_countersDataVersion = -1;
  std::vector<LiveScan*> m_scans;
};

// Column i of the current row of st into v, reusing v's text storage.
void columnInto(sqlite3_stmt* st, int i, Value& v);

// A prepared statement; reset and rebound for reuse.
class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const Value& v);  // 1-based
  void bindAll(const std::vector<Value>& values);
  // True while a row is there; EngineError on failure.
  bool step();
  void reset();
  int columnCount() const;
  Value column(int i) const;
  // Decodes column i into v, reusing v's text storage.
  void columnInto(int i, Value& v) const { bex::db::columnInto(m_stmt, i, v); }
  std::int64_t columnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }
  sqlite3_stmt* handle() const { return m_stmt; }

 private:
  Database& m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

// Binds v to parameter index of st; the SQLite result code.
int bindValue(sqlite3_stmt* st, int index, const Value& v);
// Column i of the current row of st as a Value.
Value columnValue(sqlite3_stmt* st, int i);

// Table names: ".DB" dropped, upper-cased ASCII ("konten.db" -> "KONTEN").
// bex::Error for an empty name or one holding a path separator or a quote.
std::string canonicalTableName(const std::string& name);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
std::string quoteIdentifier(const std::string& name);
// The engine's error for the last failure on db (rc when db is null): its
// extended code and the German text of failureText, after context.
EngineError engineError(sqlite3* db, int rc, const std::string& context);
[[noreturn]] void throwEngineError(sqlite3* db, int rc, const std::string& context);

// Registers the collation GERMAN on a connection (the file may be opened by the engine only).
void registerGermanCollation(sqlite3* db);
}  // namespace bex::db
