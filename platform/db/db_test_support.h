#pragma once
// A fresh directory per test, removed afterwards, and small helpers to build
// fixture tables in it.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/test_files.h"
#include "platform/base/test_refusal.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::db::testing {
using bex::testing::TempDir;

inline FieldDef fieldDef(std::string name, FieldType type, int size = 0, bool required = false,
                         std::string format = {}) {
  return FieldDef{std::move(name), type, size, required, std::move(format)};
}

inline IndexDef primaryIndex(std::vector<std::string> fields) { return IndexDef{"", std::move(fields), true, false}; }
inline IndexDef secondaryIndex(std::string name, std::vector<std::string> fields, bool unique = false) {
  return IndexDef{std::move(name), std::move(fields), false, unique};
}

using bex::testing::errorOf;

// Appends one row per entry; values go in by field position through setValue.
inline void appendRows(const std::string& dir, const std::string& table, const std::vector<std::vector<Value>>& rows) {
  Table t(dir, table);
  t.open();
  for (const auto& row : rows) {
    t.append();
    for (std::size_t i = 0; i < row.size(); ++i) t.field(static_cast<int>(i)).setValue(row[i]);
    t.post();
  }
  t.close();
}

// A plain sqlite3 connection on a directory's database, as another program
// (or another program's tool) has it: none of the engine's settings.
class RawConnection {
 public:
  explicit RawConnection(const std::string& dir) {
    if (sqlite3_open((dir + "/" + Database::kFile).c_str(), &m_db) != SQLITE_OK) fail("open " + dir);
    registerGermanOrder(m_db);
  }
  ~RawConnection() { sqlite3_close(m_db); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  void exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err);
    const std::string message = err ? err : rc != SQLITE_OK ? sqlite3_errstr(rc) : "";
    sqlite3_free(err);
    if (!message.empty()) fail(sql + ": " + message);
  }
  // The first column of the first row; -1 without a row.
  std::int64_t scalar(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail(sql + ": " + sqlite3_errmsg(m_db));
    const std::int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  }
  sqlite3* handle() const { return m_db; }

 private:
  [[noreturn]] static void fail(const std::string& what) { throw Error("sqlite3: " + what); }
  sqlite3* m_db = nullptr;
};
}  // namespace bex::db::testing
