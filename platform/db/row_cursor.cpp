/*
 * Keeps a position within a fixed number of rows and stores query rows in packed form, turning a
 * cell into a Value only when it is read. Rows are appended one by one, then optionally put in key
 * order, and read after that. Ordering leaves the cells in place and fills m_order, through which
 * cellAt finds the stored row for a position.
 */
#include "platform/db/row_cursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace bex::db {
namespace {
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

// With 5 rows and index 2, moveBy(4) aims at 6, stops at index 4, sets eof and reports 2 moved.
// The sum is formed in long long so that a large n cannot overflow.
RowPosition::Ends RowPosition::moveBy(int n, Ends current, int& moved) {
  moved = 0;
  if (m_count == 0) return {true, true};
  if (n == 0) return current;
  const int from = m_pos < 0 ? 0 : m_pos;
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

// An out-of-range number is clamped to the nearest row, but unlike in moveBy no end flag is set.
RowPosition::Ends RowPosition::moveTo(int recNo) {
  if (m_count == 0) return {true, true};
  m_pos = std::min(std::max(recNo, 1), m_count) - 1;
  return {false, false};
}

void RowCursor::reserve(std::size_t rows, std::size_t textBytes) {
  m_cells.reserve(rows * static_cast<std::size_t>(m_columns));
  m_texts.reserve(textBytes);
}

void RowCursor::appendRow(sqlite3_stmt* st) {
  const std::size_t first = m_cells.size();
  m_cells.resize(first + static_cast<std::size_t>(m_columns));
  Cell* cell = m_cells.data() + first;
  for (int i = 0; i < m_columns; ++i, ++cell) {
    cell->size = 0;
    // Through the value object: one checked API call per column, the rest are plain reads.
    sqlite3_value* value = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(value)) {
      case SQLITE_INTEGER: cell->kind = Kind::Integer, cell->integer = sqlite3_value_int64(value); break;
      case SQLITE_FLOAT: cell->kind = Kind::Real, cell->real = sqlite3_value_double(value); break;
      case SQLITE_NULL: cell->kind = Kind::Null, cell->integer = 0; break;
      default: {
        // The text is fetched before its byte count, so that the count belongs to the converted
        // text. Blobs take this path too.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell->kind = Kind::Text;
        // An offset stays valid when m_texts grows and moves; a pointer would not.
        cell->offset = m_texts.size();
        if (p) {
          const auto n = static_cast<std::size_t>(sqlite3_value_bytes(value));
          cell->size = static_cast<std::uint32_t>(n);
          m_texts.append(p, n);
        }
      }
    }
  }
  // Each append also puts the position back on the first row.
  m_position = RowPosition(m_position.count() + 1);
}

// Keys 30, 10, 20 give m_order 1, 2, 0. Columns already decoded are not discarded, so this belongs
// before the first value().
void RowCursor::orderBy(int column) {
  m_order.clear();
  if (column < 0 || column >= m_columns) return;
  const auto columns = static_cast<std::size_t>(m_columns);
  const auto rows = static_cast<std::size_t>(count());
  auto key = [&](std::size_t row) {
    const Cell& cell = m_cells[row * columns + static_cast<std::size_t>(column)];
    return cell.kind == Kind::Integer ? cell.integer : std::numeric_limits<std::int64_t>::min();
  };
  // Rows the engine read along the key already need nothing.
  std::size_t r = 1;
  while (r < rows && key(r - 1) < key(r)) ++r;
  if (r >= rows) return;
  std::vector<std::pair<std::int64_t, std::uint32_t>> keys(rows);
  for (r = 0; r < rows; ++r) keys[r] = {key(r), static_cast<std::uint32_t>(r)};
  std::sort(keys.begin(), keys.end());
  m_order.reserve(rows);
  for (const auto& k : keys) m_order.push_back(k.second);
}

const RowCursor::Cell* RowCursor::cellAt(int index, int column) const {
  if (index < 0 || index >= count() || column < 0 || column >= m_columns) return nullptr;
  const auto row = m_order.empty() ? static_cast<std::size_t>(index) : m_order[static_cast<std::size_t>(index)];
  return &m_cells[row * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)];
}

// A Value that already holds a string keeps its buffer.
void RowCursor::decodeInto(const Cell& cell, Value& v) const {
  switch (cell.kind) {
    case Kind::Null: v = std::monostate{}; return;
    case Kind::Integer: v = cell.integer; return;
    case Kind::Real: v = cell.real; return;
    case Kind::Text: {
      const char* p = m_texts.data() + cell.offset;
      if (auto* s = std::get_if<std::string>(&v)) s->assign(p, cell.size);
      else v = std::string(p, cell.size);
    }
  }
}

const Value& RowCursor::value(int column) const {
  const int pos = m_position.index();
  const Cell* cell = cellAt(pos, column);
  if (!cell) return kNull;
  // Sized once and never again, so a reference to one column survives reading the others.
  if (m_row.empty()) {
    m_row.resize(static_cast<std::size_t>(m_columns));
    m_decodedAt.assign(static_cast<std::size_t>(m_columns), -1);
  }
  const auto c = static_cast<std::size_t>(column);
  if (m_decodedAt[c] != pos) {
    decodeInto(*cell, m_row[c]);
    m_decodedAt[c] = pos;
  }
  return m_row[c];
}

Value RowCursor::valueAt(int recNo, int column) const {
  Value v;
  if (const Cell* cell = cellAt(recNo - 1, column)) decodeInto(*cell, v);
  return v;
}
}  // namespace bex::db
