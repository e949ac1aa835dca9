#include "platform/db/query.h"

#include <algorithm>
#include <limits>

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/db/database.h"

namespace bex::db {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

struct Token {
  std::string text;   // identifier unquoted, keyword upper-cased, or the character
  bool word = false;  // identifier or keyword
  bool quoted = false;
  int depth = 0;
  std::size_t end = 0;  // offset just after the token
};

// Splits a statement into top-level words and symbols; literals become "'".
std::vector<Token> tokenize(const std::string& sql) {
  std::vector<Token> out;
  int depth = 0;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (isSpace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const auto e = sql.find("*/", i + 2);
      i = e == std::string::npos ? sql.size() : e + 2;
    } else if (c == '\'') {
      ++i;
      while (i < sql.size()) {
        if (sql[i] == '\'' && !(i + 1 < sql.size() && sql[i + 1] == '\'')) break;
        i += sql[i] == '\'' ? 2 : 1;
      }
      ++i;
      out.push_back({"'", false, false, depth, i});
    } else if (c == '"' || c == '[' || c == '`') {
      const char close = c == '[' ? ']' : c;
      std::string name;
      ++i;
      while (i < sql.size()) {
        if (sql[i] == close) {
          if (close == '"' && i + 1 < sql.size() && sql[i + 1] == '"') {
            name += '"';
            i += 2;
            continue;
          }
          break;
        }
        name += sql[i++];
      }
      ++i;
      out.push_back({name, true, true, depth, i});
    } else if (isWordChar(c)) {
      std::string w;
      while (i < sql.size() && (isWordChar(sql[i]) || sql[i] == '$')) w += sql[i++];
      out.push_back({w, true, false, depth, i});
    } else {
      if (c == '(') ++depth;
      out.push_back({std::string(1, c), false, false, depth, i + 1});
      if (c == ')') --depth;
      ++i;
    }
  }
  return out;
}

bool isKeyword(const Token& t, const char* kw) { return t.word && !t.quoted && toUpperAscii(t.text) == kw; }

// The table of a plain "SELECT list FROM table [alias] [WHERE condition]" that
// sets no order of its own and aggregates nothing; empty otherwise.
std::string plainSelectTable(const std::string& sql) {
  const auto tokens = tokenize(sql);
  if (tokens.empty() || !isKeyword(tokens[0], "SELECT")) return {};
  std::size_t from = 0;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0 || t.text == "(") return {};  // aggregates and sub-selects
    if (isKeyword(t, "DISTINCT")) return {};
    if (isKeyword(t, "FROM")) {
      from = i;
      break;
    }
  }
  if (from == 0 || from + 1 >= tokens.size() || !tokens[from + 1].word) return {};
  const std::string table = tokens[from + 1].text;
  std::size_t i = from + 2;
  if (i < tokens.size() && isKeyword(tokens[i], "AS")) ++i;
  if (i < tokens.size() && tokens[i].word && !isKeyword(tokens[i], "WHERE")) ++i;  // alias
  if (i < tokens.size() && !isKeyword(tokens[i], "WHERE") && tokens[i].text != ";") return {};
  for (; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0) continue;
    for (const char* kw : {"ORDER", "GROUP", "HAVING", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "JOIN", "WINDOW"})
      if (isKeyword(t, kw)) return {};
    if (t.text == ",") return {};
  }
  return table;
}

// The statement up to its last token: without trailing semicolons and comments.
std::string withoutTail(const std::string& sql) {
  const auto tokens = tokenize(sql);
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it)
    if (it->text != ";" || it->word) return sql.substr(0, std::min(it->end, sql.size()));
  return sql;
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

// The statement a forward-only query steps, parked like a cursor's scan.
struct Query::Stream final : LiveScan {
  Database* db = nullptr;
  std::unique_ptr<Prepared> st;
  std::string sql;
  std::vector<Value> positional;
  std::map<std::string, Value> named;
  std::vector<Value> row;  // the current row; kept when the statement runs out
  int pos = 0;             // 1-based number of the current row; 0 before the first
  bool live = false;
  bool atEnd = false;
  int count = -1;

  ~Stream() override { park(); }
  const std::string& scannedTable() const override {
    static const std::string none;  // parked only with all scans: it knows no key to resume from
    return none;
  }
  void park() override {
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
      const int columns = sqlite3_column_count(st->get());
      row.resize(static_cast<std::size_t>(columns));
      for (int i = 0; i < columns; ++i) columnInto(st->get(), i, row[static_cast<std::size_t>(i)]);
      ++pos;
      return true;
    }
    atEnd = true;
    park();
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
  int rowCount() {
    if (count < 0) {
      Prepared c(*db, "SELECT COUNT(*) FROM (" + sql + ")");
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

void Query::open() {
  if (isOpen()) return;
  auto db = Database::open(directory());
  std::string sql = m_sql;
  const std::string table = plainSelectTable(sql);
  if (!table.empty()) {
    std::string canon;
    try {
      canon = canonicalTableName(table);
    } catch (const Error&) {
    }
    if (const TableDef* def = canon.empty() ? nullptr : db->tableDef(canon)) {
      std::string order;
      for (const auto& ix : def->indexes)
        if (ix.primary)
          for (const auto& f : ix.fields) order += (order.empty() ? "" : ", ") + quoteIdentifier(f);
      sql = withoutTail(sql) + " ORDER BY " + (order.empty() ? "rowid" : order);
    }
  }
  auto st = std::make_unique<Prepared>(*db, sql);
  const int columns = sqlite3_column_count(st->get());
  if (columns == 0 || !sqlite3_stmt_readonly(st->get()))
    throw Error("Fehler in der Abfrage: die Anweisung liefert keine Ergebnismenge.");
  bindParameters(*db, st->get(), m_positional, m_named);
  std::vector<std::vector<Value>> rows;
  std::unique_ptr<Stream> stream;
  if (m_forwardOnly) {
    stream = std::make_unique<Stream>();
    stream->db = db.get();
    stream->st = std::move(st);
    stream->sql = withoutTail(sql);
    stream->positional = m_positional;
    stream->named = m_named;
    stream->restart();
    if (stream->step()) rows.push_back(stream->row);  // only to tell the types of computed columns
  } else {
    for (;;) {
      const int rc = sqlite3_step(st->get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throwEngineError(db->handle(), rc, "Fehler in der Abfrage");
      std::vector<Value> row;
      row.reserve(static_cast<std::size_t>(columns));
      for (int i = 0; i < columns; ++i) row.push_back(columnValue(st->get(), i));
      rows.push_back(std::move(row));
    }
  }
  sqlite3_stmt* described = stream ? stream->st->get() : st->get();
  std::vector<std::unique_ptr<Field>> fields;
  for (int i = 0; i < columns; ++i) {
    FieldDef def;
    def.name = sqlite3_column_name(described, i);
    bool known = false;
    const char* originTable = sqlite3_column_table_name(described, i);
    const char* originColumn = sqlite3_column_origin_name(described, i);
    if (originTable && originColumn) {
      std::string canon = toUpperAscii(originTable);
      if (const TableDef* tdef = db->tableDef(canon))
        for (const auto& f : tdef->fields)
          if (equalsIgnoreCase(f.name, originColumn)) {
            const std::string name = def.name;
            def = f;
            def.name = name;
            known = true;
          }
    }
    if (!known) {
      def.type = FieldType::Integer;
      for (const auto& row : rows)
        if (!isNull(row[static_cast<std::size_t>(i)])) {
          def.type = typeOfValue(row[static_cast<std::size_t>(i)]);
          break;
        }
    }
    fields.push_back(std::make_unique<Field>(*this, i, def, i));
  }
  m_db = db;
  if (stream) rows.clear();
  m_stream = std::move(stream);
  showRows(std::move(rows), std::move(fields));
}

void Query::close() {
  m_stream.reset();
  RowSetDataset::close();
}

const Value& Query::currentValue(int column) const {
  if (!m_stream) return RowSetDataset::currentValue(column);
  static const Value none;
  const auto& row = m_stream->row;
  return m_stream->pos > 0 && column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)]
                                                                                   : none;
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
  Statement* st = db->findCached(m_sql);
  if (!st) {
    { Prepared check(*db, m_sql); }
    st = &db->cached(m_sql);
  } else {
    st->reset();
  }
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
  if (changesStructure(m_sql)) db->touchAll();
  else db->touchRows();
  return changed;
}

void Query::storeValue(int, Value) { throw Error("Die Ergebnismenge einer Abfrage kann nicht geändert werden."); }
}  // namespace bex::db
