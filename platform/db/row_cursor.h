#pragma once
// Navigation over rows held in memory (query results, foreign files) by the
// class-library rules: first on no rows gives bof and eof, a move past either
// end stays on the last row reached and sets that end's flag.
#include <vector>

#include "platform/db/value.h"

namespace bex::db {
class RowCursor {
 public:
  struct Ends {
    bool bof;
    bool eof;
  };

  explicit RowCursor(std::vector<std::vector<Value>> rows = {});

  int count() const { return static_cast<int>(m_rows.size()); }
  // 1-based; 0 without rows.
  int recNo() const { return m_pos + 1; }
  Ends first();
  Ends last();
  // `current` are the flags before the move (moveBy(0) keeps them); `moved` receives the rows moved.
  Ends moveBy(int n, Ends current, int& moved);
  Ends moveTo(int recNo);
  // Empty when there is no current row or no such column.
  const Value& value(int column) const;
  Value valueAt(int recNo, int column) const;

 private:
  std::vector<std::vector<Value>> m_rows;
  int m_pos = -1;
};
}  // namespace bex::db
