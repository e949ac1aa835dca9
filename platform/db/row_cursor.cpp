#include "platform/db/row_cursor.h"

#include <algorithm>

namespace bex::db {
namespace {
const Value kNull{};
}

RowCursor::RowCursor(std::vector<std::vector<Value>> rows) : m_rows(std::move(rows)) {
  m_pos = m_rows.empty() ? -1 : 0;
}

RowCursor::Ends RowCursor::first() {
  m_pos = m_rows.empty() ? -1 : 0;
  return {true, m_rows.empty()};
}

RowCursor::Ends RowCursor::last() {
  m_pos = count() - 1;
  return {m_rows.empty(), true};
}

RowCursor::Ends RowCursor::moveBy(int n, Ends current, int& moved) {
  moved = 0;
  if (m_rows.empty()) return {true, true};
  if (n == 0) return current;
  const int from = m_pos < 0 ? 0 : m_pos;
  long long target = static_cast<long long>(from) + n;
  Ends ends{false, false};
  if (target < 0) {
    target = 0;
    ends.bof = true;
  } else if (target >= count()) {
    target = count() - 1;
    ends.eof = true;
  }
  m_pos = static_cast<int>(target);
  moved = m_pos - from;
  return ends;
}

RowCursor::Ends RowCursor::moveTo(int recNo) {
  if (m_rows.empty()) return {true, true};
  m_pos = std::min(std::max(recNo, 1), count()) - 1;
  return {false, false};
}

const Value& RowCursor::value(int column) const {
  if (m_pos < 0 || m_pos >= count()) return kNull;
  const auto& row = m_rows[static_cast<std::size_t>(m_pos)];
  return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : kNull;
}

Value RowCursor::valueAt(int recNo, int column) const {
  if (recNo < 1 || recNo > count()) return Value{};
  const auto& row = m_rows[static_cast<std::size_t>(recNo - 1)];
  return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : Value{};
}
}  // namespace bex::db
