/*
 * Works on database tables named by path: splits a path into directory and table name, creates or
 * copies tables, and opens queries. The copying functions report failure by exceptions, whereas
 * the SELECT helpers return false and try to leave the query closed. Table names are compared
 * without regard to ASCII case or a ".db" ending.
 */
#include "app/table_helpers.h"

#include <exception>
#include <filesystem>

#include "app/file_helpers.h"
#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"

namespace bex::app {
namespace {

// Changes a to z only and passes other bytes through, so the bytes of a UTF-8 umlaut are never
// altered.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// More than three characters are required, so a name that is just ".db" is kept and does not
// become empty.
std::string_view withoutDbSuffix(std::string_view name) {
  if (name.size() > 3 && name[name.size() - 3] == '.' && upperAscii(name[name.size() - 2]) == 'D' &&
      upperAscii(name.back()) == 'B')
    name.remove_suffix(3);
  return name;
}

// The table a file name stands for: "konten.db", "KONTEN.DB" and "Konten" are one.
std::string tableKey(std::string_view name) {
  std::string key;
  for (char c : withoutDbSuffix(name)) key += upperAscii(c);
  return key;
}

// Different spellings can mean one directory, for example through a symbolic link, so the file
// system is asked when the texts differ. If it reports an error, the directories count as
// different.
bool sameDirectory(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

// The table name as a quoted identifier, so that no name can change the statement.
std::string quotedTable(std::string_view table) {
  std::string out = "\"";
  for (char c : withoutDbSuffix(table)) {
    // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Turns a failed open into false. The query is closed before its statement is replaced, and again
// after a failure.
bool openQuietly(db::Query& query, const std::string& statement) {
  try {
    query.close();
    query.setSql(statement);
    query.open();
    return true;
  } catch (const std::exception&) {
    // Closing may throw as well; that must not replace the plain false.
    try {
      query.close();
    } catch (const std::exception&) {
    }
    return false;
  }
}

}  // namespace

TablePath splitTablePath(std::string_view path) {
  checkPathLength(path);
  const std::size_t slash = path.rfind('/');
  // Without a slash the directory is empty and the whole path is the table name.
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {ExtractDir(path), std::string(path.substr(slash + 1))};
}

void CreateTableLike(std::string_view sourcePath, std::string_view destinationPath) {
  const TablePath source = splitTablePath(sourcePath);
  const TablePath destination = splitTablePath(destinationPath);
  // Both parts must match for a refusal: "konten.db" and "KONTEN" in one directory are the same
  // table, while equal names in two directories are fine.
  if (tableKey(source.tableName) == tableKey(destination.tableName) &&
      sameDirectory(source.directory, destination.directory))
    throw Error("Die Tabelle " + std::string(sourcePath) + " kann nicht durch sich selbst ersetzt werden.");
  db::createTableLike(source.directory, source.tableName, destination.directory, destination.tableName);
}

void CopyTable(std::string_view sourcePath, std::string_view destinationPath) {
  // Comes first because it refuses a copy onto itself before any rows are moved.
  CreateTableLike(sourcePath, destinationPath);
  const TablePath source = splitTablePath(sourcePath);
  const TablePath destination = splitTablePath(destinationPath);
  try {
    // A bex::Error here leads to a second attempt in Copy mode; an error from that attempt reaches
    // the caller.
    db::batchMove(source.directory, source.tableName, destination.directory, destination.tableName,
                  db::BatchMoveMode::AppendUpdate);
  } catch (const Error&) {
    db::batchMove(source.directory, source.tableName, destination.directory, destination.tableName,
                  db::BatchMoveMode::Copy);
  }
}

bool SelectWhere(db::Query& query, std::string_view table, std::string_view condition) {
  // An overlong name is treated like a failed open: the query is closed, so no earlier result
  // stays open, and false is returned.
  if (CharLength(table) > kMaxPathLength) {
    try {
      query.close();
    } catch (const std::exception&) {
    }
    return false;
  }
  // Only the table name is quoted. The condition is inserted as written and has to be complete
  // SQL.
  return openQuietly(query, "SELECT * FROM " + quotedTable(table) + " WHERE " + std::string(condition));
}

bool ExecSelect(db::Query& query, std::string_view statement) { return openQuietly(query, std::string(statement)); }

void FillFieldNames(std::vector<std::string>& items, const db::Dataset& dataset) { items = dataset.fieldNames(); }

}  // namespace bex::app
