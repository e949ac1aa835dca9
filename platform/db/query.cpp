#include "platform/db/query.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/sql_tokens.h"

namespace bex::db {
namespace {
using sql::isKeyword;
using sql::isParameterMark;
using sql::isSpace;
using sql::Token;
using sql::tokenize;

// "SELECT list FROM table [alias] [WHERE condition] [ORDER BY ...]" that
// aggregates, groups and joins nothing.
struct PlainSelect {
  std::string table;
  std::size_t from = 0;                   // offset of FROM
  std::size_t order = std::string::npos;  // offset of the ORDER BY, npos without one
  bool parametersOutsideCondition = false;  // in the column list or the order
};

std::optional<PlainSelect> plainSelect(const std::string& sql) {
  const auto tokens = tokenize(sql);
  if (tokens.empty() || !isKeyword(tokens[0], "SELECT")) return std::nullopt;
  PlainSelect out;
  std::size_t from = 0;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0 || t.text == "(") return std::nullopt;  // aggregates and sub-selects
    if (isKeyword(t, "DISTINCT")) return std::nullopt;
    if (isParameterMark(t)) out.parametersOutsideCondition = true;
    if (isKeyword(t, "FROM")) {
      from = i;
      break;
    }
  }
  if (from == 0 || from + 1 >= tokens.size() || !tokens[from + 1].word) return std::nullopt;
  out.table = tokens[from + 1].text;
  out.from = tokens[from].start;
  std::size_t i = from + 2;
  if (i < tokens.size() && isKeyword(tokens[i], "AS")) ++i;
  if (i < tokens.size() && tokens[i].word && !isKeyword(tokens[i], "WHERE") && !isKeyword(tokens[i], "ORDER")) ++i;  // alias
  if (i < tokens.size() && !isKeyword(tokens[i], "WHERE") && !isKeyword(tokens[i], "ORDER") && tokens[i].text != ";")
    return std::nullopt;
  for (; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (out.order != std::string::npos && isParameterMark(t)) out.parametersOutsideCondition = true;
    if (t.depth != 0) continue;
    for (const char* kw : {"GROUP", "HAVING", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "JOIN", "WINDOW"})
      if (isKeyword(t, kw)) return std::nullopt;
    if (isKeyword(t, "ORDER")) {
      if (out.order != std::string::npos) return std::nullopt;
      out.order = t.start;
    } else if (t.text == "," && out.order == std::string::npos) {
      return std::nullopt;
    }
  }
  return out;
}

// The table of a plain select that sets no order of its own; empty otherwise.
std::string plainSelectTable(const std::string& sql) {
  const auto shape = plainSelect(sql);
  return shape && shape->order == std::string::npos ? shape->table : std::string();
}

// The one table a plain "INSERT INTO table (columns) VALUES (...)" writes; empty otherwise.
std::string plainInsertTable(const std::string& sql) {
  const auto tokens = tokenize(sql);
  if (tokens.size() < 4 || !isKeyword(tokens[0], "INSERT") || !isKeyword(tokens[1], "INTO") || !tokens[2].word)
    return {};
  bool values = false;
  for (std::size_t i = 3; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0) continue;
    if (!values && isKeyword(t, "VALUES")) values = true;
    else if (!values || (t.text != "," && t.text != ";")) return {};  // a select, an upsert, a returning clause
  }
  return values ? tokens[2].text : std::string();
}

// The statement up to its last token: without trailing semicolons and comments.
std::string withoutTail(const std::string& sql) {
  const auto tokens = tokenize(sql);
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it)
    if (it->text != ";" || it->word) return sql.substr(0, std::min(it->end, sql.size()));
  return sql;
}

// What counts the rows of sql (a statement without tail). A plain select is
// counted on its table and condition alone, which the engine answers from an
// index without reading the rows or sorting them; anything else is wrapped.
std::string countStatement(const std::string& sql) {
  const auto shape = plainSelect(sql);
  if (!shape || shape->parametersOutsideCondition) return "SELECT COUNT(*) FROM (" + sql + ")";
  const std::size_t end = shape->order == std::string::npos ? sql.size() : shape->order;
  return "SELECT COUNT(*) " + sql.substr(shape->from, end - shape->from);
}

FieldType typeOfValue(const Value& v) {
  if (std::holds_alternative<double>(v)) return FieldType::Float;
  if (std::holds_alternative<std::string>(v)) return FieldType::Text;
  return FieldType::Integer;
}

// Statements after which the stored structures may no longer hold.
bool changesStructure(const std::string& sql) {
  std::size_t i = 0;
  while (i < sql.size()) {
    if (isSpace(sql[i])) {
      ++i;
    } else if (sql.compare(i, 2, "--") == 0) {
      i = sql.find('\n', i);
      if (i == std::string::npos) return false;
    } else if (sql.compare(i, 2, "/*") == 0) {
      i = sql.find("*/", i + 2);
      if (i == std::string::npos) return false;
      i += 2;
    } else {
      break;
    }
  }
  std::string word;
  while (i < sql.size() && ((sql[i] >= 'A' && sql[i] <= 'Z') || (sql[i] >= 'a' && sql[i] <= 'z'))) word += upperAscii(sql[i++]);
  for (const char* w : {"CREATE", "DROP", "ALTER", "PRAGMA", "ATTACH", "DETACH", "VACUUM", "REINDEX", "ANALYZE"})
    if (word == w) return true;
  return false;
}

class Prepared {
 public:
  Prepared(Database& db, const std::string& sql) {
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), static_cast<int>(sql.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) throwEngineError(db.handle(), rc, "Fehler in der Abfrage");
    if (!m_stmt) throw Error("Fehler in der Abfrage: keine Anweisung angegeben.");
    for (; tail && *tail; ++tail)
      if (!isSpace(*tail) && *tail != ';') {
        sqlite3_finalize(m_stmt);
        throw Error("Fehler in der Abfrage: nur eine Anweisung ist erlaubt.");
      }
  }
  ~Prepared() { sqlite3_finalize(m_stmt); }
  sqlite3_stmt* get() const { return m_stmt; }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

void bindParameters(Database& db, sqlite3_stmt* st, const std::vector<Value>& positional,
                    const std::map<std::string, Value>& named) {
  auto bindOne = [&](int index, const Value& v) {
    if (const int rc = bindValue(st, index, v); rc != SQLITE_OK) throwEngineError(db.handle(), rc, "Fehler in der Abfrage");
  };
  const int count = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= count && static_cast<std::size_t>(i) <= positional.size(); ++i)
    bindOne(i, positional[static_cast<std::size_t>(i - 1)]);
  for (const auto& [name, v] : named) {
    int index = 0;
    for (const char* prefix : {":", "@", "$"}) {
      index = sqlite3_bind_parameter_index(st, (prefix + name).c_str());
      if (index) break;
    }
    if (!index) throw Error("Fehler in der Abfrage: Parameter '" + name + "' kommt in der Anweisung nicht vor.");
    bindOne(index, v);
  }
}

}  // namespace

Query::Query() = default;

Query::Query(const std::string& directory) : Query() { setDirectory(directory); }

Query::~Query() { close(); }

std::string Query::describe() const { return "Abfrage"; }

void Query::setSql(const std::string& statement) {
  if (isOpen()) throw Error("Die Anweisung kann nur bei geschlossener Abfrage geändert werden.");
  m_sql = statement;
}

void Query::setParams(std::vector<Value> byPosition) { m_positional = std::move(byPosition); }

void Query::setParam(const std::string& name, const Value& value) {
  m_named[!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$') ? name.substr(1) : name] = value;
}

// The statement a forward-only query steps, parked like a cursor's scan. A
// step only moves the statement; a column is decoded when it is read, so a
// loop pays for the columns it uses. The last row's unread columns go with the
// statement's end and are read again by running it up to that row.
struct Query::Stream final : LiveScan {
  Database* db = nullptr;
  std::unique_ptr<Prepared> st;
  std::string sql;
  std::vector<Value> positional;
  std::map<std::string, Value> named;
  std::vector<Value> row;              // the current row as far as decoded
  std::vector<std::uint64_t> decoded;  // row[i] holds the current row's column i when decoded[i] == gen
  std::uint64_t gen = 1;
  int pos = 0;  // 1-based number of the current row; 0 before the first
  bool live = false;
  bool atEnd = false;
  int count = -1;

  ~Stream() override { park(); }
  const std::string& scannedTable() const override {
    static const std::string none;  // parked only with all scans: it knows no key to resume from
    return none;
  }
  // The current row stays readable: its columns are taken before the statement lets go.
  void park() override {
    if (!live) return;
    if (pos > 0)
      for (std::size_t i = 0; i < row.size(); ++i)
        if (decoded[i] != gen) {
          columnInto(st->get(), static_cast<int>(i), row[i]);
          decoded[i] = gen;
        }
    stop();
  }
  void stop() {
    if (!live) return;
    sqlite3_reset(st->get());
    live = false;
    db->removeScan(this);
  }
  void restart() {
    park();
    sqlite3_reset(st->get());
    live = true;
    db->addScan(this);
    pos = 0;
    atEnd = false;
  }
  // One row on; false at the end, where the last row stays current.
  bool step() {
    if (!live) resume();
    if (atEnd) return false;
    const int rc = sqlite3_step(st->get());
    if (rc == SQLITE_ROW) {
      if (row.empty()) {
        const auto columns = static_cast<std::size_t>(sqlite3_column_count(st->get()));
        row.resize(columns);
        decoded.assign(columns, 0);
      }
      ++gen;
      ++pos;
      return true;
    }
    atEnd = true;
    stop();
    if (rc != SQLITE_DONE) throwEngineError(db->handle(), rc, "Fehler in der Abfrage");
    return false;
  }
  // After a park: runs the statement again up to the row it stood on.
  void resume() {
    if (atEnd) return;
    const int at = pos;
    restart();
    while (pos < at && step()) {
    }
  }
  void stepTo(int target) {
    if (target < pos) restart();
    while (pos < target && step()) {
    }
  }
  // Column i of the current row; empty without one.
  const Value& value(int i) {
    static const Value none;
    if (pos <= 0 || i < 0 || static_cast<std::size_t>(i) >= row.size()) return none;
    const auto c = static_cast<std::size_t>(i);
    if (decoded[c] != gen) {
      if (!live) {
        // The statement ran out after this row: run it up to the row again.
        const int at = pos;
        restart();
        while (pos < at && step()) {
        }
        if (pos != at) return none;
      }
      columnInto(st->get(), i, row[c]);
      decoded[c] = gen;
    }
    return row[c];
  }
  // The statement holds column i of the current row undecoded.
  bool inStatement(int i) const {
    return live && pos > 0 && i >= 0 && static_cast<std::size_t>(i) < row.size() &&
           decoded[static_cast<std::size_t>(i)] != gen;
  }
  int rowCount() {
    if (count < 0) {
      Prepared c(*db, countStatement(sql));
      bindParameters(*db, c.get(), positional, named);
      const int rc = sqlite3_step(c.get());
      if (rc != SQLITE_ROW) throwEngineError(db->handle(), rc, "Fehler in der Abfrage");
      count = sqlite3_column_int(c.get(), 0);
    }
    return count;
  }
};

void Query::setForwardOnly(bool forwardOnly) {
  if (isOpen()) throw Error("Die Leseart kann nur bei geschlossener Abfrage geändert werden.");
  m_forwardOnly = forwardOnly;
}

namespace {
constexpr std::size_t kKeptQueryTexts = 256;

// What open() runs for the text it was given: a plain select from one table
// gets the primary-key order. Where that key is one whole-number field (the
// row's own id, so present and distinct in every row), a snapshot may instead
// read the rows unordered and sort the rows it holds by the key: far less work
// than the engine's sorter copying every row in full and decoding it again.
Database::QueryText textToRun(Database& db, const std::string& given) {
  Database::QueryText out;
  out.sql = given;
  const std::string table = plainSelectTable(given);
  if (table.empty()) return out;
  std::string canon;
  try {
    canon = canonicalTableName(table);
  } catch (const Error&) {
    return out;
  }
  const TableDef* def = db.tableDef(canon);
  if (!def) return out;
  std::string order;
  const IndexDef* primary = nullptr;
  for (const auto& ix : def->indexes)
    if (ix.primary) {
      primary = &ix;
      for (const auto& f : ix.fields) order += (order.empty() ? "" : ", ") + quoteIdentifier(f);
    }
  const std::string plain = withoutTail(given);
  out.sql = plain + " ORDER BY " + (order.empty() ? "rowid" : order);
  if (primary && primary->fields.size() == 1)
    for (const auto& f : def->fields)
      if (f.name == primary->fields[0] && f.type != FieldType::Text && f.type != FieldType::Float &&
          f.type != FieldType::Money) {
        out.unorderedSql = plain;
        out.keyTable = canon;
        out.keyField = f.name;
      }
  return out;
}

// The connection's prepared statement of sql, reset; a statement that does not
// prepare fails with the engine's message.
Statement& sharedStatement(Database& db, const std::string& sql) {
  if (Statement* st = db.findCached(sql)) {
    st->reset();
    return *st;
  }
  { Prepared check(db, sql); }
  return db.cached(sql);
}

// The result column that holds the key field of the key table; -1 when none does.
int keyColumnOf(sqlite3_stmt* st, const Database::QueryText& text) {
  for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
    const char* table = sqlite3_column_table_name(st, i);
    const char* column = sqlite3_column_origin_name(st, i);
    if (table && column && toUpperAscii(table) == text.keyTable && equalsIgnoreCase(column, text.keyField)) return i;
  }
  return -1;
}

// Resets a statement of the connection's cache on every way out.
struct ResetOnExit {
  Statement& st;
  ~ResetOnExit() { st.reset(); }
};
}  // namespace

void Query::open() {
  if (isOpen()) return;
  auto db = Database::open(directory());
  // Look-ups run the same few texts again and again (every checked posting):
  // each is rewritten and prepared once per connection.
  // Texts made anew each time (values written into them) are not kept.
  auto& rewritten = db->rewrittenQueries();
  auto known = rewritten.find(m_sql);
  Database::QueryText loose;
  Database::QueryText* text = &loose;
  if (known != rewritten.end()) text = &known->second;
  else if (rewritten.size() < kKeptQueryTexts) text = &rewritten.emplace(m_sql, textToRun(*db, m_sql)).first->second;
  else loose = textToRun(*db, m_sql);
  const std::string& sql = text->sql;
  std::unique_ptr<Prepared> own;
  Statement* shared = nullptr;
  int keyColumn = -1;  // the snapshot's rows are to be sorted by it
  if (m_forwardOnly || text == &loose) {
    // A stream keeps its statement while the query is open: one of its own.
    own = std::make_unique<Prepared>(*db, sql);
  } else {
    if (!text->unorderedSql.empty() && !text->preparedUnordered) {
      Statement& unordered = sharedStatement(*db, text->unorderedSql);
      if (const int key = keyColumnOf(unordered.handle(), *text); key >= 0) {
        text->preparedUnordered = &unordered;
        text->keyColumn = key;
      } else {
        text->unorderedSql.clear();
      }
    }
    if (text->preparedUnordered) {
      shared = text->preparedUnordered;
      keyColumn = text->keyColumn;
    } else if (text->prepared) {
      shared = text->prepared;
    } else {
      shared = text->prepared = &sharedStatement(*db, sql);
    }
    shared->reset();
  }
  sqlite3_stmt* st = own ? own->get() : shared->handle();
  std::optional<ResetOnExit> resetShared;
  if (shared) resetShared.emplace(ResetOnExit{*shared});
  const int columns = sqlite3_column_count(st);
  if (columns == 0 || !sqlite3_stmt_readonly(st))
    throw Error("Fehler in der Abfrage: die Anweisung liefert keine Ergebnismenge.");
  bindParameters(*db, st, m_positional, m_named);
  RowCursor rows(columns);
  std::unique_ptr<Stream> stream;
  if (m_forwardOnly) {
    stream = std::make_unique<Stream>();
    stream->db = db.get();
    stream->st = std::move(own);
    stream->sql = withoutTail(sql);
    stream->positional = m_positional;
    stream->named = m_named;
    stream->restart();
    // Only to tell the types of computed columns.
    if (stream->step()) rows.appendRow(st);
  } else {
    rows.reserve(m_heldRows, m_heldTextBytes);
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throwEngineError(db->handle(), rc, "Fehler in der Abfrage");
      rows.appendRow(st);
    }
    m_heldRows = static_cast<std::size_t>(rows.count());
    m_heldTextBytes = rows.textBytes();
    if (keyColumn >= 0) rows.orderBy(keyColumn);
  }
  if (text->columns.size() != static_cast<std::size_t>(columns)) {
    text->columns.assign(static_cast<std::size_t>(columns), FieldDef{});
    text->columnIsField.assign(static_cast<std::size_t>(columns), false);
    for (int i = 0; i < columns; ++i) {
      FieldDef& def = text->columns[static_cast<std::size_t>(i)];
      def.name = sqlite3_column_name(st, i);
      const char* originTable = sqlite3_column_table_name(st, i);
      const char* originColumn = sqlite3_column_origin_name(st, i);
      if (!originTable || !originColumn) continue;
      if (const TableDef* tdef = db->tableDef(toUpperAscii(originTable)))
        for (const auto& f : tdef->fields)
          if (equalsIgnoreCase(f.name, originColumn)) {
            const std::string name = def.name;
            def = f;
            def.name = name;
            text->columnIsField[static_cast<std::size_t>(i)] = true;
          }
    }
  }
  std::vector<std::unique_ptr<Field>> fields;
  for (int i = 0; i < columns; ++i) {
    FieldDef def = text->columns[static_cast<std::size_t>(i)];
    if (!text->columnIsField[static_cast<std::size_t>(i)]) {
      def.type = FieldType::Integer;
      for (int r = 1; r <= rows.count(); ++r)
        if (const Value v = rows.valueAt(r, i); !isNull(v)) {
          def.type = typeOfValue(v);
          break;
        }
    }
    fields.push_back(std::make_unique<Field>(*this, i, def, i));
  }
  m_db = db;
  if (stream) rows = RowCursor(columns);
  m_stream = std::move(stream);
  showRows(std::move(rows), std::move(fields));
}

void Query::close() {
  m_stream.reset();
  RowSetDataset::close();
}

const Value& Query::currentValue(int column) const {
  if (!m_stream) return RowSetDataset::currentValue(column);
  return m_stream->value(column);
}

std::int64_t Query::integerAt(int column) {
  if (m_stream && m_stream->inStatement(column)) return sqlite3_column_int64(m_stream->st->get(), column);
  return field(column).asInteger();
}

double Query::floatAt(int column) {
  if (m_stream && m_stream->inStatement(column)) return sqlite3_column_double(m_stream->st->get(), column);
  return field(column).asFloat();
}

void Query::first() {
  if (!m_stream) return RowSetDataset::first();
  requireOpen();
  Stream& s = *m_stream;
  // Standing on the first row already (as after open): running again would sort again.
  bool any = s.pos == 1 && (s.live || s.atEnd);
  if (!any) {
    s.restart();
    any = s.step();
  }
  setBofEof(true, !any);
  notifyRowChanged();
}

void Query::last() {
  if (!m_stream) return RowSetDataset::last();
  requireOpen();
  m_stream->stepTo(std::numeric_limits<int>::max());
  setBofEof(m_stream->pos == 0, true);
  notifyRowChanged();
}

void Query::next() { moveBy(1); }
void Query::prior() { moveBy(-1); }

int Query::moveBy(int n) {
  if (!m_stream) return RowSetDataset::moveBy(n);
  requireOpen();
  Stream& s = *m_stream;
  const int from = s.pos;
  bool bof = n == 0 && this->bof(), eof = n == 0 && this->eof();
  if (n > 0) {
    for (int i = 0; i < n && !eof; ++i) eof = !s.step();
  } else if (n < 0) {
    const long long target = static_cast<long long>(from) + n;
    bof = target < 1;
    s.stepTo(static_cast<int>(std::max<long long>(target, 1)));
  }
  if (s.pos == 0) bof = eof = true;
  setBofEof(bof, eof);
  notifyRowChanged();
  return s.pos - from;
}

void Query::moveTo(int recNo) {
  if (!m_stream) return RowSetDataset::moveTo(recNo);
  requireOpen();
  m_stream->stepTo(std::max(recNo, 1));
  setBofEof(m_stream->pos == 0, m_stream->pos == 0);
  notifyRowChanged();
}

int Query::recordCount() {
  if (!m_stream) return RowSetDataset::recordCount();
  requireOpen();
  return m_stream->rowCount();
}

int Query::recNo() {
  if (!m_stream) return RowSetDataset::recNo();
  requireOpen();
  return m_stream->pos;
}

Value Query::valueAt(int recNo, int fieldIndex) {
  if (!m_stream) return RowSetDataset::valueAt(recNo, fieldIndex);
  requireOpen();
  const Field& f = field(fieldIndex);
  return recNo == m_stream->pos ? f.value() : Value{};
}

int Query::execute() {
  if (isOpen()) throw Error("Die Abfrage ist geöffnet.");
  auto db = Database::open(directory());
  // Free SQL may drop or rewrite any table: no scan may run beneath it.
  db->parkAllScans();
  // The same statements run again and again (every stored or imported
  // posting): each text is checked and prepared once per connection.
  Statement* st = &sharedStatement(*db, m_sql);
  bindParameters(*db, st->handle(), m_positional, m_named);
  int rc;
  while ((rc = sqlite3_step(st->handle())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    EngineError error = engineError(db->handle(), rc, "Fehler in der Anweisung");
    st->reset();
    db->touchAll();
    throw error;
  }
  const int changed = sqlite3_changes(db->handle());
  st->reset();
  // A stored posting changes one table by the rows it adds: the cursors on the
  // others keep what they read, and the count of that one stays known.
  std::string inserted;
  try {
    inserted = canonicalTableName(plainInsertTable(m_sql));
  } catch (const Error&) {
  }
  if (!inserted.empty() && db->hasTable(inserted)) db->rowsInserted(inserted, changed);
  else if (changesStructure(m_sql)) db->touchAll();
  else db->touchRows();
  return changed;
}

void Query::storeValue(int, Value) { throw Error("Die Ergebnismenge einer Abfrage kann nicht geändert werden."); }
}  // namespace bex::db
