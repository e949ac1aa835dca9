#pragma once
// The database of one directory and the rules every part of the engine keeps:
//
//  1. Opening never creates. A table, a query or a transaction needs the
//     directory's database to exist; only creating a table creates the file
//     (in an existing directory). An empty directory name is refused.
//  2. One connection per database file, shared by every cursor and query on it
//     through the registry below, so that cursors see each other's writes at once.
//     Cursors keep no rows beyond the current one and re-read it when the table
//     changed (the version counters below).
//  3. A select without ORDER BY comes back in primary-key order: the engine
//     appends the order to plain selects from one table, and cursors always sort
//     by (order fields, primary key, rowid).
//  4. Numbers never travel as SQLite's text: values are read by their storage
//     class as 64-bit integers or doubles and formatted by the engine, so a float
//     maximum of 41 reads as "41", never "41.0".
//  5. Writes that belong together commit together: every multi-statement write of
//     the engine runs in a savepoint, and Transaction nests the same way.
//  6. Identifiers are always quoted; values enter SQL only as bound parameters.
//
// The structure of each table (field order and types, sizes, required flags,
// display formats, indexes) is kept in two tables of the database itself, so a
// table created like another gets exactly the same structure.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
// Per-table write counter; cursors compare it with the one their row was read at.
struct TableVersion {
  std::uint64_t n = 0;
};

class Statement;

class Database {
 public:
  // The file of a directory's database.
  static constexpr const char* kFile = "bex-vodi.sqlite";
  // The shared database of a directory. create=false: bex::Error when the
  // directory name is empty, the directory or its database file is missing.
  static std::shared_ptr<Database> open(const std::string& directory, bool create = false);
  // Nothing when the directory has no database (never throws for a missing one).
  static std::shared_ptr<Database> openIfExists(const std::string& directory);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return m_db; }
  const std::string& path() const { return m_path; }

  // Runs statements without results; bex::Error with the engine's message.
  void exec(const std::string& sql);

  // The stored structure of a table (canonical name), or nothing when it does not exist.
  std::optional<TableDef> tableDef(const std::string& canonicalName);
  bool hasTable(const std::string& canonicalName);

  std::shared_ptr<TableVersion> version(const std::string& canonicalName);
  std::uint64_t globalVersion() const { return m_global; }
  // After a write to one table / to unknown tables (free SQL, rollback).
  void touch(const std::string& canonicalName);
  void touchAll() {
    ++m_global;
    m_defCache.clear();
  }

  // A prepared statement kept for the life of the connection, reset and unbound;
  // the caller finishes with it before asking for the same text again.
  Statement& cached(const std::string& sql);

  // Savepoint names unique on this connection.
  std::string nextSavepointName();

  // Next number of an auto-increment field; remembers it (inside the caller's savepoint).
  std::int64_t nextAutoIncrement(const std::string& canonicalName, const std::string& field);
  // Keeps the counter at least at value (rows written with their own numbers).
  void noteAutoIncrement(const std::string& canonicalName, const std::string& field, std::int64_t value);

  // Writes structure rows; the caller holds a savepoint.
  void storeTableDef(const TableDef& canonicalDef);
  void removeTableDef(const std::string& canonicalName);

 private:
  Database(sqlite3* db, std::string path);
  void ensureMetaTables();

  sqlite3* m_db;
  std::string m_path;
  std::map<std::string, std::shared_ptr<TableVersion>> m_versions;
  std::uint64_t m_global = 0;
  std::uint64_t m_savepoints = 0;
  std::map<std::string, TableDef> m_defCache;
  std::map<std::string, std::unique_ptr<Statement>> m_statements;
};

// A prepared statement; reset and rebound for reuse.
class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const Value& v);  // 1-based
  void bindAll(const std::vector<Value>& values);
  // True while a row is there; bex::Error on failure.
  bool step();
  void reset();
  int columnCount() const;
  Value column(int i) const;
  sqlite3_stmt* handle() const { return m_stmt; }

 private:
  Database& m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

// Table names: ".DB" dropped, upper-cased ASCII ("konten.db" -> "KONTEN").
// bex::Error for an empty name or one holding a path separator or a quote.
std::string canonicalTableName(const std::string& name);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
std::string quoteIdentifier(const std::string& name);
// The engine's message for the last failure, German where it is ours.
[[noreturn]] void throwEngineError(sqlite3* db, int rc, const std::string& context);
}  // namespace bex::db
