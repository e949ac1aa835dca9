#pragma once
// The one statement a user writes on purpose (the own SQL query). It runs on a
// connection of its own to the directory's database, opened read-only for this
// query and closed with it, and the engine's authorizer lets through nothing
// but reading: no write, no DDL, no ATTACH/DETACH, no PRAGMA, no transaction
// and no extension functions. One statement only (a trailing ";", blanks and
// comments allowed), and it must return columns. Rows are fetched in chunks as
// the grid needs them, never more than kMaxRows nor more than the held-bytes
// bound; a long statement is ended through the cancel check, which the engine
// calls while it works. The engine itself refuses any value longer than the
// value bound (the connection's length limit), so no typed statement can make
// the program hold more than these bounds.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
inline constexpr const char* kOnlySelect = "Es sind nur Abfragen (SELECT) erlaubt.";
inline constexpr const char* kOnlyOneStatement = "Bitte geben Sie nur eine Anweisung ein.";
inline constexpr const char* kEmptyStatement = "Die Abfrage ist leer.";
inline constexpr const char* kUserQueryCancelled = "Die Abfrage wurde abgebrochen.";
inline constexpr const char* kUserQueryValueTooLarge =
    "Ein Wert der Abfrage ist größer als 1 MB; die Abfrage wurde abgebrochen.";

// How much one query may hold. The defaults are the program's; tests pass smaller ones.
struct UserQueryLimits {
  int valueBytes = 1000000;                      // longest text or blob; kUserQueryValueTooLarge names it
  std::size_t heldBytes = std::size_t{256} << 20;  // rows held, with their strings
};

class UserQuery {
 public:
  static constexpr int kChunk = 1000;
  static constexpr int kMaxRows = 100000;
  // Called now and then while the engine works; true ends the statement.
  using CancelCheck = std::function<bool()>;

  explicit UserQuery(UserQueryLimits limits = {});
  ~UserQuery();
  UserQuery(const UserQuery&) = delete;
  UserQuery& operator=(const UserQuery&) = delete;

  // Opens the directory's database read-only, checks and prepares the statement
  // and fetches the first chunk. bex::Error with the German refusal or the
  // engine's message; the query is then closed.
  void open(const std::string& directory, const std::string& statement, CancelCheck cancel = {});
  void close();
  bool isOpen() const;

  int columnCount() const { return static_cast<int>(m_columns.size()); }
  const std::string& columnName(int column) const { return m_columns.at(column).name; }
  // The field a column comes from unchanged (nullptr for an expression).
  const FieldDef* columnField(int column) const;

  int rowCount() const { return static_cast<int>(m_rows.size()); }
  const Value& value(int row, int column) const { return m_rows.at(row).at(column); }
  // As the field shows it (dates, "0.00"), plain for expressions.
  std::string displayText(int row, int column) const;

  // Fetches up to kChunk more rows; the number fetched. Throws as open().
  int fetchMore();
  // No more rows to fetch: the statement ended, or a bound is reached.
  bool atEnd() const { return m_done || capped(); }
  // kMaxRows are held, or the rows held reached the held-bytes bound.
  bool capped() const { return rowCapped() || m_bytesCapped; }
  bool rowCapped() const { return static_cast<int>(m_rows.size()) >= kMaxRows; }
  bool bytesCapped() const { return m_bytesCapped; }

 private:
  struct Column {
    std::string name;
    bool fromField = false;
    FieldDef field;
  };
  struct Connection;

  UserQueryLimits m_limits;
  std::unique_ptr<Connection> m_connection;
  std::vector<Column> m_columns;
  std::vector<std::vector<Value>> m_rows;
  std::size_t m_heldBytes = 0;
  bool m_bytesCapped = false;
  bool m_done = true;
};
}  // namespace bex::db
