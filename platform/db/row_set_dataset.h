#pragma once
// A read-only dataset whose rows are all held in memory, read once at open
// (query results, foreign files): navigation and random access over them are
// the same whatever filled them. A subclass reads the rows in open() and hands
// them over with showRows.
#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/row_cursor.h"

namespace bex::db {
class RowSetDataset : public Dataset {
 public:
  // Drops the rows.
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
  // Reads the rows again (close and open) and stands on the same position, clamped.
  void refresh() override;

 protected:
  // Takes over the rows read at open and their fields, then finishes the open.
  void showRows(RowCursor rows, std::vector<std::unique_ptr<Field>> fields);
  const Value& currentValue(int column) const override;

 private:
  // Takes the flags a move left and tells the listeners.
  void showEnds(RowCursor::Ends ends);

  RowCursor m_rows;
};
}  // namespace bex::db
