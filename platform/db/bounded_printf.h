#pragma once
// printf() and format() for a connection that runs typed statements, with the
// connection's length limit enforced up front. The engine's own printf cuts a
// result past the limit to an empty value, and only after it has written out
// every character a huge width or precision asks for (a tenth of a second per
// row for '%.*c' with 100,000,000): here such a call fails at once with
// SQLITE_TOOBIG, and so does one whose result would pass the limit. The
// formatting itself stays the engine's, done on a private in-memory database.
// Internal to the engine: not for use outside platform/db.
#include <map>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace bex::db {
class BoundedPrintf {
 public:
  // limit: the longest result in bytes, as SQLITE_LIMIT_LENGTH of db.
  explicit BoundedPrintf(int limit);
  ~BoundedPrintf();
  BoundedPrintf(const BoundedPrintf&) = delete;
  BoundedPrintf& operator=(const BoundedPrintf&) = delete;

  // Replaces printf and format on db; this object must outlive db's statements.
  // False when the private database cannot be opened (db keeps the engine's own).
  bool install(sqlite3* db);

 private:
  static void call(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  bool widthsFit(int argc, sqlite3_value** argv) const;
  sqlite3_stmt* statementFor(int argc);

  int m_limit;
  sqlite3* m_formatter = nullptr;
  std::map<int, sqlite3_stmt*> m_statements;  // "SELECT printf(?1, ...)" by argument count
};
}  // namespace bex::db
