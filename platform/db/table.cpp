#include "platform/db/table.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/field_value.h"

namespace bex::db {
struct TableState {
  std::string canon;
  TableDef def;
  std::shared_ptr<TableVersion> version;
  std::vector<std::string> orderFields;  // as stored, the current order's fields then the key's
  std::string orderBy;                   // " ORDER BY ..., rowid"

  // The rowids in the current order, loaded when the table changed since.
  std::vector<std::int64_t> rowids;
  std::unordered_map<std::int64_t, int> posOf;
  bool listValid = false;
  std::uint64_t listVersion = 0;

  bool hasRow = false;
  std::int64_t rowid = 0;
  int pos = -1;  // index into rowids; -1 = find it from rowid at the next list load
  std::vector<Value> buffer;
  std::vector<bool> dirty;  // fields written since edit(): an update stores only these
  std::uint64_t bufferVersion = 0;

  bool hadRowBeforeInsert = false;
  std::int64_t rowidBeforeInsert = 0;
  int posBeforeInsert = -1;

  // Rows read ahead in the current order, valid while no write happened since
  // (the version counters see every write on the connection). A scan then costs
  // one statement per window instead of one per row.
  std::unordered_map<std::int64_t, std::vector<Value>> window;
  std::uint64_t windowVersion = ~std::uint64_t{0};

  // The last row valueAt read, so that painting a grid reads each row once, not once per cell.
  std::int64_t otherRowid = 0;
  std::uint64_t otherVersion = ~std::uint64_t{0};
  std::vector<Value> otherRow;

  std::unique_ptr<Statement> readRow;
  std::unique_ptr<Statement> readOther;
  std::unique_ptr<Statement> readWindow;
  std::unique_ptr<Statement> insertRow;

  std::uint64_t currentVersion(const Database& db) const { return version->n + db.globalVersion(); }
};

namespace {
const Value kNull{};
constexpr int kWindow = 64;

bool isKeyViolation(const std::string& msg) {
  return msg.find("UNIQUE constraint failed") != std::string::npos ||
         msg.find("PRIMARY KEY") != std::string::npos;
}

std::vector<std::string> splitNames(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    std::size_t b = cur.find_first_not_of(' ');
    std::size_t e = cur.find_last_not_of(' ');
    if (b != std::string::npos) out.push_back(cur.substr(b, e - b + 1));
    cur.clear();
  };
  for (char c : s) {
    if (c == ';') flush();
    else cur += c;
  }
  flush();
  return out;
}

const FieldDef* findDef(const TableDef& def, const std::string& name) {
  for (const auto& f : def.fields)
    if (equalsIgnoreCase(f.name, name)) return &f;
  return nullptr;
}

std::string columnList(const TableDef& def) {
  std::string out;
  for (const auto& f : def.fields) {
    if (!out.empty()) out += ", ";
    out += quoteIdentifier(f.name);
  }
  return out;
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

static void computeOrder(TableState& s, const std::string& indexFieldNames) {
  std::vector<std::string> fields;
  auto add = [&](const std::string& n) {
    const FieldDef* f = findDef(s.def, n);
    if (!f) throw Error("Feld '" + n + "' nicht gefunden.");
    for (const auto& have : fields)
      if (equalsIgnoreCase(have, f->name)) return;
    fields.push_back(f->name);
  };
  for (const auto& n : splitNames(indexFieldNames)) add(n);
  for (const auto& ix : s.def.indexes)
    if (ix.primary)
      for (const auto& n : ix.fields) add(n);
  s.orderFields = fields;
  s.orderBy = " ORDER BY ";
  for (const auto& f : fields) s.orderBy += quoteIdentifier(f) + ", ";
  s.orderBy += "rowid";
}

void Table::setIndexFieldNames(const std::string& names) {
  if (!isOpen()) {
    m_indexFieldNames = names;
    return;
  }
  checkBrowseMode();
  TableState probe;
  probe.def = m_s->def;
  computeOrder(probe, names);
  m_indexFieldNames = names;
  m_s->orderFields = probe.orderFields;
  m_s->orderBy = probe.orderBy;
  m_s->listValid = false;
  m_s->pos = -1;
  notifyRowChanged();
}

TableDef Table::tableDef() const {
  if (isOpen()) return m_s->def;
  auto db = Database::openIfExists(directory());
  const std::string canon = canonicalTableName(m_tableName);
  if (db)
    if (auto def = db->tableDef(canon)) return *def;
  throw Error("Die Tabelle '" + m_tableName + "' gibt es im Verzeichnis '" + directory() + "' nicht.");
}

void Table::open() {
  if (isOpen()) return;
  if (directory().empty()) throw Error("Kein Verzeichnis angegeben.");
  const std::string canon = canonicalTableName(m_tableName);
  std::error_code ec;
  if (!std::filesystem::is_directory(directory(), ec))
    throw Error("Das Verzeichnis '" + directory() + "' gibt es nicht.");
  auto db = Database::openIfExists(directory());
  std::optional<TableDef> def = db ? db->tableDef(canon) : std::nullopt;
  if (!def) throw Error("Die Tabelle '" + m_tableName + "' gibt es im Verzeichnis '" + directory() + "' nicht.");

  auto s = std::make_unique<TableState>();
  s->canon = canon;
  s->def = *def;
  s->version = db->version(canon);
  computeOrder(*s, m_indexFieldNames);
  std::vector<std::unique_ptr<Field>> fields;
  if (m_declared.empty()) {
    for (std::size_t i = 0; i < s->def.fields.size(); ++i)
      fields.push_back(std::make_unique<Field>(*this, static_cast<int>(i), s->def.fields[i], static_cast<int>(i)));
  } else {
    for (std::size_t i = 0; i < m_declared.size(); ++i) {
      int col = -1;
      for (std::size_t c = 0; c < s->def.fields.size(); ++c)
        if (equalsIgnoreCase(s->def.fields[c].name, m_declared[i])) col = static_cast<int>(c);
      if (col < 0) throw Error("Feld '" + m_declared[i] + "' nicht gefunden.");
      fields.push_back(std::make_unique<Field>(*this, static_cast<int>(i), s->def.fields[static_cast<std::size_t>(col)], col));
    }
  }
  const std::string select = "SELECT " + columnList(s->def) + " FROM " + quoteIdentifier(canon) + " WHERE rowid = ?";
  s->readRow = std::make_unique<Statement>(*db, select);
  s->readOther = std::make_unique<Statement>(*db, select);
  std::string marks;
  for (int k = 0; k < kWindow; ++k) marks += k ? ", ?" : "?";
  s->readWindow = std::make_unique<Statement>(
      *db, "SELECT rowid, " + columnList(s->def) + " FROM " + quoteIdentifier(canon) + " WHERE rowid IN (" + marks + ")");
  s->buffer.assign(s->def.fields.size(), Value{});
  s->dirty.assign(s->def.fields.size(), false);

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

namespace {
// Reads the row into the buffer; false when it is gone.
bool readInto(Statement& st, std::int64_t rowid, std::vector<Value>& buffer) {
  st.reset();
  st.bind(1, rowid);
  const bool found = st.step();
  if (found)
    for (int i = 0; i < st.columnCount(); ++i) buffer[static_cast<std::size_t>(i)] = st.column(i);
  st.reset();
  return found;
}
}  // namespace

// Loads the ordered rowids when the table changed and finds the current row in them.
static void ensureList(TableState& s, Database& db) {
  const std::uint64_t v = s.currentVersion(db);
  if (s.listValid && s.listVersion == v && (s.pos >= 0 || !s.hasRow)) return;
  if (!s.listValid || s.listVersion != v) {
    Statement st(db, "SELECT rowid FROM " + quoteIdentifier(s.canon) + s.orderBy);
    s.rowids.clear();
    while (st.step()) s.rowids.push_back(std::get<std::int64_t>(st.column(0)));
    s.posOf.clear();
    s.posOf.reserve(s.rowids.size());
    for (std::size_t i = 0; i < s.rowids.size(); ++i) s.posOf.emplace(s.rowids[i], static_cast<int>(i));
    s.listValid = true;
    s.listVersion = v;
  }
  if (!s.hasRow) {
    s.pos = -1;
    return;
  }
  if (auto it = s.posOf.find(s.rowid); it != s.posOf.end()) {
    s.pos = it->second;
    return;
  }
  // The current row was deleted meanwhile: stand on the row that took its place.
  if (s.rowids.empty()) {
    s.hasRow = false;
    s.pos = -1;
    return;
  }
  int p = s.pos < 0 ? 0 : s.pos;
  if (p >= static_cast<int>(s.rowids.size())) p = static_cast<int>(s.rowids.size()) - 1;
  s.pos = p;
  s.rowid = s.rowids[static_cast<std::size_t>(p)];
  s.bufferVersion = 0;
}

const Value& Table::currentValue(int column) const {
  requireOpen();
  auto& s = *m_s;
  if (state() == DatasetState::Browse) {
    if (!s.hasRow) return kNull;
    const std::uint64_t v = s.currentVersion(*m_db);
    if (s.bufferVersion != v) {
      if (!readInto(*s.readRow, s.rowid, s.buffer)) {
        // The row went (deleted elsewhere, or its insert rolled back): show the one in its place.
        ensureList(s, *m_db);
        if (!s.hasRow) return kNull;
        if (!readInto(*s.readRow, s.rowid, s.buffer)) return kNull;
      }
      s.bufferVersion = v;
    }
  }
  return s.buffer[static_cast<std::size_t>(column)];
}

void Table::storeValue(int column, Value v) {
  m_s->buffer[static_cast<std::size_t>(column)] = std::move(v);
  m_s->dirty[static_cast<std::size_t>(column)] = true;
}

// Makes position p (valid index) the current row.
static void fillWindow(TableState& s, std::uint64_t version, int p, bool backwards) {
  s.window.clear();
  s.windowVersion = version;
  const int count = static_cast<int>(s.rowids.size());
  int from = backwards ? p - kWindow + 1 : p;
  if (from < 0) from = 0;
  Statement& st = *s.readWindow;
  st.reset();
  for (int k = 0; k < kWindow; ++k) {
    const int i = from + k;
    if (i < count) st.bind(k + 1, s.rowids[static_cast<std::size_t>(i)]);
  }
  while (st.step()) {
    std::vector<Value> row(s.def.fields.size());
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = st.column(static_cast<int>(c) + 1);
    s.window.emplace(std::get<std::int64_t>(st.column(0)), std::move(row));
  }
  st.reset();
}

static void standOn(TableState& s, Database& db, int p, bool backwards = false) {
  s.pos = p;
  s.rowid = s.rowids[static_cast<std::size_t>(p)];
  s.hasRow = true;
  const std::uint64_t v = s.currentVersion(db);
  if (s.windowVersion != v || s.window.find(s.rowid) == s.window.end()) fillWindow(s, v, p, backwards);
  // Taken, not copied: a scan visits each row once; going back refills the window.
  if (auto it = s.window.find(s.rowid); it != s.window.end()) {
    s.buffer = std::move(it->second);
    s.window.erase(it);
  } else {
    readInto(*s.readRow, s.rowid, s.buffer);
  }
  s.bufferVersion = v;
}

void Table::showListedRow() {
  auto& s = *m_s;
  ensureList(s, *m_db);
  if (s.hasRow) standOn(s, *m_db, s.pos);
  setBofEof(!s.hasRow, !s.hasRow);
  notifyRowChanged();
}

void Table::first() {
  requireOpen();
  checkBrowseMode();
  ensureList(*m_s, *m_db);
  if (m_s->rowids.empty()) {
    m_s->hasRow = false;
    setBofEof(true, true);
  } else {
    standOn(*m_s, *m_db, 0);
    setBofEof(true, false);
  }
  notifyRowChanged();
}

void Table::last() {
  requireOpen();
  checkBrowseMode();
  ensureList(*m_s, *m_db);
  if (m_s->rowids.empty()) {
    m_s->hasRow = false;
    setBofEof(true, true);
  } else {
    standOn(*m_s, *m_db, static_cast<int>(m_s->rowids.size()) - 1);
    setBofEof(false, true);
  }
  notifyRowChanged();
}

int Table::moveBy(int n) {
  requireOpen();
  checkBrowseMode();
  ensureList(*m_s, *m_db);
  auto& s = *m_s;
  const int count = static_cast<int>(s.rowids.size());
  if (count == 0) {
    s.hasRow = false;
    setBofEof(true, true);
    notifyRowChanged();
    return 0;
  }
  // A cursor that stood on no row (the table was empty) starts from the end it moves away from.
  const int from = s.hasRow && s.pos >= 0 ? s.pos : (n < 0 ? count - 1 : 0);
  long long target = static_cast<long long>(from) + (s.hasRow ? n : n - (n > 0 ? 1 : n < 0 ? -1 : 0));
  bool bof = false, eof = false;
  if (target < 0) {
    target = 0;
    bof = true;
  } else if (target >= count) {
    target = count - 1;
    eof = true;
  }
  if (n == 0) {
    bof = this->bof();
    eof = this->eof();
  }
  standOn(s, *m_db, static_cast<int>(target), n < 0);
  setBofEof(bof, eof);
  notifyRowChanged();
  return static_cast<int>(target) - from;
}

void Table::next() { moveBy(1); }
void Table::prior() { moveBy(-1); }

void Table::moveTo(int recNo) {
  requireOpen();
  checkBrowseMode();
  ensureList(*m_s, *m_db);
  const int count = static_cast<int>(m_s->rowids.size());
  if (count == 0) {
    m_s->hasRow = false;
    setBofEof(true, true);
  } else {
    int p = recNo - 1;
    if (p < 0) p = 0;
    if (p >= count) p = count - 1;
    standOn(*m_s, *m_db, p);
    setBofEof(false, false);
  }
  notifyRowChanged();
}

int Table::recordCount() {
  requireOpen();
  ensureList(*m_s, *m_db);
  return static_cast<int>(m_s->rowids.size());
}

int Table::recNo() {
  requireOpen();
  if (state() == DatasetState::Insert) return 0;
  ensureList(*m_s, *m_db);
  return m_s->hasRow && m_s->pos >= 0 ? m_s->pos + 1 : 0;
}

Value Table::valueAt(int recNo, int fieldIndex) {
  requireOpen();
  const Field& f = field(fieldIndex);
  ensureList(*m_s, *m_db);
  auto& s = *m_s;
  if (recNo < 1 || recNo > static_cast<int>(s.rowids.size())) return Value{};
  const std::int64_t rowid = s.rowids[static_cast<std::size_t>(recNo - 1)];
  if (s.hasRow && rowid == s.rowid && state() != DatasetState::Insert) return currentValue(f.m_column);
  const std::uint64_t v = s.currentVersion(*m_db);
  if (s.otherRowid != rowid || s.otherVersion != v) {
    s.otherRow.assign(s.def.fields.size(), Value{});
    if (!readInto(*s.readOther, rowid, s.otherRow)) return Value{};
    s.otherRowid = rowid;
    s.otherVersion = v;
  }
  return s.otherRow[static_cast<std::size_t>(f.m_column)];
}

void Table::insert() {
  requireOpen();
  checkBrowseMode();
  auto& s = *m_s;
  s.hadRowBeforeInsert = s.hasRow;
  s.rowidBeforeInsert = s.rowid;
  s.posBeforeInsert = s.pos;
  s.buffer.assign(s.def.fields.size(), Value{});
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
  if (!m_s->hasRow) {
    ensureList(*m_s, *m_db);
    if (m_s->rowids.empty()) {
      insert();
      return;
    }
    standOn(*m_s, *m_db, 0);
  }
  if (!readInto(*m_s->readRow, m_s->rowid, m_s->buffer))
    throw Error("Der Datensatz wurde inzwischen gelöscht (" + describe() + ").");
  m_s->dirty.assign(m_s->def.fields.size(), false);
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
  Database& db = *m_db;
  // Outside a transaction the counter and the row commit together. Inside one a
  // refused row at most leaves a gap in the numbers; a savepoint per row would
  // double the writes of every bulk load. Posts do not nest (the hooks run outside).
  const bool own = sqlite3_get_autocommit(db.handle()) != 0;
  auto undo = [&db, own] {
    if (!own) return;
    db.cached("ROLLBACK TO bex_post").step();
    db.cached("RELEASE bex_post").step();
  };
  if (own) db.cached("SAVEPOINT bex_post").step();
  std::vector<Value> row = s.buffer;
  try {
    for (std::size_t i = 0; i < s.def.fields.size(); ++i) {
      const auto& f = s.def.fields[i];
      if (f.type != FieldType::AutoIncrement || !inserting) continue;
      if (isNull(row[i])) row[i] = db.nextAutoIncrement(s.canon, f.name);
      else db.noteAutoIncrement(s.canon, f.name, std::get<std::int64_t>(row[i]));
    }
    if (inserting) {
      if (!s.insertRow) {
        std::string marks;
        for (std::size_t i = 0; i < s.def.fields.size(); ++i) marks += i ? ", ?" : "?";
        s.insertRow = std::make_unique<Statement>(
            db, "INSERT INTO " + quoteIdentifier(s.canon) + " (" + columnList(s.def) + ") VALUES (" + marks + ")");
      }
      s.insertRow->reset();
      s.insertRow->bindAll(row);
      s.insertRow->step();
      s.insertRow->reset();
      s.rowid = sqlite3_last_insert_rowid(db.handle());
    } else {
      // Only the fields written here, so that what another cursor stored meanwhile in the others stays.
      std::string set;
      std::vector<Value> values;
      values.reserve(s.def.fields.size() + 1);
      for (std::size_t i = 0; i < s.def.fields.size(); ++i)
        if (s.dirty[i]) {
          if (!set.empty()) set += ", ";
          set += quoteIdentifier(s.def.fields[i].name);
          set += " = ?";
          values.push_back(row[i]);
        }
      if (!set.empty()) {
        Statement update(db, "UPDATE " + quoteIdentifier(s.canon) + " SET " + set + " WHERE rowid = ?");
        values.emplace_back(std::int64_t{s.rowid});
        update.bindAll(values);
        update.step();
        if (sqlite3_changes(db.handle()) == 0)
          throw Error("Der Datensatz wurde inzwischen gelöscht (" + describe() + ").");
      }
    }
    if (own) db.cached("RELEASE bex_post").step();
  } catch (const Error& e) {
    undo();
    if (isKeyViolation(e.what()))
      throw Error("Schlüsselverletzung: In der Tabelle '" + m_tableName +
                  "' gibt es schon einen Datensatz mit diesem Schlüssel.");
    throw Error("Der Datensatz lässt sich nicht speichern (" + describe() + "): " + e.what());
  } catch (...) {
    undo();
    throw;
  }
  db.touch(s.canon);
  s.hasRow = true;
  s.pos = -1;
  // A new row is stored as it stands in the buffer (values already in the fields'
  // storage form); an updated one may carry other cursors' changes in the fields left alone.
  if (inserting) s.buffer = std::move(row);
  else readInto(*s.readRow, s.rowid, s.buffer);
  s.bufferVersion = s.currentVersion(db);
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
  if (state() == DatasetState::Insert) {
    s.hasRow = s.hadRowBeforeInsert;
    s.rowid = s.rowidBeforeInsert;
    s.pos = s.posBeforeInsert;
  }
  setModified(false);
  setState(DatasetState::Browse);
  showListedRow();
  if (afterCancel) afterCancel(*this);
}

void Table::remove() {
  requireOpen();
  if (state() == DatasetState::Insert) {
    cancel();
    return;
  }
  auto& s = *m_s;
  ensureList(s, *m_db);
  if (!s.hasRow) throw Error("Die " + describe() + " ist leer.");
  {
    Statement& st = m_db->cached("DELETE FROM " + quoteIdentifier(s.canon) + " WHERE rowid = ?");
    st.bind(1, s.rowid);
    st.step();
    st.reset();
  }
  m_db->touch(s.canon);
  const int oldPos = s.pos;
  setModified(false);
  setState(DatasetState::Browse);
  s.hasRow = true;  // gone: ensureList moves to the row that takes its place
  s.pos = oldPos;
  showListedRow();
  if (afterDelete) afterDelete(*this);
}

void Table::refresh() {
  requireOpen();
  checkBrowseMode();
  m_s->listValid = false;
  showListedRow();
}

static bool findFirst(Table& t, TableState& s, Database& db, const FieldDef& f, const Value& key) {
  const Value k = convertForField(f, key);
  std::string sql = "SELECT rowid, " + columnList(s.def) + " FROM " + quoteIdentifier(s.canon) + " WHERE " +
                    quoteIdentifier(f.name) + (isNull(k) ? " IS NULL" : " = ?") + s.orderBy + " LIMIT 1";
  Statement& st = db.cached(sql);
  if (!isNull(k)) st.bind(1, k);
  const bool found = st.step();
  if (found) {
    s.hasRow = true;
    s.rowid = std::get<std::int64_t>(st.column(0));
    s.pos = -1;  // found from the rowid when a move or recNo needs it
    for (std::size_t c = 0; c < s.buffer.size(); ++c) s.buffer[c] = st.column(static_cast<int>(c) + 1);
    s.bufferVersion = s.currentVersion(db);
  }
  st.reset();
  (void)t;
  return found;
}

bool Table::findKey(const Value& key) {
  requireOpen();
  checkBrowseMode();
  const FieldDef* f = findDef(m_s->def, m_s->orderFields.empty() ? std::string() : m_s->orderFields.front());
  if (!f) throw Error("Die " + describe() + " hat keinen Index, in dem gesucht werden kann.");
  if (!findFirst(*this, *m_s, *m_db, *f, key)) return false;
  setBofEof(false, false);
  notifyRowChanged();
  return true;
}

bool Table::locate(const std::string& fieldName, const Value& value) {
  requireOpen();
  checkBrowseMode();
  const FieldDef* f = findDef(m_s->def, fieldName);
  if (!f) throw Error("Feld '" + fieldName + "' nicht gefunden.");
  if (!findFirst(*this, *m_s, *m_db, *f, value)) return false;
  setBofEof(false, false);
  notifyRowChanged();
  return true;
}
}  // namespace bex::db
