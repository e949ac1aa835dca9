#pragma once
// One SQL statement on the database of a directory, its result read-only with
// random access. Numbers come back as numbers (a float maximum of 41 reads as
// "41"); a plain select from one table without ORDER BY comes back in primary-key
// order; LIKE compares case-sensitively. Values from outside go in as parameters
// ("?" by position or ":name"), never into the statement text.
#include <map>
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

  // Runs the statement and keeps its rows (a snapshot until the next open); the
  // cursor stands on the first. bex::Error with the engine's message when the
  // statement fails, and for a statement that changes data or returns no columns
  // (that is execute()'s); the query stays closed. refresh() runs it again.
  void open() override;
  // Runs a statement that returns no rows (for engine-internal and helper use);
  // the query stays closed. Returns the number of rows changed.
  int execute();

 protected:
  void storeValue(int column, Value v) override;
  std::string describe() const override;

 private:
  std::string m_sql;
  std::vector<Value> m_positional;
  std::map<std::string, Value> m_named;
};
}  // namespace bex::db
