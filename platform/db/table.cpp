#include "platform/db/table.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/field_value.h"
#include "platform/db/row_vanished.h"

namespace bex::db {
namespace {
const Value kNull{};
constexpr std::uint64_t kNever = ~std::uint64_t{0};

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

int findColumn(const TableDef& def, const std::string& name) {
  for (std::size_t i = 0; i < def.fields.size(); ++i)
    if (equalsIgnoreCase(def.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string columnList(const TableDef& def) {
  std::string out;
  for (const auto& f : def.fields) {
    if (!out.empty()) out += ", ";
    out += quoteIdentifier(f.name);
  }
  return out;
}

// Types the table stores as INTEGER: a single primary key of these is SQLite's rowid.
bool storedAsInteger(FieldType t) { return t != FieldType::Float && t != FieldType::Money && t != FieldType::Text; }

// A value below every stored value of the type, standing in for NULL in "part > ?":
// NULL sorts first, so "after NULL" means "any value".
Value belowAll(FieldType t) {
  if (t == FieldType::Text) return std::string();
  if (t == FieldType::Float || t == FieldType::Money) return -std::numeric_limits<double>::infinity();
  return std::numeric_limits<std::int64_t>::min();
}

// One part of the cursor's order: a field, or the rowid that ends the ties.
struct OrderPart {
  int column = -1;  // index into the table's fields; -1 = rowid
  std::string sql;  // "\"Name\" COLLATE GERMAN", "\"Nr\"", "rowid"
};

struct Order {
  std::vector<OrderPart> parts;
  std::string orderBy;  // " ORDER BY ..."
};

// The order fields as given, then the primary key; ties end with the rowid
// unless the key is the rowid itself. Text fields of the chosen order sort in German.
Order computeOrder(const TableDef& def, const std::string& indexFieldNames) {
  Order o;
  auto add = [&](const std::string& n, bool chosen) {
    const int c = findColumn(def, n);
    if (c < 0) throw Error("Feld '" + n + "' nicht gefunden.");
    for (const auto& have : o.parts)
      if (have.column == c) return;
    const auto& f = def.fields[static_cast<std::size_t>(c)];
    o.parts.push_back({c, quoteIdentifier(f.name) + (chosen && f.type == FieldType::Text ? " COLLATE GERMAN" : "")});
  };
  for (const auto& n : splitNames(indexFieldNames)) add(n, true);
  std::vector<int> key;
  for (const auto& ix : def.indexes)
    if (ix.primary)
      for (const auto& n : ix.fields) {
        add(n, false);
        key.push_back(findColumn(def, n));
      }
  const bool keyIsRowid =
      key.size() == 1 && storedAsInteger(def.fields[static_cast<std::size_t>(key[0])].type);
  if (!keyIsRowid) o.parts.push_back({-1, "rowid"});
  o.orderBy = " ORDER BY ";
  for (std::size_t i = 0; i < o.parts.size(); ++i) o.orderBy += (i ? ", " : "") + o.parts[i].sql;
  return o;
}
}  // namespace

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

  void park() override {
    if (!stream) return;
    ensureKey();
    dropStream();
  }

  void dropStream() {
    if (!stream) return;
    stream->reset();
    stream = nullptr;
    db->removeScan(this);
  }

  // The order values of the current row, taken before its statement moves on.
  void ensureKey() {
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
          stream->columnInto(c + 1, buffer[col]);
          decoded[col] = gen;
        }
        key[i] = buffer[col];
      }
    }
    keyKnown = true;
  }

  void keyFromBuffer() {
    key.resize(order.parts.size());
    for (std::size_t i = 0; i < order.parts.size(); ++i) {
      const int c = order.parts[i].column;
      key[i] = c < 0 ? Value(rowid) : buffer[static_cast<std::size_t>(c)];
    }
    keyKnown = true;
  }

  // The whole row from statement st (rowid first) into the buffer.
  void takeRow(const Statement& st) {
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

  // Reads the current row again; false when it is gone.
  bool readCurrent() {
    Statement& st = *readRow;
    st.reset();
    st.bind(1, rowid);
    const bool found = st.step();
    if (found) takeRow(st);
    st.reset();
    return found;
  }

  void decodeAll() {
    for (std::size_t c = 0; c < buffer.size(); ++c)
      if (decoded[c] != gen) {
        stream->columnInto(static_cast<int>(c) + 1, buffer[c]);
        decoded[c] = gen;
      }
  }

  void startFromFirst() {
    park();
    if (!fromFirst) fromFirst = std::make_unique<Statement>(*db, fromTable + order.orderBy);
    phase = -1;
    stream = fromFirst.get();
    db->addScan(this);
  }

  // A scan whose first step yields the first row after `after` in the order.
  void startAfter(std::vector<Value> after) {
    park();
    seekKey = std::move(after);
    db->addScan(this);
    startPhase(static_cast<int>(order.parts.size()) - 1);
  }

  // The rows of phase k after `after`: the first k parts equal, part k beyond it.
  std::string phaseCondition(int k) const {
    std::string where;
    for (int j = 0; j < k; ++j) where += order.parts[static_cast<std::size_t>(j)].sql + " IS ? AND ";
    return " WHERE " + where + order.parts[static_cast<std::size_t>(k)].sql + " > ?";
  }

  void bindPhase(Statement& st, int k, const std::vector<Value>& after) const {
    for (int j = 0; j < k; ++j) st.bind(j + 1, after[static_cast<std::size_t>(j)]);
    const Value& bound = after[static_cast<std::size_t>(k)];
    const int c = order.parts[static_cast<std::size_t>(k)].column;
    st.bind(k + 1, isNull(bound) ? belowAll(def.fields[static_cast<std::size_t>(c)].type) : bound);
  }

  void startPhase(int k) {
    if (phases.size() < order.parts.size()) phases.resize(order.parts.size());
    auto& st = phases[static_cast<std::size_t>(k)];
    if (!st) st = std::make_unique<Statement>(*db, fromTable + phaseCondition(k) + order.orderBy);
    if (stream && stream != st.get()) stream->reset();
    st->reset();
    bindPhase(*st, k, seekKey);
    stream = st.get();
    phase = k;
  }

  // The rows after the current one in the order, counted up to `bound`; -1 for more.
  int rowsAfterCurrent(int bound) {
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

  // Steps the live scan onto the next row; false (and no scan) at the end.
  bool stepStream() {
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

  void ensureList() {
    const std::uint64_t v = currentVersion();
    if (listVersion == v) return;
    Statement st(*db, "SELECT rowid FROM " + quoteIdentifier(canon) + order.orderBy);
    rowids.clear();
    while (st.step()) rowids.push_back(st.columnInt(0));
    listVersion = v;
    noteCount(static_cast<int>(rowids.size()));
  }

  void noteCount(int n) {
    count = n;
    countVersion = currentVersion();
    db->noteRowCount(canon, countVersion, n);
  }

  // The count stays known across a write of this cursor that changed it by a known amount.
  void carryCount(std::uint64_t before, int n) {
    if (countVersion != before) return;
    count = n;
    countVersion = currentVersion();
    db->carryRowCount(canon, before, countVersion, n);
  }

  // Counted once between writes, also across the cursors opened on the table meanwhile.
  int rowCount() {
    const std::uint64_t v = currentVersion();
    if (countVersion != v) {
      if (const auto known = db->knownRowCount(canon, v)) {
        count = *known;
        countVersion = v;
      } else {
        Statement& st = db->cached("SELECT count(*) FROM " + quoteIdentifier(canon));
        const int n = st.step() ? static_cast<int>(st.columnInt(0)) : 0;
        st.reset();
        noteCount(n);
      }
    }
    return count;
  }

  // Reads the first (or, reversed, the last) n rows of the order.
  void readEnd(bool last, int n) {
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
    if (static_cast<int>(rows.size()) < n) {
      // The end read is the whole table.
      rowids = rows;
      if (last) std::reverse(rowids.begin(), rowids.end());
      listVersion = currentVersion();
      noteCount(static_cast<int>(rowids.size()));
    }
  }

  // May a position far from both ends be found without the whole list? The
  // rows skipped to reach such positions are counted against the table's size.
  int skipBudget() {
    const std::uint64_t v = currentVersion();
    if (skippedVersion != v) skippedAtVersion = 0, skippedVersion = v;
    return static_cast<int>(std::max<long long>(0, rowCount() - skippedAtVersion));
  }
  bool maySkip(int rows) {
    if (rows > skipBudget()) return false;
    skippedAtVersion += rows;
    return true;
  }

  // Reads the rows from position `from` on, n of them.
  void readMiddle(int from, int n) {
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

  // The rowid at position p of the order; false when there is none.
  bool rowidAt(int p, std::int64_t& out) {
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
        readEnd(last, std::max(i + kScreens, valid ? 2 * static_cast<int>(rows.size()) : kScreens));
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

  // Stands on position p of the order (valid index).
  void standAt(int p) {
    park();
    std::int64_t id = 0;
    if (!rowidAt(p, id)) throw RowVanished("Der Datensatz wurde inzwischen gelöscht (Tabelle '" + canon + "').");
    rowid = id;
    if (!readCurrent()) throw RowVanished("Der Datensatz wurde inzwischen gelöscht (Tabelle '" + canon + "').");
    pos = p;
    posVersion = currentVersion();
  }

  void standLast() {
    const int n = rowCount();
    if (n == 0) {
      park();
      hasRow = false;
      return;
    }
    standAt(n - 1);
  }

  // The current row went (deleted, or its insert rolled back): the first row
  // after its key takes its place, else the new last row.
  void adoptReplacement() {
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

  // Makes sure the current row still exists and its fields can be read.
  void settleCurrent() {
    if (!hasRow) return;
    if (stream && rowVersion == currentVersion()) return;
    if (!readCurrent()) adoptReplacement();
  }

  // Index of the current row in the list; -1 without a row.
  int indexOfCurrent() {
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
          pos = rowCount() - 1 - static_cast<int>(it - tail.begin());
          posVersion = v;
          return pos;
        }
      // Otherwise, for a row read or written at this version (the one just
      // stored or found), the rows after it are counted through the order's index.
      if (rowVersion == v && (keyKnown || stream)) {
        ensureKey();
        const int n = rowCount();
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

  Statement& updateFor(const std::vector<bool>& columns) {
    // A loop writes the same fields row after row.
    if (lastUpdate && lastUpdate->first == columns) return *lastUpdate->second;
    auto& slot = updates[columns];
    lastUpdate = &*updates.find(columns);
    if (!slot) {
      std::string set;
      for (std::size_t i = 0; i < def.fields.size(); ++i)
        if (columns[i]) set += (set.empty() ? "" : ", ") + quoteIdentifier(def.fields[i].name) + " = ?";
      slot = std::make_unique<Statement>(*db, "UPDATE " + quoteIdentifier(canon) + " SET " + set + " WHERE rowid = ?");
    }
    return *slot;
  }

  void prepare() {
    fromTable = "SELECT rowid, " + columnList(def) + " FROM " + quoteIdentifier(canon);
    readRow = std::make_unique<Statement>(*db, fromTable + " WHERE rowid = ?");
    readOther = std::make_unique<Statement>(*db, fromTable + " WHERE rowid = ?");
    buffer.assign(def.fields.size(), Value{});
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

  void setOrder(Order o) {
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
};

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
          s.insertRow = std::make_unique<Statement>(
              db, "INSERT INTO " + quoteIdentifier(s.canon) + " (" + columnList(s.def) + ") VALUES (" + marks + ")");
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
      // A live scan kept a snapshot that another program's commit has passed;
      // with every scan parked the write starts from the newest state.
      if (own && !retried && e.code() == SQLITE_BUSY_SNAPSHOT) {
        retried = true;
        continue;
      }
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
      // A live scan's snapshot neither waits for another program's lock nor
      // survives its commit; with every scan parked the delete waits its turn.
      if (retried || !db.autocommit() || (e.code() & 0xff) != SQLITE_BUSY) throw;
      retried = true;
      db.parkAllScans();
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
