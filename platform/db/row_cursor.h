#pragma once
// Navigation over a known number of rows by the class-library rules: first on
// no rows gives bof and eof, a move past either end stays on the last row
// reached and sets that end's flag. RowPosition keeps only the position (for
// rows read on demand, as foreign files are); RowCursor holds the rows too
// (query results).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/value.h"

struct sqlite3_stmt;

namespace bex::db {
class RowPosition {
 public:
  struct Ends {
    bool bof;
    bool eof;
  };

  explicit RowPosition(int count = 0) : m_count(count), m_pos(count > 0 ? 0 : -1) {}

  int count() const { return m_count; }
  // 0-based; -1 without rows.
  int index() const { return m_pos; }
  // 1-based; 0 without rows.
  int recNo() const { return m_pos + 1; }
  Ends first();
  Ends last();
  // `current` are the flags before the move (moveBy(0) keeps them); `moved` receives the rows moved.
  Ends moveBy(int n, Ends current, int& moved);
  Ends moveTo(int recNo);

 private:
  int m_count;
  int m_pos;
};

class RowCursor {
 public:
  using Ends = RowPosition::Ends;

  explicit RowCursor(int columns = 0) : m_columns(columns) {}

  // Copies the current row of st, as many columns as this holds.
  void appendRow(sqlite3_stmt* st);
  // Room for this many rows and text bytes; what a snapshot held tells its next one.
  void reserve(std::size_t rows, std::size_t textBytes);
  std::size_t textBytes() const { return m_texts.size(); }
  // Puts the rows in the order of column, which holds a whole number in every
  // row, each number once (a table's own key). Once all rows are in.
  void orderBy(int column);

  int columns() const { return m_columns; }
  int count() const { return m_position.count(); }
  int recNo() const { return m_position.recNo(); }
  Ends first() { return m_position.first(); }
  Ends last() { return m_position.last(); }
  Ends moveBy(int n, Ends current, int& moved) { return m_position.moveBy(n, current, moved); }
  Ends moveTo(int recNo) { return m_position.moveTo(recNo); }
  // Empty when there is no current row or no such column. Valid while the
  // current row stays the same.
  const Value& value(int column) const;
  Value valueAt(int recNo, int column) const;

 private:
  // The rows are held packed, texts side by side in one buffer, so that a
  // snapshot costs no allocation per row; a value is made when it is read.
  enum class Kind : std::uint8_t { Null, Integer, Real, Text };
  struct Cell {
    // Left unset: appendRow writes every cell it adds.
    Cell() {}
    union {
      std::int64_t integer;
      double real;
      std::size_t offset;  // into m_texts
    };
    std::uint32_t size;
    Kind kind;
  };
  const Cell* cellAt(int index, int column) const;
  void decodeInto(const Cell& cell, Value& v) const;

  int m_columns;
  std::vector<Cell> m_cells;
  // The row read at each position once ordered; empty while rows stand as read.
  std::vector<std::uint32_t> m_order;
  std::string m_texts;
  RowPosition m_position;
  // The current row's columns as far as read: m_row[c] holds column c of the
  // row at index m_decodedAt[c] (the rows never change, so a row visited again
  // finds what it decoded).
  mutable std::vector<Value> m_row;
  mutable std::vector<int> m_decodedAt;
};
}  // namespace bex::db
