#include "platform/db/user_query.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/base/error.h"
#include "platform/db/bounded_printf.h"
#include "platform/db/database.h"
#include "platform/db/field_value.h"
#include "platform/db/number_text.h"
#include "platform/db/structure.h"
#include "platform/intl/regional_settings.h"

namespace bex::db {
namespace {
// The engine's virtual-machine steps between two cancel checks.
constexpr int kProgressSteps = 10000;

int authorize(void* data, int action, const char*, const char* arg2, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_FUNCTION: {
      const std::string name = arg2 ? arg2 : "";
      // SQL function names ignore case, so the comparison has to as well.
      std::string lower(name.size(), ' ');
      std::transform(name.begin(), name.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      if (lower != "load_extension" && lower != "fts3_tokenizer") return SQLITE_OK;
      break;
    }
    default:
      break;
  }
  *static_cast<bool*>(data) = true;
  return SQLITE_DENY;
}

// True when the tail holds nothing but blanks, comments and at most one ";".
bool onlyTrailer(const char* tail) {
  // A second semicolon counts as content, so ";;" is not a mere trailer.
  bool semicolon = false;
  const char* p = tail;
  while (*p) {
    if (std::isspace(static_cast<unsigned char>(*p))) {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (!end) return true;  // an open comment runs to the end
      p = end + 2;
    } else if (*p == ';' && !semicolon) {
      semicolon = true;
      ++p;
    } else {
      return false;
    }
  }
  return true;
}

bool blankOnly(const std::string& s) { return onlyTrailer(s.c_str()) && s.find(';') == std::string::npos; }

// What one fetched row takes in memory, its strings' own buffers included.
std::size_t heldBytesOf(const std::vector<Value>& row) {
  std::size_t n = sizeof row + row.capacity() * sizeof(Value);
  for (const Value& v : row)
    if (const auto* s = std::get_if<std::string>(&v); s && s->capacity() > std::string().capacity())
      n += s->capacity() + 1;
  return n;
}
}  // namespace

struct UserQuery::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  CancelCheck cancel;
  bool denied = false;  // the authorizer refused something
  std::string directory;
  std::map<std::string, TableDef> defs;
  std::unique_ptr<BoundedPrintf> formatter;  // outlives db: the destructor closes db first
  ~Connection() {
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
  }
  // The German text for the engine's refusal of the statement.
  std::string failure() const {
    switch (sqlite3_errcode(db)) {
      case SQLITE_INTERRUPT: return kUserQueryCancelled;
      case SQLITE_AUTH: return kOnlySelect;
      case SQLITE_TOOBIG: return kUserQueryValueTooLarge;
      case SQLITE_NOMEM: return kOutOfMemory;
      default: return denied ? kOnlySelect : engineError(db, SQLITE_ERROR, "").what();
    }
  }
};

UserQuery::UserQuery(UserQueryLimits limits) : m_limits(limits) {}
UserQuery::~UserQuery() = default;

bool UserQuery::isOpen() const { return m_connection != nullptr; }

void UserQuery::close() {
  m_connection.reset();
  m_columns.clear();
  m_rows.clear();
  m_heldBytes = 0;
  m_bytesCapped = false;
  m_done = true;
}

// The pointer leads into m_columns and is valid until the next close() or open(). It is null for
// expressions and for columns without a known definition.
const FieldDef* UserQuery::columnField(int column) const {
  const Column& c = m_columns.at(column);
  return c.fromField ? &c.field : nullptr;
}

void UserQuery::open(const std::string& directory, const std::string& statement, CancelCheck cancel) {
  close();
  if (blankOnly(statement)) throw Error(kEmptyStatement);
  if (directory.empty()) throw Error("Kein Verzeichnis angegeben.");
  const std::filesystem::path file = std::filesystem::path(directory) / Database::kFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw Error("Im Verzeichnis '" + directory + "' gibt es keine Datenbank.");

  auto c = std::make_unique<Connection>();
  c->cancel = std::move(cancel);
  c->directory = directory;
  // Read-only and without URI names; the authorizer below is what really holds:
  // a read-only connection would still let ATTACH create a file and VACUUM INTO
  // write a copy.
  const int rc = sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) throw Error(engineError(c->db, rc, "").what());
  // Text indexes are built in German order; a connection without it cannot read them.
  registerGermanCollation(c->db);
  sqlite3_busy_timeout(c->db, 2000);
  sqlite3_limit(c->db, SQLITE_LIMIT_ATTACHED, 0);
  // Every text or blob the statement builds (printf, randomblob, zeroblob,
  // group_concat) or reads stays below this: the engine refuses it before it
  // allocates it.
  sqlite3_limit(c->db, SQLITE_LIMIT_LENGTH, m_limits.valueBytes);
  c->formatter = std::make_unique<BoundedPrintf>(m_limits.valueBytes);
  c->formatter->install(c->db);
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_enable_load_extension(c->db, 0);
  sqlite3_set_authorizer(c->db, authorize, &c->denied);
  sqlite3_progress_handler(
      c->db, kProgressSteps,
      [](void* p) -> int {
        auto* conn = static_cast<Connection*>(p);
        return conn->cancel && conn->cancel() ? 1 : 0;
      },
      c.get());

  const char* tail = nullptr;
  if (sqlite3_prepare_v2(c->db, statement.c_str(), static_cast<int>(statement.size()), &c->stmt, &tail) != SQLITE_OK)
    throw Error(c->failure());
  if (!c->stmt) throw Error(kEmptyStatement);  // only comments
  if (tail && !onlyTrailer(tail)) throw Error(kOnlyOneStatement);
  if (!sqlite3_stmt_readonly(c->stmt)) throw Error(kOnlySelect);
  const int n = sqlite3_column_count(c->stmt);
  if (n == 0) throw Error(kOnlySelect);

  std::vector<Column> columns(n);
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(c->stmt, i);
    columns[i].name = name ? name : "";
    const char* table = sqlite3_column_table_name(c->stmt, i);
    const char* origin = sqlite3_column_origin_name(c->stmt, i);
    if (!table || !origin) continue;
    auto it = c->defs.find(table);
    if (it == c->defs.end()) {
      TableDef def;
      try {
        def = readTableDef(directory, table);
      } catch (const Error&) {
        // A table without our metadata shows plain values.
      }
      it = c->defs.emplace(table, std::move(def)).first;
    }
    for (const FieldDef& f : it->second.fields) {
      if (strcasecmp(f.name.c_str(), origin) == 0) {
        columns[i].fromField = true;
        columns[i].field = f;
        break;
      }
    }
  }
  m_connection = std::move(c);
  m_columns = std::move(columns);
  m_done = false;
  try {
    fetchMore();
  } catch (...) {
    close();
    throw;
  }
}

int UserQuery::fetchMore() {
  if (!m_connection || atEnd()) return 0;
  sqlite3_stmt* s = m_connection->stmt;
  const int n = columnCount();
  int fetched = 0;
  while (fetched < kChunk && !capped()) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) {
      m_done = true;
      break;
    }
    if (rc != SQLITE_ROW) {
      m_done = true;
      throw Error(m_connection->failure());
    }
    std::vector<Value> row(n);
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: row[i] = static_cast<std::int64_t>(sqlite3_column_int64(s, i)); break;
        case SQLITE_FLOAT: row[i] = sqlite3_column_double(s, i); break;
        case SQLITE_NULL: break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
          row[i] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
        }
      }
    }
    const std::size_t bytes = heldBytesOf(row);
    if (m_heldBytes + bytes > m_limits.heldBytes) {
      // The row stays unfetched; what is held is shown, with a note.
      m_bytesCapped = true;
      break;
    }
    m_heldBytes += bytes;
    m_rows.push_back(std::move(row));
    ++fetched;
  }
  return fetched;
}

std::string UserQuery::displayText(int row, int column) const {
  const Value& v = value(row, column);
  const Column& c = m_columns.at(column);
  if (c.fromField) {
    try {
      return valueDisplayText(c.field, v);
    } catch (const Error&) {
      // A value the field would not hold (an expression named like it) shows plainly.
    }
  }
  // Plain form by stored type; a null matches none of these and gives an empty text.
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return formatPlainNumber(*d, intl::settings().decimalSeparator);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}
}  // namespace bex::db
