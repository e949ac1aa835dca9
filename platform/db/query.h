#pragma once
// One SQL statement on the database of a directory, its result read-only with
// random access. Numbers come back as numbers (a float maximum of 41 reads as
// "41"); a plain select from one table without ORDER BY comes back in primary-key
// order; LIKE compares case-sensitively. Values from outside go in as parameters
// ("?" by position or ":name"), never into the statement text.
//
// Two ways to read. By default open() reads every row into memory: random
// access, a stable snapshot. setForwardOnly(true) streams instead, for loops
// over a year of postings: open() reads only the first row, next() steps the
// statement and a column is decoded when it is read, recordCount() counts in a
// statement of its own (for a gauge, asked before the loop; a plain select is
// counted from an index on its condition alone), nothing else is held. Moving back runs the
// statement again from the start; valueAt() knows only the current row. Rows
// written meanwhile to the tables read may or may not show; a structure
// change or releaseLiveScans() pauses the read, which then resumes at its row.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/row_set_dataset.h"

namespace bex::db {
class Query : public RowSetDataset {
 public:
  Query();
  explicit Query(const std::string& directory);
  ~Query() override;

  // May change only while closed.
  void setSql(const std::string& statement);
  const std::string& sql() const { return m_sql; }
  // Parameters for the next open/execute, replacing earlier ones.
  void setParams(std::vector<Value> byPosition);
  void setParam(const std::string& name, const Value& value);  // name with or without ':'
  // May change only while closed.
  void setForwardOnly(bool forwardOnly);
  bool forwardOnly() const { return m_forwardOnly; }

  // Runs the statement and keeps its rows (a snapshot until the next open); the
  // cursor stands on the first. bex::Error with the engine's message when the
  // statement fails, and for a statement that changes data or returns no columns
  // (that is execute()'s); the query stays closed. refresh() runs it again.
  void open() override;
  // Runs a statement that returns no rows (for engine-internal and helper use);
  // the query stays closed. Returns the number of rows changed.
  int execute();

  void close() override;
  void first() override;
  void last() override;
  void next() override;
  void prior() override;
  int moveBy(int n) override;
  void moveTo(int recNo) override;
  int recordCount() override;
  int recNo() override;
  Value valueAt(int recNo, int fieldIndex) override;

  // Field fieldIndex of the current row as field(fieldIndex).asInteger() and
  // asFloat() read it, for loops over many rows: a forward-only query reads a
  // column of an integer field (integer, date, logical) or a float field
  // (float, money) straight from the statement, without a Value between.
  std::int64_t integerAt(int fieldIndex);
  double floatAt(int fieldIndex);

 protected:
  const Value& currentValue(int column) const override;
  void storeValue(int column, Value v) override;
  std::string describe() const override;

 private:
  struct Stream;
  std::string m_sql;
  bool m_forwardOnly = false;
  // What the last snapshot held: a refresh reads about as much again.
  std::size_t m_heldRows = 0;
  std::size_t m_heldTextBytes = 0;
  std::unique_ptr<Stream> m_stream;
  std::vector<Value> m_positional;
  std::map<std::string, Value> m_named;
};
}  // namespace bex::db
