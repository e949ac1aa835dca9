#include "platform/db/table.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/field_value.h"
#include "platform/db/row_vanished.h"
#include "platform/db/table_order.h"
#include "platform/db/table_state.h"

namespace bex::db {
namespace {
const Value kNull{};

// Whether a write that failed with e runs once more. A live scan's snapshot
// neither waits for another program's lock nor survives its commit; a write of
// its own (outside a transaction) then starts again, once, with every scan
// parked, from the newest state. busy: the extended code to retry on, or
// SQLITE_BUSY for any of its kind.
bool retryWithScansParked(Database& db, const EngineError& e, int busy, bool& retried) {
  const int code = busy == SQLITE_BUSY ? (e.code() & 0xff) : e.code();
  if (retried || !db.autocommit() || code != busy) return false;
  retried = true;
  db.parkAllScans();
  return true;
}
}  // namespace

Table::Table() : m_s(std::make_unique<TableState>()) {}

Table::Table(const std::string& directory, const std::string& tableName) : Table() {
  setDirectory(directory);
  setTableName(tableName);
}

Table::~Table() {
  try {
    close();
  } catch (...) {
  }
}

std::string Table::describe() const { return "Tabelle '" + m_tableName + "'"; }

void Table::setTableName(const std::string& name) {
  if (isOpen()) throw Error("Der Tabellenname kann nur bei geschlossener Tabelle geändert werden.");
  m_tableName = name;
}

void Table::setFieldNames(std::vector<std::string> names) {
  if (isOpen()) throw Error("Die Feldliste kann nur bei geschlossener Tabelle geändert werden.");
  m_declared = std::move(names);
}

void Table::setIndexFieldNames(const std::string& names) {
  if (!isOpen()) {
    m_indexFieldNames = names;
    return;
  }
  checkBrowseMode();
  Order o = computeOrder(m_s->def, names);
  m_indexFieldNames = names;
  auto& s = *m_s;
  s.setOrder(std::move(o));
  // The key in the new order comes from the whole row.
  if (s.hasRow && !s.readCurrent()) s.adoptReplacement();
  notifyRowChanged();
}

const TableDef& Table::tableDef() const {
  if (isOpen()) return m_s->def;
  auto db = Database::openIfExists(directory());
  const std::string canon = canonicalTableName(m_tableName);
  if (db)
    if (const TableDef* def = db->tableDef(canon)) {
      m_closedDef = *def;
      return m_closedDef;
    }
  throw Error("Die Tabelle '" + m_tableName + "' gibt es im Verzeichnis '" + directory() + "' nicht.");
}

void Table::open() {
  if (isOpen()) return;
  if (directory().empty()) throw Error("Kein Verzeichnis angegeben.");
  const std::string canon = canonicalTableName(m_tableName);
  auto db = Database::openIfExists(directory());
  std::error_code ec;
  if (!db && !std::filesystem::is_directory(directory(), ec))
    throw Error("Das Verzeichnis '" + directory() + "' gibt es nicht.");
  const TableDef* def = db ? db->tableDef(canon) : nullptr;
  if (!def) throw Error("Die Tabelle '" + m_tableName + "' gibt es im Verzeichnis '" + directory() + "' nicht.");

  auto s = std::make_unique<TableState>();
  s->db = db.get();
  s->canon = canon;
  s->def = *def;
  s->version = db->version(canon);
  s->order = computeOrder(s->def, m_indexFieldNames);
  std::vector<std::unique_ptr<Field>> fields;
  if (m_declared.empty()) {
    for (std::size_t i = 0; i < s->def.fields.size(); ++i)
      fields.push_back(std::make_unique<Field>(*this, static_cast<int>(i), s->def.fields[i], static_cast<int>(i)));
  } else {
    for (std::size_t i = 0; i < m_declared.size(); ++i) {
      const int col = findColumn(s->def, m_declared[i]);
      if (col < 0) throw Error("Feld '" + m_declared[i] + "' nicht gefunden.");
      fields.push_back(std::make_unique<Field>(*this, static_cast<int>(i), s->def.fields[static_cast<std::size_t>(col)], col));
    }
  }
  s->prepare();
  m_db = db;
  m_s = std::move(s);
  finishOpen(std::move(fields));
}

void Table::close() {
  if (!isOpen()) return;
  auto fresh = std::make_unique<TableState>();
  m_s.swap(fresh);
  fresh.reset();
  finishClose();
}

const Value& Table::currentValue(int column) const {
  requireOpen();
  auto& s = *m_s;
  const auto col = static_cast<std::size_t>(column);
  if (state() != DatasetState::Browse) return s.buffer[col];
  if (!s.hasRow) return kNull;
  if (s.rowVersion != s.currentVersion() || (s.decoded[col] != s.gen && !s.stream)) {
    // Written since (here or elsewhere), or the scan was parked: read the row again.
    s.park();
    if (!s.readCurrent()) {
      s.adoptReplacement();
      if (!s.hasRow) return kNull;
    }
  }
  if (s.decoded[col] != s.gen) {
    s.stream->columnInto(column + 1, s.buffer[col]);
    s.decoded[col] = s.gen;
  }
  return s.buffer[col];
}

void Table::storeValue(int column, Value v) {
  m_s->buffer[static_cast<std::size_t>(column)] = std::move(v);
  m_s->dirty[static_cast<std::size_t>(column)] = true;
}

void Table::showCurrentRow() {
  auto& s = *m_s;
  s.settleCurrent();
  setBofEof(!s.hasRow, !s.hasRow);
  notifyRowChanged();
}

void Table::first() {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  s.startFromFirst();
  if (s.stepStream()) {
    s.pos = 0;
    s.posVersion = s.currentVersion();
    setBofEof(true, false);
  } else {
    s.hasRow = false;
    setBofEof(true, true);
  }
  notifyRowChanged();
}

void Table::last() {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  s.standLast();
  setBofEof(!s.hasRow, true);
  notifyRowChanged();
}

int Table::moveBy(int n) {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  const std::uint64_t v = s.currentVersion();
  bool bof = false, eof = false;
  int moved = 0;
  if (n > 0) {
    int remaining = n;
    const bool hadRow = s.hasRow;
    if (!hadRow) {
      // A cursor that stood on no row (the table was empty) starts with the first.
      s.startFromFirst();
      if (!s.stepStream()) {
        setBofEof(true, true);
        notifyRowChanged();
        return 0;
      }
      s.pos = 0;
      s.posVersion = v;
      --remaining;
    } else if (!s.stream || s.rowVersion != v) {
      s.ensureKey();
      s.startAfter(s.key);
    }
    bool posKnown = s.posVersion == v && s.pos >= 0;
    while (remaining > 0) {
      const std::int64_t from = s.rowid;
      if (!s.stream || !s.stepStream()) {
        eof = true;
        s.rowid = from;
        if (!s.readCurrent()) {
          s.standLast();  // knows its own position
          posKnown = false;
          moved = 0;
        }
        break;
      }
      ++moved;
      --remaining;
    }
    if (posKnown) s.pos += moved;
    else if (!eof) s.posVersion = kNever;
  } else if (n == 0) {
    bof = this->bof();
    eof = this->eof();
    if (s.hasRow) {
      s.settleCurrent();
    } else {
      s.startFromFirst();
      if (s.stepStream()) {
        s.pos = 0;
        s.posVersion = v;
      } else {
        s.hasRow = false;
        bof = eof = true;
      }
    }
  } else {
    const int at = s.indexOfCurrent();
    const int count = s.rowCount();
    if (count == 0) {
      moveTo(1);  // no row: both ends
      return 0;
    }
    const int from = s.hasRow && at >= 0 ? at : count - 1;
    long long target = static_cast<long long>(from) + (s.hasRow ? n : n + 1);
    if (target < 0) {
      target = 0;
      bof = true;
    }
    s.standAt(static_cast<int>(target));
    moved = static_cast<int>(target) - from;
  }
  setBofEof(bof, eof);
  notifyRowChanged();
  return moved;
}

void Table::next() { moveBy(1); }
void Table::prior() { moveBy(-1); }

void Table::moveTo(int recNo) {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  const int count = s.rowCount();
  if (count == 0) {
    s.park();
    s.hasRow = false;
    setBofEof(true, true);
  } else {
    s.standAt(std::clamp(recNo - 1, 0, count - 1));
    setBofEof(false, false);
  }
  notifyRowChanged();
}

int Table::recordCount() {
  requireOpen();
  return m_s->rowCount();
}

int Table::recNo() {
  requireOpen();
  if (state() == DatasetState::Insert) return 0;
  const int at = m_s->indexOfCurrent();
  return at >= 0 ? at + 1 : 0;
}

Value Table::valueAt(int recNo, int fieldIndex) {
  requireOpen();
  const Field& f = field(fieldIndex);
  auto& s = *m_s;
  std::int64_t rowid = 0;
  if (recNo < 1 || !s.rowidAt(recNo - 1, rowid)) return Value{};
  if (s.hasRow && rowid == s.rowid && state() != DatasetState::Insert) return currentValue(f.m_column);
  const std::uint64_t v = s.currentVersion();
  if (s.otherRowid != rowid || s.otherVersion != v) {
    Statement& st = *s.readOther;
    st.reset();
    st.bind(1, rowid);
    if (!st.step()) return Value{};
    s.otherRow.resize(s.def.fields.size());
    for (std::size_t c = 0; c < s.otherRow.size(); ++c) st.columnInto(static_cast<int>(c) + 1, s.otherRow[c]);
    st.reset();
    s.otherRowid = rowid;
    s.otherVersion = v;
  }
  return s.otherRow[static_cast<std::size_t>(f.m_column)];
}

void Table::insert() {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  s.park();
  s.hadRowBeforeInsert = s.hasRow;
  s.rowidBeforeInsert = s.rowid;
  s.keyBeforeInsert = s.key;
  s.posBeforeInsert = s.pos;
  s.posVersionBeforeInsert = s.posVersion;
  ++s.gen;
  for (auto& v : s.buffer) v = std::monostate{};
  s.dirty.assign(s.def.fields.size(), false);
  setModified(false);
  setBofEof(false, false);
  setState(DatasetState::Insert);
  notifyRowChanged();
  if (afterInsert) afterInsert(*this);
}

void Table::append() { insert(); }

void Table::edit() {
  requireOpen();
  if (state() == DatasetState::Edit || state() == DatasetState::Insert) return;
  auto& s = *m_s;
  if (!s.hasRow) {
    if (s.rowCount() == 0) {
      insert();
      return;
    }
    s.startFromFirst();
    if (s.stepStream()) {
      s.pos = 0;
      s.posVersion = s.currentVersion();
    }
  }
  const std::uint64_t v = s.currentVersion();
  if (s.stream && s.rowVersion == v) {
    s.decodeAll();
  } else {
    s.park();
    if (!s.readCurrent()) throw RowVanished("Der Datensatz wurde inzwischen gelöscht (" + describe() + ").");
  }
  s.ensureKey();
  s.editVersion = v;
  s.dirty.assign(s.def.fields.size(), false);
  setModified(false);
  setState(DatasetState::Edit);
}

void Table::post() {
  requireOpen();
  if (state() != DatasetState::Edit && state() != DatasetState::Insert) return;
  if (beforePost) beforePost(*this);
  // The hook may have cancelled the row itself.
  if (state() != DatasetState::Edit && state() != DatasetState::Insert) return;
  auto& s = *m_s;
  const bool inserting = state() == DatasetState::Insert;
  for (std::size_t i = 0; i < s.def.fields.size(); ++i) {
    const auto& f = s.def.fields[i];
    if (f.required && f.type != FieldType::AutoIncrement && isNull(s.buffer[i]))
      throw Error("Feld '" + f.name + "' muß einen Wert haben.");
  }
  // SQLite would number an empty single integer key itself while the cursor shows it empty.
  if (s.rowidKeyColumn >= 0 && isNull(s.buffer[static_cast<std::size_t>(s.rowidKeyColumn)]))
    throw Error("Feld '" + s.def.fields[static_cast<std::size_t>(s.rowidKeyColumn)].name + "' muß einen Wert haben.");
  Database& db = *m_db;
  const std::uint64_t before = s.currentVersion();
  // Only the fields written here, so that what another cursor stored meanwhile in the others stays.
  bool orderChanged = inserting;
  bool anyDirty = inserting;
  if (!inserting) {
    for (std::size_t i = 0; i < s.dirty.size(); ++i) anyDirty = anyDirty || s.dirty[i];
    for (std::size_t i = 0; i < s.order.parts.size(); ++i) {
      const int c = s.order.parts[i].column;
      if (c >= 0 && s.dirty[static_cast<std::size_t>(c)] && s.buffer[static_cast<std::size_t>(c)] != s.key[i])
        orderChanged = true;
    }
  }
  // Outside a transaction the counter and the row commit together. Inside one a
  // refused row at most leaves a gap in the numbers; a savepoint per row would
  // double the writes of every bulk load. Posts do not nest (the hooks run outside).
  const bool own = db.autocommit();
  auto undo = [&db, own] {
    db.forgetCounters();
    if (!own) return;
    db.parkAllScans();
    if (!db.autocommit()) db.rollbackWrite();
  };
  std::vector<std::size_t> numbered;  // auto-increment fields this post filled
  auto unnumber = [&] {
    for (std::size_t i : numbered) s.buffer[i] = std::monostate{};
    numbered.clear();
  };
  bool retried = false;
  for (;;) {
    try {
      if (anyDirty) {
        // A scan of this table must not run across rows that move; this cursor's
        // own scan survives an update that keeps the row's place.
        db.parkScans(s.canon, orderChanged ? nullptr : &s);
        if (own) db.beginWrite();
      }
      if (inserting) {
        // Numbers go straight into the buffer; a refused row gets its empty fields back.
        for (std::size_t i = 0; i < s.def.fields.size(); ++i) {
          const auto& f = s.def.fields[i];
          if (f.type != FieldType::AutoIncrement) continue;
          if (isNull(s.buffer[i])) {
            s.buffer[i] = db.nextAutoIncrement(s.canon, f.name);
            numbered.push_back(i);
          } else {
            db.noteAutoIncrement(s.canon, f.name, std::get<std::int64_t>(s.buffer[i]));
          }
        }
        if (!s.insertRow) {
          std::string marks;
          for (std::size_t i = 0; i < s.def.fields.size(); ++i) marks += i ? ", ?" : "?";
          // One row: FAIL undoes as much as ABORT would, and spares the statement
          // journal that the row-count triggers would otherwise need in a transaction.
          s.insertRow = std::make_unique<Statement>(db, "INSERT OR FAIL INTO " + quoteIdentifier(s.canon) + " (" +
                                                            columnList(s.def) + ") VALUES (" + marks + ")");
        }
        s.insertRow->reset();
        s.insertRow->bindAll(s.buffer);
        s.insertRow->step();
        s.insertRow->reset();
        s.rowid = sqlite3_last_insert_rowid(db.handle());
      } else if (anyDirty) {
        Statement& update = s.updateFor(s.dirty);
        int k = 1;
        for (std::size_t i = 0; i < s.def.fields.size(); ++i)
          if (s.dirty[i]) update.bind(k++, s.buffer[i]);
        update.bind(k, s.rowid);
        update.step();
        update.reset();
        if (sqlite3_changes(db.handle()) == 0)
          throw RowVanished("Der Datensatz wurde inzwischen gelöscht (" + describe() + ").");
      }
      if (own && anyDirty) db.commitWrite();
      break;
    } catch (const EngineError& e) {
      undo();
      unnumber();
      if (own && retryWithScansParked(db, e, SQLITE_BUSY_SNAPSHOT, retried)) continue;
      if (e.isKeyViolation())
        throw Error("Schlüsselverletzung: In der Tabelle '" + m_tableName +
                    "' gibt es schon einen Datensatz mit diesem Schlüssel.");
      throw Error("Der Datensatz lässt sich nicht speichern (" + describe() + "): " + e.what());
    } catch (const RowVanished& e) {
      undo();
      unnumber();
      throw RowVanished("Der Datensatz lässt sich nicht speichern (" + describe() + "): " + e.what());
    } catch (const Error& e) {
      undo();
      unnumber();
      throw Error("Der Datensatz lässt sich nicht speichern (" + describe() + "): " + e.what());
    } catch (...) {
      undo();
      unnumber();
      throw;
    }
  }
  if (anyDirty) ++s.version->n;  // the cursor holds its table's counter: no lookup by name per row
  const std::uint64_t after = s.currentVersion();
  s.hasRow = true;
  if (inserting) {
    // A new row is stored as it stands in the buffer (values already in the fields' storage form).
    ++s.gen;
    std::fill(s.decoded.begin(), s.decoded.end(), s.gen);
    s.rowVersion = after;
    s.keyFromBuffer();
    s.posVersion = kNever;
    if (!retried) s.carryCount(before, s.count + 1);
  } else if (s.editVersion != before || retried) {
    // Another cursor or program wrote meanwhile: the fields left alone may carry its changes.
    s.park();
    if (!s.readCurrent()) s.adoptReplacement();
    s.posVersion = kNever;
  } else {
    ++s.gen;
    std::fill(s.decoded.begin(), s.decoded.end(), s.gen);
    s.rowVersion = after;
    if (orderChanged) {
      s.keyFromBuffer();
      s.posVersion = kNever;
      s.carryCount(before, s.count);
    } else {
      // The rows kept their order: the list, the position and the scan stay valid.
      if (s.posVersion == before) s.posVersion = after;
      if (s.listVersion == before) s.listVersion = after;
      if (s.headVersion == before) s.headVersion = after;
      if (s.tailVersion == before) s.tailVersion = after;
      if (s.middleVersion == before) s.middleVersion = after;
      s.carryCount(before, s.count);
    }
  }
  setModified(false);
  setBofEof(false, false);
  setState(DatasetState::Browse);
  notifyRowChanged();
  if (afterPost) afterPost(*this);
}

void Table::cancel() {
  requireOpen();
  if (state() != DatasetState::Edit && state() != DatasetState::Insert) return;
  auto& s = *m_s;
  ++s.gen;
  if (state() == DatasetState::Insert) {
    s.hasRow = s.hadRowBeforeInsert;
    s.rowid = s.rowidBeforeInsert;
    s.key = s.keyBeforeInsert;
    s.keyKnown = s.hasRow;
    s.pos = s.posBeforeInsert;
    s.posVersion = s.posVersionBeforeInsert;
    s.rowVersion = kNever;
  } else if (!s.stream) {
    s.rowVersion = kNever;
  }
  setModified(false);
  setState(DatasetState::Browse);
  showCurrentRow();
  if (afterCancel) afterCancel(*this);
}

void Table::remove() {
  requireOpen();
  if (state() == DatasetState::Insert) {
    cancel();
    return;
  }
  auto& s = *m_s;
  if (s.hasRow && s.rowVersion != s.currentVersion()) s.settleCurrent();
  if (!s.hasRow) throw Error("Die " + describe() + " ist leer.");
  s.ensureKey();
  Database& db = *m_db;
  const std::uint64_t before = s.currentVersion();
  // Deleting the row a scan stands on leaves the scan valid; other scans of the table are parked.
  db.parkScans(s.canon, &s);
  if (!s.deleteRow) s.deleteRow = std::make_unique<Statement>(db, "DELETE FROM " + quoteIdentifier(s.canon) + " WHERE rowid = ?");
  for (bool retried = false;;) {
    try {
      s.deleteRow->reset();
      s.deleteRow->bind(1, s.rowid);
      s.deleteRow->step();
      s.deleteRow->reset();
      break;
    } catch (const EngineError& e) {
      if (!retryWithScansParked(db, e, SQLITE_BUSY, retried)) throw;
    }
  }
  const bool deleted = sqlite3_changes(db.handle()) > 0;
  ++s.version->n;
  const std::uint64_t after = s.currentVersion();
  const bool posKnown = s.posVersion == before && s.pos >= 0;
  s.carryCount(before, s.count - (deleted ? 1 : 0));
  setModified(false);
  setState(DatasetState::Browse);
  // The following row takes the deleted one's place, or the new last one.
  if (!s.stream) s.startAfter(s.key);
  if (s.stepStream()) {
    s.posVersion = posKnown ? after : kNever;
  } else {
    s.standLast();
  }
  setBofEof(!s.hasRow, !s.hasRow);
  notifyRowChanged();
  if (afterDelete) afterDelete(*this);
}

void Table::refresh() {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  s.park();
  s.listVersion = kNever;
  s.headVersion = kNever;
  s.tailVersion = kNever;
  s.middleVersion = kNever;
  s.countVersion = kNever;
  s.db->forgetRowCount(s.canon);
  s.rowVersion = kNever;
  showCurrentRow();
}

namespace {
// The first row in the order whose column has the value; the cursor stands on it when found.
// inOrder: compare as the order does (a text field of the order in German collation).
bool findFirst(TableState& s, Database& db, int column, bool inOrder, const Value& key) {
  const FieldDef& f = s.def.fields[static_cast<std::size_t>(column)];
  const Value k = convertForField(f, key);
  auto& slot = s.finders[{column, inOrder, isNull(k)}];
  if (!slot) {
    std::string columnSql = quoteIdentifier(f.name);
    if (inOrder)
      for (const auto& part : s.order.parts)
        if (part.column == column) columnSql = part.sql;
    slot = std::make_unique<Statement>(
        db, s.fromTable + " WHERE " + columnSql + (isNull(k) ? " IS NULL" : " = ?") + s.order.orderBy + " LIMIT 1");
  }
  Statement& st = *slot;
  st.reset();
  if (!isNull(k)) st.bind(1, k);
  const bool found = st.step();
  if (found) {
    s.park();
    s.takeRow(st);
    s.posVersion = kNever;  // found from the rowid when a move or recNo needs it
  }
  st.reset();
  return found;
}
}  // namespace

bool Table::findKey(const Value& key) {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  if (s.order.parts.empty() || s.order.parts.front().column < 0)
    throw Error("Die " + describe() + " hat keinen Index, in dem gesucht werden kann.");
  if (!findFirst(s, *m_db, s.order.parts.front().column, true, key)) return false;
  setBofEof(false, false);
  notifyRowChanged();
  return true;
}

bool Table::locate(const std::string& fieldName, const Value& value) {
  requireOpen();
  checkBrowseMode();
  const int c = findColumn(m_s->def, fieldName);
  if (c < 0) throw Error("Feld '" + fieldName + "' nicht gefunden.");
  if (!findFirst(*m_s, *m_db, c, false, value)) return false;
  setBofEof(false, false);
  notifyRowChanged();
  return true;
}
}  // namespace bex::db
