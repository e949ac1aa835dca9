/*
 * Keeps a 0-based position within a fixed row count and reports which end a move ran past;
 * RowCursor uses that position to read cells from the rows it holds. The flags are returned and
 * not stored, so a caller keeps them and passes them back into moveBy. Reads outside the rows or
 * columns give an empty Value.
 */
#include "platform/db/row_cursor.h"

#include <algorithm>

namespace bex::db {
namespace {
// value returns a reference, so a miss needs an object that outlives the call.
const Value kNull{};
}

RowPosition::Ends RowPosition::first() {
  m_pos = m_count == 0 ? -1 : 0;
  return {true, m_count == 0};
}

RowPosition::Ends RowPosition::last() {
  m_pos = m_count - 1;
  return {m_count == 0, true};
}

RowPosition::Ends RowPosition::moveBy(int n, Ends current, int& moved) {
  moved = 0;
  if (m_count == 0) return {true, true};
  if (n == 0) return current;
  const int from = m_pos < 0 ? 0 : m_pos;
  // Widened so a large n cannot overflow. With 5 rows at index 3, n = 4 gives target 7, which
  // becomes index 4, moved 1 and eof.
  long long target = static_cast<long long>(from) + n;
  Ends ends{false, false};
  if (target < 0) {
    target = 0;
    ends.bof = true;
  } else if (target >= m_count) {
    target = m_count - 1;
    ends.eof = true;
  }
  m_pos = static_cast<int>(target);
  moved = m_pos - from;
  return ends;
}

RowPosition::Ends RowPosition::moveTo(int recNo) {
  if (m_count == 0) return {true, true};
  m_pos = std::min(std::max(recNo, 1), m_count) - 1;
  return {false, false};
}

RowCursor::RowCursor(std::vector<std::vector<Value>> rows)
    : m_rows(std::move(rows)), m_position(static_cast<int>(m_rows.size())) {}

const Value& RowCursor::value(int column) const {
  const int pos = m_position.index();
  if (pos < 0 || pos >= count()) return kNull;
  const auto& row = m_rows[static_cast<std::size_t>(pos)];
  return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : kNull;
}

Value RowCursor::valueAt(int recNo, int column) const {
  if (recNo < 1 || recNo > count()) return Value{};
  const auto& row = m_rows[static_cast<std::size_t>(recNo - 1)];
  return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : Value{};
}
}  // namespace bex::db
