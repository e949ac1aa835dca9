#pragma once
// What an open table cursor holds between calls: its current row, the live
// scan that steps through the order, and the positions it knows (the ends of
// the order, a stretch in the middle, the whole list, the row count), each
// valid at the table version it was read at. The edit and post of the cursor
// itself lives with the Table class.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/table_order.h"

namespace bex::db {
constexpr std::uint64_t kNever = ~std::uint64_t{0};

struct TableState final : LiveScan {
  Database* db = nullptr;
  std::string canon;
  TableDef def;
  std::shared_ptr<TableVersion> version;
  std::string fromTable;  // "SELECT rowid, <columns> FROM <table>"
  Order order;
  int rowidKeyColumn = -1;  // the single integer primary key, which SQLite numbers when empty

  // The current row. Column i is in buffer when decoded[i] == gen; a step of the
  // scan only bumps gen, so a field is decoded when it is read.
  bool hasRow = false;
  std::int64_t rowid = 0;
  std::vector<Value> buffer;
  std::vector<std::uint64_t> decoded;
  std::uint64_t gen = 1;
  std::uint64_t rowVersion = kNever;  // the table version the row was read at
  std::vector<Value> key;             // stored values of the order parts
  bool keyKnown = false;
  std::vector<bool> dirty;  // fields written since edit(): an update stores only these
  std::uint64_t editVersion = kNever;

  int pos = -1;  // index of the current row in the order, valid at posVersion
  std::uint64_t posVersion = kNever;
  std::vector<std::int64_t> rowids;  // all rows in order, valid at listVersion
  std::uint64_t listVersion = kNever;
  int count = 0;
  std::uint64_t countVersion = kNever;
  // The rows at the two ends of the order, read without the whole list: head
  // holds the first positions, tail the last ones from the last row backwards.
  // A grid opened at either end, and moves by screens near it, read only these.
  std::vector<std::int64_t> head;
  std::uint64_t headVersion = kNever;
  std::vector<std::int64_t> tail;
  std::uint64_t tailVersion = kNever;
  std::unique_ptr<Statement> headRows;
  std::unique_ptr<Statement> tailRows;
  // Rows far from both ends, around the last one asked for: read by skipping
  // through the order's index, until the rows skipped at one version add up to
  // the table, when the whole list is cheaper.
  std::vector<std::int64_t> middle;
  int middleFrom = 0;
  std::uint64_t middleVersion = kNever;
  std::unique_ptr<Statement> middleRows;
  long long skippedAtVersion = 0;
  std::uint64_t skippedVersion = kNever;
  // Counting fewer rows costs less than the structure change that keeps the count.
  static constexpr int kKeepCountFrom = 10000;
  // Positions this close to an end are found without the whole list.
  static constexpr int kNearAnEnd = 1 << 14;

  // The live scan: positioned on the current row, its next step yields the next
  // one. Started from the first row, or after a key by phases: phase k keeps
  // the first k parts equal to seekKey and takes part k beyond it.
  Statement* stream = nullptr;
  int phase = -1;
  std::vector<Value> seekKey;
  std::unique_ptr<Statement> fromFirst;
  std::vector<std::unique_ptr<Statement>> phases;
  std::vector<std::unique_ptr<Statement>> afterCounts;  // rows after a key, by phase

  bool hadRowBeforeInsert = false;
  std::int64_t rowidBeforeInsert = 0;
  std::vector<Value> keyBeforeInsert;
  int posBeforeInsert = -1;
  std::uint64_t posVersionBeforeInsert = kNever;

  // The last row valueAt read, so that painting a grid reads each row once, not once per cell.
  std::int64_t otherRowid = 0;
  std::uint64_t otherVersion = kNever;
  std::vector<Value> otherRow;

  std::unique_ptr<Statement> readRow;
  std::unique_ptr<Statement> readOther;
  std::unique_ptr<Statement> insertRow;
  std::unique_ptr<Statement> deleteRow;
  std::map<std::vector<bool>, std::unique_ptr<Statement>> updates;
  std::pair<const std::vector<bool>, std::unique_ptr<Statement>>* lastUpdate = nullptr;
  // Searches by (column, in the order's collation, for NULL).
  std::map<std::tuple<int, bool, bool>, std::unique_ptr<Statement>> finders;

  ~TableState() override { dropStream(); }

  std::uint64_t currentVersion() const { return version->n + db->globalVersion(); }
  const std::string& scannedTable() const override { return canon; }

  void park() override;

  void dropStream();

  // The order values of the current row, taken before its statement moves on.
  void ensureKey();

  void keyFromBuffer();

  // The whole row from statement st (rowid first) into the buffer.
  void takeRow(const Statement& st);

  // Reads the current row again; false when it is gone.
  bool readCurrent();

  void decodeAll();

  void startFromFirst();

  // A scan whose first step yields the first row after `after` in the order.
  void startAfter(std::vector<Value> after);

  // The rows of phase k after `after`: the first k parts equal, part k beyond it.
  std::string phaseCondition(int k) const;

  void bindPhase(Statement& st, int k, const std::vector<Value>& after) const;

  void startPhase(int k);

  // The rows after the current one in the order, counted up to `bound`; -1 for more.
  int rowsAfterCurrent(int bound);

  // Steps the live scan onto the next row; false (and no scan) at the end.
  bool stepStream();

  void ensureList();

  void noteCount(int n);

  // The count stays known across a write of this cursor that changed it by a known amount.
  void carryCount(std::uint64_t before, int n);

  // Counted once between writes, also across the cursors opened on the table meanwhile.
  int rowCount();

  // Reads the first (or, reversed, the last) n rows of the order.
  void readEnd(bool last, int n);

  // May a position far from both ends be found without the whole list? The
  // rows skipped to reach such positions are counted against the table's size.
  int skipBudget();
  bool maySkip(int rows);

  // Reads the rows from position `from` on, n of them.
  void readMiddle(int from, int n);

  // The rowid at position p of the order; false when there is none.
  bool rowidAt(int p, std::int64_t& out);

  // Stands on position p of the order (valid index).
  void standAt(int p);

  void standLast();

  // The current row went (deleted, or its insert rolled back): the first row
  // after its key takes its place, else the new last row.
  void adoptReplacement();

  // Makes sure the current row still exists and its fields can be read.
  void settleCurrent();

  // Index of the current row in the list; -1 without a row.
  int indexOfCurrent();

  Statement& updateFor(const std::vector<bool>& columns);

  void prepare();

  void setOrder(Order o);
};
}  // namespace bex::db
