/*
 * Answers a printf or format call from SQL by checking the format's widths and then running the
 * same call on a private connection. call drives this: widthsFit walks the format, statementFor
 * supplies a prepared SELECT for the number of arguments, and the row's value becomes the result.
 * The statements are kept and shared by later calls, so each run ends by resetting and unbinding
 * its own.
 */
#include "platform/db/bounded_printf.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace bex::db {
BoundedPrintf::BoundedPrintf(int limit) : m_limit(limit) {}

BoundedPrintf::~BoundedPrintf() {
  // Finalized first, since a connection closed with sqlite3_close_v2 lives on until its last
  // statement is gone.
  for (auto& [argc, stmt] : m_statements) sqlite3_finalize(stmt);
  sqlite3_close_v2(m_formatter);
}

bool BoundedPrintf::install(sqlite3* db) {
  if (sqlite3_open_v2(":memory:", &m_formatter, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    return false;
  // The same limit holds for the private connection, so a result that grows too long through its
  // arguments, not its widths, is caught there.
  sqlite3_limit(m_formatter, SQLITE_LIMIT_LENGTH, m_limit);
  for (const char* name : {"printf", "format"})
    if (sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this, &BoundedPrintf::call,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
  return true;
}

// Every width and every precision that makes output (all but a string's,
// which only cuts) within the limit, '*' taken from the argument it names.
bool BoundedPrintf::widthsFit(int argc, sqlite3_value** argv) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  // Index of the argument the format takes next; argv[0] is the format itself.
  int next = 1;
  auto number = [&]() -> long long {
    if (*p == '*') {
      ++p;
      const long long v = next < argc ? sqlite3_value_int64(argv[next]) : 0;
      ++next;
      // A negative width means left alignment, so its size counts. Adding 1 before negating keeps
      // the smallest 64-bit value from overflowing.
      return v < 0 ? -(v + 1) : v;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
      // Digits stop counting once v is past the limit, which is enough to refuse and cannot
      // overflow: with a limit of 1000, "99999" stays at 9999.
      if (v <= m_limit) v = v * 10 + (*p - '0');
      ++p;
    }
    return v;
  };
  while (p && *p) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    while (*p && std::strchr("-+ #0,!", *p)) ++p;
    const long long width = number();
    long long precision = 0;
    if (*p == '.') {
      ++p;
      precision = number();
    }
    while (*p == 'l') ++p;
    // Needed before strchr, which would find the terminating zero and let p run past the end.
    if (!*p) break;
    const bool cuts = std::strchr("sqQwzT", *p) != nullptr;
    ++p;
    // Steps over the value being formatted: '%*.*f' takes its width from argument 1, its precision
    // from 2 and its value from 3.
    ++next;
    if (width > m_limit || (!cuts && precision > m_limit)) return false;
  }
  return true;
}

sqlite3_stmt* BoundedPrintf::statementFor(int argc) {
  if (const auto it = m_statements.find(argc); it != m_statements.end()) return it->second;
  std::string sql = "SELECT printf(";
  for (int i = 1; i <= argc; ++i) sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
  sql += ")";
  sqlite3_stmt* stmt = nullptr;
  // A failure is not stored; call reads the message from m_formatter.
  if (sqlite3_prepare_v2(m_formatter, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
  m_statements[argc] = stmt;
  return stmt;
}

void BoundedPrintf::call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* self = static_cast<BoundedPrintf*>(sqlite3_user_data(ctx));
  if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;  // the engine's NULL
  if (!self->widthsFit(argc, argv)) {
    sqlite3_result_error_toobig(ctx);
    return;
  }
  sqlite3_stmt* stmt = self->statementFor(argc);
  if (!stmt) {
    sqlite3_result_error(ctx, sqlite3_errmsg(self->m_formatter), -1);
    return;
  }
  for (int i = 0; i < argc; ++i) sqlite3_bind_value(stmt, i + 1, argv[i]);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    sqlite3_result_error_code(ctx, sqlite3_errcode(self->m_formatter));
  } else if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
    // A format that is there gives NULL only when the result passed the limit.
    sqlite3_result_error_toobig(ctx);
  } else {
    // Handed over before the reset, which invalidates the column's value.
    sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
  }
  sqlite3_reset(stmt);
  // A reset alone keeps the bindings, and with them this call's arguments.
  sqlite3_clear_bindings(stmt);
}
}  // namespace bex::db
