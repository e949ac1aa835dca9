#pragma once
// A cursor on one stored table, addressed by directory and table name. Rows it
// has read count only until the next write through the engine, so cursors and
// queries on the same table see each other's writes at once.
//
// A forward scan (first, next) steps one live statement and decodes a field
// only when it is read; a post that changes no order field keeps the scan
// going, any other write makes the next move seek again from the current row's
// key. Positions near either end of the order (last, a grid's last or first
// screens, moves by screens there) read only the rows between them and that
// end; the ordered list of all rows is read only for positions farther in
// (recNo after a write, moveTo the middle), so a loop that edits or deletes
// the rows it walks stays linear. The row count is kept between writes, also
// for cursors opened later. Order fields that are texts sort in German order
// (collation GERMAN).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dataset.h"

namespace bex::db {
struct TableState;

class Table : public Dataset {
 public:
  Table();
  Table(const std::string& directory, const std::string& tableName);
  ~Table() override;

  // ".DB" optional, case-insensitive; may change only while closed.
  void setTableName(const std::string& name);
  const std::string& tableName() const { return m_tableName; }
  // Declares the fields the cursor shows, by name, before open: field(i) is then
  // the i-th declared field, and a new row stores only these (the others stay
  // empty). Empty = all fields in table order. Unknown names fail at open.
  void setFieldNames(std::vector<std::string> names);
  const std::vector<std::string>& declaredFieldNames() const { return m_declared; }

  // The ordering: field names separated by ";" ("Kundennummer;Kontonummer;PLZ");
  // ties by the primary key. Empty = the primary index. Posts a pending row first
  // when open; keeps the current row. Unknown field: bex::Error at open/set.
  void setIndexFieldNames(const std::string& names);
  const std::string& indexFieldNames() const { return m_indexFieldNames; }

  // The structure stored with the table. Works open or closed (not after a failed
  // open); the reference lives until the next tableDef() or open().
  const TableDef& tableDef() const;

  void open() override;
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

  bool canModify() const override { return true; }
  // insert and append both start a new empty row; where it stands after post
  // is decided by the order. afterInsert runs after the state change.
  void insert() override;
  void append() override;
  // On an empty table edit() starts a new row instead.
  void edit() override;
  // Runs beforePost (which may throw bex::SilentAbort: nothing is stored, state and
  // values stay; or may cancel the row itself), refuses an empty required field
  // ("Feld '<name>' muß einen Wert haben.", also for an empty single integer key
  // that is not auto-increment, which the engine would otherwise number) and a duplicate key
  // ("Schlüsselverletzung: ..."), leaving the row in its state. Stored: the cursor
  // stands on the row, then afterPost runs. In browse state it does nothing.
  void post() override;
  // Drops the pending changes; afterCancel runs. In browse state it does nothing.
  void cancel() override;
  // Deletes the current row (a new row is cancelled instead), then afterDelete;
  // the cursor moves to the following row, or to the new last one.
  void remove() override;
  void refresh() override;

  // With one value on the first field of the current order (a partial key on a
  // composite order). True: the cursor stands on the first matching row; false: it stays.
  bool findKey(const Value& key);
  // The first row in the current order whose field has the value; false: the cursor stays.
  bool locate(const std::string& fieldName, const Value& value);

  std::function<void(Table&)> afterInsert;
  std::function<void(Table&)> beforePost;
  std::function<void(Table&)> afterPost;
  std::function<void(Table&)> afterCancel;
  std::function<void(Table&)> afterDelete;

 protected:
  const Value& currentValue(int column) const override;
  void storeValue(int column, Value v) override;
  std::string describe() const override;

 private:
  // After a cancel or re-read: stands on the kept row (or the one in its place)
  // and tells the listeners.
  void showCurrentRow();

  std::string m_tableName;
  std::vector<std::string> m_declared;
  std::string m_indexFieldNames;
  std::unique_ptr<TableState> m_s;
  mutable TableDef m_closedDef;  // what tableDef() hands out while closed
};
}  // namespace bex::db
