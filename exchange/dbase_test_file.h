#pragma once
// For the import's tests: a dBASE III file with one live row per list of
// values, built byte by byte, so the import reads bytes that no code of ours wrote.
#include <string>
#include <vector>

#include "platform/db/dbase_test_files.h"

namespace bex::exchange::testing {

using db::testing::DbfField;

inline void writeDbfValues(const std::string& path, const std::vector<DbfField>& fields,
                           const std::vector<std::vector<std::string>>& values) {
  std::vector<std::string> rows;
  rows.reserve(values.size());
  for (const auto& row : values) rows.push_back(db::testing::record(' ', fields, row));
  db::testing::writeDbf(path, fields, rows);
}

}  // namespace bex::exchange::testing
