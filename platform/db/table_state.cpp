/*
 * Keeps a cursor's row readable and its position known while the table changes underneath. One
 * live statement walks the order; parking it first saves the row's key, from which a later scan
 * can start again. The row, the position, the end stretches, the rowid list and the count carry
 * the version they were read at and are compared with currentVersion() before use. rowidAt() and
 * indexOfCurrent() try cheap sources first and read the whole list last. prepare() must run before
 * rows are read, and setOrder() before a scan starts, since its SQL is built from the order.
 */
#include "platform/db/table_state.h"

#include <algorithm>

#include "platform/db/field_value.h"
#include "platform/db/row_vanished.h"

namespace bex::db {
// The key is taken before the reset, because fields not yet decoded can be read only while the
// statement stands on the row. Without a stream there is nothing to do, so parking twice is
// harmless.
void TableState::park() {
  if (!stream) return;
  ensureKey();
  dropStream();
}

// Ends the scan but leaves hasRow, rowid and the buffer alone. Columns not decoded by now can no
// longer come from the stream and need readCurrent().
void TableState::dropStream() {
  if (!stream) return;
  stream->reset();
  stream = nullptr;
  db->removeScan(this);
}

// With no stream the key comes from reading the row again, since takeRow() fills it. If that row
// is gone, keyKnown stays false.
void TableState::ensureKey() {
  if (keyKnown || !hasRow) return;
  if (!stream) {
    readCurrent();
    return;
  }
  key.resize(order.parts.size());
  for (std::size_t i = 0; i < order.parts.size(); ++i) {
    const int c = order.parts[i].column;
    if (c < 0) {
      key[i] = rowid;
    } else {
      const auto col = static_cast<std::size_t>(c);
      if (decoded[col] != gen) {
        // Result column 0 is the rowid, so field c stands at c + 1: field 2 is read from column 3.
        stream->columnInto(c + 1, buffer[col]);
        decoded[col] = gen;
      }
      key[i] = buffer[col];
    }
  }
  keyKnown = true;
}

// Needs the order's columns decoded for the current row; takeRow() sees to that before calling it.
void TableState::keyFromBuffer() {
  key.resize(order.parts.size());
  for (std::size_t i = 0; i < order.parts.size(); ++i) {
    const int c = order.parts[i].column;
    key[i] = c < 0 ? Value(rowid) : buffer[static_cast<std::size_t>(c)];
  }
  keyKnown = true;
}

void TableState::takeRow(const Statement& st) {
  // The new generation makes the old decoded marks stale at once; the loop then marks the columns
  // it fills.
  ++gen;
  rowid = st.columnInt(0);
  for (std::size_t c = 0; c < buffer.size(); ++c) {
    st.columnInto(static_cast<int>(c) + 1, buffer[c]);
    decoded[c] = gen;
  }
  hasRow = true;
  rowVersion = currentVersion();
  keyFromBuffer();
}

// When the row is gone, the buffer and key keep their old values, and adoptReplacement() relies on
// that key to find the successor. The second reset ends the read instead of leaving the statement
// open on its row.
bool TableState::readCurrent() {
  Statement& st = *readRow;
  st.reset();
  st.bind(1, rowid);
  const bool found = st.step();
  if (found) takeRow(st);
  st.reset();
  return found;
}

void TableState::decodeAll() {
  for (std::size_t c = 0; c < buffer.size(); ++c)
    if (decoded[c] != gen) {
      stream->columnInto(static_cast<int>(c) + 1, buffer[c]);
      decoded[c] = gen;
    }
}

void TableState::startFromFirst() {
  park();
  if (!fromFirst) fromFirst = std::make_unique<Statement>(*db, fromTable + order.orderBy);
  // Phase -1 tells stepStream() that no further phase follows when this statement runs out.
  phase = -1;
  stream = fromFirst.get();
  db->addScan(this);
}

// Starts with the last phase and lets stepStream() work down to 0. For the order Gruppe, Nr and
// the key (2, 1), phase 1 yields Gruppe 2 with Nr above 1, then phase 0 yields Gruppe above 2. The
// key is passed by value because callers hand in the member key, which later rows overwrite.
void TableState::startAfter(std::vector<Value> after) {
  park();
  seekKey = std::move(after);
  db->addScan(this);
  startPhase(static_cast<int>(order.parts.size()) - 1);
}

// IS is used instead of = so that a NULL part matches NULL. The text for phase k holds k + 1
// parameters.
std::string TableState::phaseCondition(int k) const {
  std::string where;
  for (int j = 0; j < k; ++j) where += order.parts[static_cast<std::size_t>(j)].sql + " IS ? AND ";
  return " WHERE " + where + order.parts[static_cast<std::size_t>(k)].sql + " > ?";
}

void TableState::bindPhase(Statement& st, int k, const std::vector<Value>& after) const {
  for (int j = 0; j < k; ++j) st.bind(j + 1, after[static_cast<std::size_t>(j)]);
  const Value& bound = after[static_cast<std::size_t>(k)];
  const int c = order.parts[static_cast<std::size_t>(k)].column;
  // In SQL "> NULL" is true for no row, so a NULL bound is replaced by a value below the stored
  // ones. The rowid part is not NULL, so c is a real field index in that branch.
  st.bind(k + 1, isNull(bound) ? belowAll(def.fields[static_cast<std::size_t>(c)].type) : bound);
}

void TableState::startPhase(int k) {
  if (phases.size() < order.parts.size()) phases.resize(order.parts.size());
  auto& st = phases[static_cast<std::size_t>(k)];
  if (!st) st = std::make_unique<Statement>(*db, fromTable + phaseCondition(k) + order.orderBy);
  // Moving between phases bypasses dropStream(), so the exhausted statement is reset here while
  // the scan stays registered.
  if (stream && stream != st.get()) stream->reset();
  st->reset();
  bindPhase(*st, k, seekKey);
  stream = st.get();
  phase = k;
}

// Adds up the phases after the key, which must be known. The limit lets a phase count one row past
// the bound, enough to detect "more": with bound 10 and 4 rows found, the next phase may count 7,
// making 11 and the result -1.
int TableState::rowsAfterCurrent(int bound) {
  if (afterCounts.size() < order.parts.size()) afterCounts.resize(order.parts.size());
  int total = 0;
  for (int k = static_cast<int>(order.parts.size()) - 1; k >= 0; --k) {
    auto& st = afterCounts[static_cast<std::size_t>(k)];
    if (!st)
      st = std::make_unique<Statement>(
          *db, "SELECT count(*) FROM (SELECT 1 FROM " + quoteIdentifier(canon) + phaseCondition(k) + " LIMIT ?)");
    st->reset();
    bindPhase(*st, k, key);
    st->bind(k + 2, std::int64_t{bound - total + 1});
    total += st->step() ? static_cast<int>(st->columnInt(0)) : 0;
    st->reset();
    if (total > bound) return -1;
  }
  return total;
}

// Needs a live stream. It reads just the rowid; the fields and the key wait until someone asks.
// When a phase runs out the next lower one starts, and phase 0 or -1 ends the scan.
bool TableState::stepStream() {
  try {
    for (;;) {
      if (stream->step()) {
        ++gen;
        rowid = stream->columnInt(0);
        hasRow = true;
        keyKnown = false;
        rowVersion = currentVersion();
        return true;
      }
      if (phase <= 0) break;
      startPhase(phase - 1);
    }
  } catch (...) {
    dropStream();
    throw;
  }
  // The current row stays the one before; its fields are read again by rowid.
  dropStream();
  return false;
}

void TableState::ensureList() {
  const std::uint64_t v = currentVersion();
  if (listVersion == v) return;
  Statement st(*db, "SELECT rowid FROM " + quoteIdentifier(canon) + order.orderBy);
  rowids.clear();
  while (st.step()) rowids.push_back(st.columnInt(0));
  listVersion = v;
  noteCount(static_cast<int>(rowids.size()));
}

// Also hands the count to the database under the same version, where rowCount() of another cursor
// can pick it up.
void TableState::noteCount(int n) {
  count = n;
  countVersion = currentVersion();
  db->noteRowCount(canon, countVersion, n);
}

void TableState::carryCount(std::uint64_t before, int n) {
  // A count not valid just before the write must not be carried, or a stale number would pass as
  // current. n is the new total, not the difference.
  if (countVersion != before) return;
  count = n;
  countVersion = currentVersion();
  db->carryRowCount(canon, before, countVersion, n);
}

int TableState::rowCount() {
  const std::uint64_t v = currentVersion();
  if (countVersion != v) {
    if (const auto known = db->knownRowCount(canon, v)) {
      count = *known;
      countVersion = v;
    } else if (const auto stored = db->storedRowCount(canon)) {
      noteCount(*stored);
    } else {
      // Read before counting, so that the version passed on with n is not newer than the rows
      // counted.
      const std::int64_t before = db->dataVersion();
      Statement& st = db->cached("SELECT count(*) FROM " + quoteIdentifier(canon));
      const int n = st.step() ? static_cast<int>(st.columnInt(0)) : 0;
      st.reset();
      noteCount(n);
      // A table made before the database kept counts: from now on it does.
      if (n >= kKeepCountFrom) db->wantRowCountKept(canon, countVersion, before, n);
    }
  }
  return count;
}

// Reversing each order part makes tail[0] the last row, tail[1] the one before it.
void TableState::readEnd(bool last, int n) {
  auto& st = last ? tailRows : headRows;
  if (!st) {
    std::string by = order.orderBy;
    if (last) {
      by = " ORDER BY ";
      for (std::size_t i = 0; i < order.parts.size(); ++i) by += (i ? ", " : "") + order.parts[i].sql + " DESC";
    }
    st = std::make_unique<Statement>(*db, "SELECT rowid FROM " + quoteIdentifier(canon) + by + " LIMIT ?");
  }
  auto& rows = last ? tail : head;
  rows.clear();
  st->reset();
  st->bind(1, std::int64_t{n});
  while (st->step()) rows.push_back(st->columnInt(0));
  st->reset();
  (last ? tailVersion : headVersion) = currentVersion();
  // Fewer rows than asked for means the table ended: 40 rows for n = 64 are the full list. Exactly
  // n rows prove nothing, so the list is left alone then.
  if (static_cast<int>(rows.size()) < n) {
    // The end read is the whole table.
    rowids = rows;
    if (last) std::reverse(rowids.begin(), rowids.end());
    listVersion = currentVersion();
    noteCount(static_cast<int>(rowids.size()));
  }
}

int TableState::skipBudget() {
  const std::uint64_t v = currentVersion();
  if (skippedVersion != v) skippedAtVersion = 0, skippedVersion = v;
  return static_cast<int>(std::max<long long>(0, rowCount() - skippedAtVersion));
}

// Charges the skipped rows to this version. With 40000 rows, two jumps skipping 19936 each leave
// 128, so a third is refused and the whole list is read instead.
bool TableState::maySkip(int rows) {
  if (rows > skipBudget()) return false;
  skippedAtVersion += rows;
  return true;
}

void TableState::readMiddle(int from, int n) {
  if (!middleRows)
    middleRows = std::make_unique<Statement>(
        *db, "SELECT rowid FROM " + quoteIdentifier(canon) + order.orderBy + " LIMIT ? OFFSET ?");
  middle.clear();
  middleRows->reset();
  middleRows->bind(1, std::int64_t{n});
  middleRows->bind(2, std::int64_t{from});
  while (middleRows->step()) middle.push_back(middleRows->columnInt(0));
  middleRows->reset();
  middleFrom = from;
  middleVersion = currentVersion();
}

// Tries the list, both ends, a longer end, then the middle stretch; what is left falls through to
// ensureList().
bool TableState::rowidAt(int p, std::int64_t& out) {
  constexpr int kScreens = 64;          // rows read at a time at an end
  const std::uint64_t v = currentVersion();
  if (p < 0) return false;
  if (listVersion != v) {
    const int n = rowCount();
    if (p >= n) return false;
    const int fromEnd = n - 1 - p;
    auto within = [](const std::vector<std::int64_t>& rows, std::uint64_t at, std::uint64_t now, int i) {
      return at == now && i < static_cast<int>(rows.size());
    };
    if (within(head, headVersion, v, p)) return out = head[static_cast<std::size_t>(p)], true;
    if (within(tail, tailVersion, v, fromEnd)) return out = tail[static_cast<std::size_t>(fromEnd)], true;
    // Near an end: that end read further, doubling, so a walk by screens stays linear.
    const bool last = fromEnd <= p;
    const int i = last ? fromEnd : p;
    if (i < kNearAnEnd) {
      const auto& rows = last ? tail : head;
      const bool valid = (last ? tailVersion : headVersion) == v;
      // At least doubles a valid stretch: with 64 rows held and i = 70 it reads 134, with 134 held
      // and i = 140 it reads 268.
      readEnd(last, std::max(i + kScreens, valid ? 2 * static_cast<int>(rows.size()) : kScreens));
      // A short read has made the list valid; the code after the branches then answers from it.
      if (listVersion != v) {
        if (i >= static_cast<int>(rows.size())) return false;
        out = rows[static_cast<std::size_t>(i)];
        return true;
      }
    } else {
      // Far from both: a few screens around it.
      const int at = p - middleFrom;
      if (middleVersion == v && at >= 0 && at < static_cast<int>(middle.size()))
        return out = middle[static_cast<std::size_t>(at)], true;
      // The 128 rows start 64 before p, so for p = 20000 they cover 19936 to 20063 and small moves
      // either way stay inside.
      const int from = std::max(0, p - kScreens);
      if (maySkip(from)) {
        readMiddle(from, 2 * kScreens);
        if (p - from >= static_cast<int>(middle.size())) return false;
        out = middle[static_cast<std::size_t>(p - from)];
        return true;
      }
    }
  }
  ensureList();
  if (p >= static_cast<int>(rowids.size())) return false;
  out = rowids[static_cast<std::size_t>(p)];
  return true;
}

void TableState::standAt(int p) {
  park();
  std::int64_t id = 0;
  if (!rowidAt(p, id)) throw RowVanished("Der Datensatz wurde inzwischen gelöscht (Tabelle '" + canon + "').");
  rowid = id;
  if (!readCurrent()) throw RowVanished("Der Datensatz wurde inzwischen gelöscht (Tabelle '" + canon + "').");
  pos = p;
  posVersion = currentVersion();
}

void TableState::standLast() {
  const int n = rowCount();
  if (n == 0) {
    park();
    hasRow = false;
    return;
  }
  standAt(n - 1);
}

// A known key leads to the first row after it, or to the last row if none follows. Otherwise the
// old position is clamped: 5 of 3 remaining rows gives 2, and an unknown -1 gives 0.
void TableState::adoptReplacement() {
  const bool known = keyKnown;
  const int oldPos = posVersion != kNever ? pos : -1;
  park();
  if (known) {
    startAfter(key);
    if (stepStream()) return;
    standLast();
    return;
  }
  const int n = rowCount();
  if (n == 0) {
    hasRow = false;
    return;
  }
  standAt(std::clamp(oldPos, 0, n - 1));
}

void TableState::settleCurrent() {
  if (!hasRow) return;
  // A stream still on the row at this version can decode its fields, so no second read is needed.
  if (stream && rowVersion == currentVersion()) return;
  if (!readCurrent()) adoptReplacement();
}

int TableState::indexOfCurrent() {
  if (!hasRow) return -1;
  const std::uint64_t v = currentVersion();
  if (posVersion == v && pos >= 0) return pos;
  // A row near an end (a grid's last screen) is found there.
  if (listVersion != v) {
    if (headVersion == v)
      if (auto it = std::find(head.begin(), head.end(), rowid); it != head.end()) {
        pos = static_cast<int>(it - head.begin());
        posVersion = v;
        return pos;
      }
    if (tailVersion == v)
      if (auto it = std::find(tail.begin(), tail.end(), rowid); it != tail.end()) {
        // The tail runs backwards: with 100 rows, index 2 in it is position 97.
        pos = rowCount() - 1 - static_cast<int>(it - tail.begin());
        posVersion = v;
        return pos;
      }
    // Otherwise, for a row read or written at this version (the one just
    // stored or found), the rows after it are counted through the order's index.
    if (rowVersion == v && (keyKnown || stream)) {
      ensureKey();
      const int n = rowCount();
      // Counting steps over rows as skipping does, so it is bounded by the same budget and charged
      // to it.
      if (const int after = rowsAfterCurrent(std::min(n, skipBudget())); after >= 0 && after < n) {
        maySkip(after);
        pos = n - 1 - after;
        posVersion = v;
        return pos;
      }
    }
  }
  ensureList();
  auto it = std::find(rowids.begin(), rowids.end(), rowid);
  if (it == rowids.end()) {
    adoptReplacement();
    if (!hasRow) return -1;
    it = std::find(rowids.begin(), rowids.end(), rowid);
    if (it == rowids.end()) return -1;
  }
  pos = static_cast<int>(it - rowids.begin());
  posVersion = v;
  return pos;
}

Statement& TableState::updateFor(const std::vector<bool>& columns) {
  // A loop writes the same fields row after row.
  if (lastUpdate && lastUpdate->first == columns) return *lastUpdate->second;
  auto& slot = updates[columns];
  // Nodes of a std::map keep their address when others are added, so this pointer stays valid.
  lastUpdate = &*updates.find(columns);
  if (!slot) {
    std::string set;
    for (std::size_t i = 0; i < def.fields.size(); ++i)
      if (columns[i]) set += (set.empty() ? "" : ", ") + quoteIdentifier(def.fields[i].name) + " = ?";
    // Parameters are the chosen fields in table order, then the rowid. At least one column must be
    // chosen, or the SET list is empty.
    slot = std::make_unique<Statement>(*db, "UPDATE " + quoteIdentifier(canon) + " SET " + set + " WHERE rowid = ?");
  }
  return *slot;
}

void TableState::prepare() {
  fromTable = "SELECT rowid, " + columnList(def) + " FROM " + quoteIdentifier(canon);
  readRow = std::make_unique<Statement>(*db, fromTable + " WHERE rowid = ?");
  readOther = std::make_unique<Statement>(*db, fromTable + " WHERE rowid = ?");
  buffer.assign(def.fields.size(), Value{});
  // gen starts at 1, so 0 marks a column as not decoded.
  decoded.assign(def.fields.size(), 0);
  dirty.assign(def.fields.size(), false);
  rowidKeyColumn = -1;
  for (const auto& ix : def.indexes)
    if (ix.primary && ix.fields.size() == 1) {
      const int c = findColumn(def, ix.fields[0]);
      const FieldType t = def.fields[static_cast<std::size_t>(c)].type;
      if (storedAsInteger(t) && t != FieldType::AutoIncrement) rowidKeyColumn = c;
    }
}

void TableState::setOrder(Order o) {
  // Parking comes first because the key is built from the old order's parts. The count survives,
  // as it does not depend on the order.
  park();
  fromFirst.reset();
  phases.clear();
  afterCounts.clear();
  finders.clear();
  order = std::move(o);
  headRows.reset();
  tailRows.reset();
  headVersion = kNever;
  tailVersion = kNever;
  middleRows.reset();
  middleVersion = kNever;
  listVersion = kNever;
  posVersion = kNever;
  keyKnown = false;
}
}  // namespace bex::db
