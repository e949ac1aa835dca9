#pragma once
// A fresh directory per test, removed afterwards, and small helpers to build
// fixture tables in it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/test_files.h"
#include "platform/base/test_refusal.h"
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
}  // namespace bex::db::testing
