#include "platform/db/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/db/failure_text.h"
#include "platform/db/file_check.h"

namespace bex::db {
namespace {
const char* const kFileName = Database::kFile;

// Quotes doubled inside: an identifier in double quotes, a text literal in single ones.
std::string quotedWith(const std::string& text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

// Never destroyed: a table object that outlives main still closes its database through it.
std::map<std::string, std::weak_ptr<Database>>& registry() {
  static auto* r = new std::map<std::string, std::weak_ptr<Database>>;
  return *r;
}

// Reopening costs the log set-up, the structure and every prepared statement;
// a loop that closes its last query between rows would pay it per row. So the
// connections used lately stay open until the program waits for the user.
constexpr std::size_t kKeptConnections = 8;
// Holds strong references, unlike the two maps by path, so an entry here is enough to keep a
// connection open.
std::vector<std::shared_ptr<Database>>& keptConnections() {
  static std::vector<std::shared_ptr<Database>> kept;
  return kept;
}

// The most recently used connection comes first and appears once. A ninth pushes out the last,
// which closes unless someone else still holds it.
void keep(const std::shared_ptr<Database>& db) {
  auto& kept = keptConnections();
  if (!kept.empty() && kept.front() == db) return;
  kept.erase(std::remove(kept.begin(), kept.end(), db), kept.end());
  kept.insert(kept.begin(), db);
  if (kept.size() > kKeptConnections) kept.pop_back();
}

// Device and inode identify the file itself, so a file deleted and created anew under the same
// path is told apart from the old one.
bool fileIdentity(const std::string& file, std::uint64_t& device, std::uint64_t& inode) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  device = static_cast<std::uint64_t>(st.st_dev);
  inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

// These words are stored in the type column of _bex_fields and read back by typeFromName, so
// changing one makes existing descriptions unreadable.
const char* typeName(FieldType t) {
  switch (t) {
    case FieldType::Integer: return "integer";
    case FieldType::Float: return "float";
    case FieldType::Text: return "text";
    case FieldType::Date: return "date";
    case FieldType::Money: return "money";
    case FieldType::AutoIncrement: return "autoinc";
    case FieldType::Logical: return "logical";
  }
  return "integer";
}

FieldType typeFromName(const std::string& s) {
  for (FieldType t : {FieldType::Integer, FieldType::Float, FieldType::Text, FieldType::Date, FieldType::Money,
                      FieldType::AutoIncrement, FieldType::Logical})
    if (s == typeName(t)) return t;
  throw Error("Unbekannter Feldtyp in der Tabellenbeschreibung: " + s);
}

// The semicolon separates names in the fields column, so a field name must not contain one;
// splitFields would return it as two.
std::string joinFields(const std::vector<std::string>& f) {
  std::string out;
  for (const auto& n : f) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

std::vector<std::string> splitFields(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ';') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

LockWaitNotice& lockWaitNotice() {
  static LockWaitNotice notice;
  return notice;
}

// The files whose structure this run has checked (fileIdentity).
std::set<std::string>& checkedFiles() {
  static auto* files = new std::set<std::string>;
  return *files;
}

// Waits for the write lock another program instance holds: short sleeps, so a
// lock freed only for a moment between that instance's transactions is still
// caught, and a refusal only after kLockWaitSeconds.
int waitForLock(void* connection, int attempt) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point since, told;
  const auto now = Clock::now();
  if (attempt == 0) since = told = now;
  if (now - since > std::chrono::seconds(kLockWaitSeconds)) return 0;
  const LockWaitNotice& notice = lockWaitNotice();
  if (notice && now - since >= std::chrono::milliseconds(500) && now - told >= std::chrono::milliseconds(250)) {
    told = now;
    const char* file = sqlite3_db_filename(static_cast<sqlite3*>(connection), "main");
    try {
      notice(file ? file : "", static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - since).count()));
    } catch (...) {
      // A window that cannot be shown does not end the wait.
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 1000 ? 1 : 5));
  return 1;
}

sqlite3* connect(const std::string& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    const EngineError error = engineError(raw, rc, "");
    sqlite3_close_v2(raw);
    throw error;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_handler(raw, waitForLock, raw);
  try {
    registerGermanCollation(raw);
  } catch (...) {
    sqlite3_close_v2(raw);
    throw;
  }
  return raw;
}

// One thread uses the engine; the connection's own mutex would only cost time.
sqlite3* connect(const std::string& file) { return connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX); }
}  // namespace

// The result is the key for definitions, versions and counters, so the methods taking a
// canonicalName expect it in this form. "kunden.db  " loses its blanks first and then its suffix,
// giving "KUNDEN". A name of just ".db" ends up empty and is refused.
std::string canonicalTableName(const std::string& name) {
  std::string n = name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  if (n.size() >= 3 && n[n.size() - 3] == '.' && upperAscii(n[n.size() - 2]) == 'D' &&
      upperAscii(n[n.size() - 1]) == 'B')
    n.resize(n.size() - 3);
  if (n.empty()) throw Error("Kein Tabellenname angegeben.");
  for (char& c : n) {
    if (c == '/' || c == '\\' || c == '"' || c == '\0')
      throw Error("Ungültiger Tabellenname: '" + name + "'");
    c = upperAscii(c);
  }
  // Keeps callers away from the bookkeeping tables and from SQLite's own. It has to follow the
  // upper-casing, so that "_bex_fields" is caught in any case.
  if (n.rfind("_BEX_", 0) == 0 || n.rfind("SQLITE_", 0) == 0)
    throw Error("Ungültiger Tabellenname: '" + name + "'");
  return n;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) { return equalsIgnoreCaseAscii(a, b); }

std::string quoteIdentifier(const std::string& name) { return quotedWith(name, '"'); }

void setLockWaitNotice(LockWaitNotice notice) { lockWaitNotice() = std::move(notice); }

EngineError engineError(sqlite3* db, int rc, const std::string& context) {
  EngineFailure failure;
  failure.code = db ? sqlite3_extended_errcode(db) : rc;
  if (db) {
    failure.systemError = sqlite3_system_errno(db);
    const char* file = sqlite3_db_filename(db, "main");
    failure.file = file ? file : "";
    failure.message = sqlite3_errmsg(db);
  }
  const std::string text = failureText(failure);
  return EngineError(failure.code, context.empty() ? text : context + ": " + text);
}

void throwEngineError(sqlite3* db, int rc, const std::string& context) { throw engineError(db, rc, context); }

Database::Database(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {
  if (fileIdentity(m_path, m_device, m_inode)) m_checkedAt = std::chrono::steady_clock::now();
}

bool Database::stillNamesItsFile() {
  std::uint64_t device = 0, inode = 0;
  const bool same = !m_superseded && fileIdentity(m_path, device, inode) && device == m_device && inode == m_inode;
  m_checkedAt = same ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  return same;
}

bool Database::namesItsFileLately() {
  // A look-up per posting field would otherwise ask the file system each time.
  constexpr auto kCheckInterval = std::chrono::milliseconds(250);
  if (!m_superseded && m_checkedAt != std::chrono::steady_clock::time_point{} &&
      std::chrono::steady_clock::now() - m_checkedAt < kCheckInterval)
    return true;
  return stillNamesItsFile();
}

void Database::releaseKeptConnections() {
  keptConnections().clear();
  // The user may have moved folders meanwhile: the next open looks again.
  for (const auto& db : openDatabases()) db->m_checkedAt = {};
}

Database::~Database() {
  // Scans are parked while the handle is still valid. The loop runs over a copy because parking
  // takes the scan off the list.
  for (LiveScan* scan : std::vector<LiveScan*>(m_scans)) scan->park();
  // Finalises the cached statements first; sqlite3_close_v2 would otherwise put off the real close
  // until the last statement is gone.
  m_statements.clear();
  sqlite3_close_v2(m_db);
  auto& r = registry();
  auto it = r.find(m_path);
  // When the file was replaced, a newer connection may already own this path's entry. Only an
  // expired entry is removed, so the newer one stays findable.
  if (it != r.end() && it->second.expired()) r.erase(it);
}

// The directory names callers used, so that reopening skips resolving the path.
static std::map<std::string, std::weak_ptr<Database>>& byGivenName() {
  static auto* r = new std::map<std::string, std::weak_ptr<Database>>;
  return *r;
}

void Database::configure(Database& db) {
  // WAL: readers of other program instances go on while one writes; NORMAL: a
  // commit is atomic without waiting for the disk (commitDurably waits).
  // Recursive triggers: rows that REPLACE removes fire the triggers keeping the row counts.
  db.exec(
      "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 4194304;"
      " PRAGMA case_sensitive_like = ON; PRAGMA temp_store = MEMORY; PRAGMA recursive_triggers = ON");
  db.ensureMetaTables();
}

void Database::createWhole(const std::string& folder, const std::string& file) {
  // Built under a name of its own and linked into place when whole: a run killed
  // meanwhile leaves no empty or half-made file under the database's name.
  const std::string temp = folder + "/." + kFileName + "-neu-" + std::to_string(::getpid());
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((temp + suffix).c_str());
  {
    std::shared_ptr<Database> db(
        new Database(connect(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX), temp));
    configure(*db);
  }
  int linked = ::link(temp.c_str(), file.c_str());
  int err = errno;
  // A file system without hard links (a memory stick): renamed when nothing is there yet.
  if (linked != 0 && err != EEXIST) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      err = EEXIST;
    } else {
      linked = ::rename(temp.c_str(), file.c_str());
      err = errno;
    }
  }
  ::unlink(temp.c_str());
  // Another program instance may have made it meanwhile; that one is used.
  if (linked != 0 && err != EEXIST) {
    EngineFailure f;
    f.code = SQLITE_CANTOPEN;
    f.systemError = err;
    f.file = file;
    throw Error(failureText(f));
  }
}

namespace {
// A whole check of a year of a million postings reads 150 MB, seconds from a
// cold disk; the check stops at its time budget and counts as passed so far.
constexpr auto kCheckBudget = std::chrono::milliseconds(250);

// Interrupts the connection's statement once the budget is spent (the one call
// SQLite allows from another thread); joined before the statement's end is used.
class CheckBudget {
 public:
  explicit CheckBudget(sqlite3* db) : m_thread([this, db] {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_done.wait_for(lock, kCheckBudget, [this] { return m_finished; })) sqlite3_interrupt(db);
  }) {}
  ~CheckBudget() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_one();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};
}  // namespace

void Database::checkStructure() {
  bool whole = false;
  {
    CheckBudget budget(m_db);
    try {
      Statement check(*this, "PRAGMA quick_check");
      if (check.step()) {
        const Value v = check.column(0);
        const auto* text = std::get_if<std::string>(&v);
        whole = text && *text == "ok";
      }
    } catch (const EngineError& e) {
      whole = (e.code() & 0xff) == SQLITE_INTERRUPT;
    }
  }
  if (whole) return;
  EngineFailure f;
  f.code = SQLITE_CORRUPT;
  f.file = m_path;
  throw Error(failureText(f));
}

std::shared_ptr<Database> Database::open(const std::string& directory, bool create) {
  if (directory.empty()) throw Error("Kein Verzeichnis angegeben.");
  std::error_code ec;
  if (auto it = byGivenName().find(directory); it != byGivenName().end())
    if (auto db = it->second.lock())
      if (create ? db->stillNamesItsFile() : db->namesItsFileLately()) {
        keep(db);
        return db;
      }
  if (!std::filesystem::is_directory(directory, ec))
    throw Error("Das Verzeichnis '" + directory + "' gibt es nicht.");
  const std::filesystem::path dir = std::filesystem::canonical(directory, ec);
  if (ec) throw Error("Das Verzeichnis '" + directory + "' ist nicht erreichbar.");
  const std::string file = (dir / kFileName).string();
  auto& r = registry();
  if (auto it = r.find(file); it != r.end())
    if (auto db = it->second.lock()) {
      if (db->stillNamesItsFile()) {
        byGivenName()[directory] = db;
        keep(db);
        return db;
      }
      // Another file under the old name: every name that led to the old one must look again.
      db->m_superseded = true;
    }
  const bool fresh = !std::filesystem::exists(file, ec);
  if (fresh && !create) throw Error("Im Verzeichnis '" + directory + "' gibt es keine Datenbank.");
  const std::string folder = dir.string();
  checkLocalDisk(folder);
  checkWritable(folder, file);
  if (fresh) createWhole(folder, file);
  checkDatabaseFile(file);
  std::shared_ptr<Database> db(new Database(connect(file), file));
  // Once per file and run: the connection reopens after every pause of the user.
  const std::string identity = fileIdentity(file);
  if (identity.empty() || checkedFiles().count(identity) == 0) {
    db->checkStructure();
    checkedFiles().insert(identity);
  }
  configure(*db);
  r[file] = db;
  byGivenName()[directory] = db;
  keep(db);
  return db;
}

std::shared_ptr<Database> Database::openIfExists(const std::string& directory) {
  if (directory.empty()) return nullptr;
  if (auto it = byGivenName().find(directory); it != byGivenName().end())
    if (auto db = it->second.lock())
      if (db->namesItsFileLately()) {
        keep(db);
        return db;
      }
  // Missing is only what stat says is missing; a folder that cannot be looked
  // into is a failure for open to report.
  struct stat st {};
  for (const std::string& path : {directory, directory + "/" + kFileName})
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return nullptr;
  if (::stat(directory.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return nullptr;
  return open(directory, false);
}

// Returns strong references, so none of the listed connections can close while the caller goes
// through them.
std::vector<std::shared_ptr<Database>> Database::openDatabases() {
  std::vector<std::shared_ptr<Database>> out;
  for (const auto& [path, weak] : registry())
    if (auto db = weak.lock()) out.push_back(std::move(db));
  return out;
}

void Database::exec(const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) throwEngineError(m_db, rc, "");
}

void Database::sync() {
  sqlite3_file* wal = nullptr;
  if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK || !wal || !wal->pMethods)
    return;
  if (const int rc = wal->pMethods->xSync(wal, SQLITE_SYNC_FULL); rc != SQLITE_OK) {
    EngineFailure f;
    f.code = rc;
    f.systemError = sqlite3_system_errno(m_db);
    f.file = m_path;
    throw EngineError(rc, failureText(f));
  }
}

void Database::touchAll() {
  ++m_global;
  m_defCache.clear();
  m_rowsTable = false;
  m_rewritten.clear();
  m_counters.clear();
}

// For changes of rows alone: definitions and the pointers to them stay valid, while counters are
// read afresh because the rows may hold higher numbers.
void Database::touchRows() {
  ++m_global;
  m_counters.clear();
}

// The list does not own the scan, which has to be taken off again before it is destroyed.
void Database::addScan(LiveScan* scan) { m_scans.push_back(scan); }

void Database::removeScan(LiveScan* scan) {
  for (auto it = m_scans.begin(); it != m_scans.end(); ++it)
    if (*it == scan) {
      m_scans.erase(it);
      // Erasing invalidates the iterator, so the loop ends here. A scan that is not in the list is
      // ignored.
      return;
    }
}

// park() removes the scan from the list, so the loops work on copies.
void Database::parkScans(const std::string& canonicalName, const LiveScan* keep) {
  if (m_scans.empty()) return;
  for (LiveScan* scan : std::vector<LiveScan*>(m_scans))
    if (scan != keep && scan->scannedTable() == canonicalName) scan->park();
}

void Database::parkAllScans() {
  for (LiveScan* scan : std::vector<LiveScan*>(m_scans)) scan->park();
}

// Runs on each new connection and leaves existing tables alone. STRICT and NOT NULL guarantee the
// column types, which tableDef relies on when it takes values out with std::get.
void Database::ensureMetaTables() {
  exec(
      "CREATE TABLE IF NOT EXISTS \"_bex_fields\"(tbl TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL,"
      " type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL, format TEXT NOT NULL,"
      " PRIMARY KEY(tbl, pos)) STRICT;"
      "CREATE TABLE IF NOT EXISTS \"_bex_indexes\"(tbl TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL,"
      " fields TEXT NOT NULL, kind TEXT NOT NULL, PRIMARY KEY(tbl, pos)) STRICT;"
      "CREATE TABLE IF NOT EXISTS \"_bex_counters\"(tbl TEXT NOT NULL, field TEXT NOT NULL,"
      " last INTEGER NOT NULL, PRIMARY KEY(tbl, field)) STRICT;");
}

bool Database::inSchema(const std::string& canonicalName) {
  Statement s(*this, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
  s.bind(1, canonicalName);
  return s.step();
}

const TableDef* Database::tableDef(const std::string& canonicalName) {
  if (auto it = m_defCache.find(canonicalName); it != m_defCache.end()) return it->second.get();
  if (!inSchema(canonicalName)) return nullptr;
  TableDef def;
  def.name = canonicalName;
  {
    Statement s(*this, "SELECT name, type, size, required, format FROM \"_bex_fields\" WHERE tbl = ? ORDER BY pos");
    s.bind(1, canonicalName);
    while (s.step()) {
      FieldDef f;
      f.name = std::get<std::string>(s.column(0));
      f.type = typeFromName(std::get<std::string>(s.column(1)));
      f.size = static_cast<int>(std::get<std::int64_t>(s.column(2)));
      f.required = std::get<std::int64_t>(s.column(3)) != 0;
      f.displayFormat = std::get<std::string>(s.column(4));
      def.fields.push_back(std::move(f));
    }
  }
  if (def.fields.empty()) return nullptr;
  {
    Statement s(*this, "SELECT name, fields, kind FROM \"_bex_indexes\" WHERE tbl = ? ORDER BY pos");
    s.bind(1, canonicalName);
    while (s.step()) {
      IndexDef ix;
      ix.name = std::get<std::string>(s.column(0));
      ix.fields = splitFields(std::get<std::string>(s.column(1)));
      const auto kind = std::get<std::string>(s.column(2));
      ix.primary = kind == "primary";
      ix.unique = kind == "unique";
      def.indexes.push_back(std::move(ix));
    }
  }
  auto& slot = m_defCache[canonicalName];
  slot = std::make_unique<TableDef>(std::move(def));
  return slot.get();
}

// The counter is shared: whoever keeps it can compare n later and notice each touch of the table
// without asking the database again.
std::shared_ptr<TableVersion> Database::version(const std::string& canonicalName) {
  auto& v = m_versions[canonicalName];
  if (!v) v = std::make_shared<TableVersion>();
  return v;
}

void Database::touch(const std::string& canonicalName) { ++version(canonicalName)->n; }

Statement* Database::findCached(const std::string& sql) {
  auto it = m_statements.find(sql);
  return it == m_statements.end() ? nullptr : it->second.get();
}

// The same SQL text gives the same statement object, reset and without bindings. Asking again for
// a text whose rows are still being read would therefore restart that reading. If preparing
// throws, the slot stays empty and the next call tries again.
Statement& Database::cached(const std::string& sql) {
  auto& slot = m_statements[sql];
  if (!slot) slot = std::make_unique<Statement>(*this, sql);
  else slot->reset();
  return *slot;
}

void Database::beginWrite() {
  try {
    cached("BEGIN IMMEDIATE").step();
    return;
  } catch (const EngineError& e) {
    if ((e.code() & 0xff) != SQLITE_BUSY || m_scans.empty()) throw;
  }
  // A scan still running keeps its snapshot: on it the lock is neither waited
  // for nor, once another instance wrote, granted.
  parkAllScans();
  cached("BEGIN IMMEDIATE").step();
}

void Database::commitWrite() { cached("COMMIT").step(); }

void Database::rollbackWrite() { cached("ROLLBACK").step(); }

// The number only rises, so nested savepoints on one connection get different names.
std::string Database::nextSavepointName() { return "bex_sp_" + std::to_string(++m_savepoints); }

void Database::refreshCounters() {
  // data_version changes when another connection commits; it also opens the
  // snapshot that the caller's write then has to stay on.
  Statement& s = cached("PRAGMA data_version");
  const std::int64_t v = s.step() ? s.columnInt(0) : -1;
  // A statement that has returned a row stays active until it is reset and would hold its read
  // open.
  s.reset();
  if (v != m_countersDataVersion) {
    m_counters.clear();
    m_countersDataVersion = v;
  }
}

std::int64_t Database::dataVersion() {
  Statement& s = cached("PRAGMA data_version");
  const std::int64_t v = s.step() ? s.columnInt(0) : -1;
  s.reset();
  return v;
}

std::optional<int> Database::knownRowCount(const std::string& canonicalName, std::uint64_t stamp) {
  const auto it = m_rowCounts.find(canonicalName);
  if (it == m_rowCounts.end() || it->second.stamp != stamp || it->second.dataVersion != dataVersion())
    return std::nullopt;
  return it->second.count;
}

void Database::noteRowCount(const std::string& canonicalName, std::uint64_t stamp, int count) {
  m_rowCounts[canonicalName] = RowCount{stamp, dataVersion(), count};
}

namespace {
// The count row of each table lives in "_bex_rows", kept by one trigger per
// direction. Rows that REPLACE removes count only with recursive triggers on,
// which every connection of the engine sets.
struct CountTrigger {
  std::string name;
  std::string sql;
};

CountTrigger countTrigger(const std::string& canonicalName, bool inserted) {
  CountTrigger t;
  t.name = std::string(inserted ? "_bex_rows_ins_" : "_bex_rows_del_") + canonicalName;
  t.sql = "CREATE TRIGGER " + quoteIdentifier(t.name) + (inserted ? " AFTER INSERT ON " : " AFTER DELETE ON ") +
          quoteIdentifier(canonicalName) + " BEGIN UPDATE \"_bex_rows\" SET n = n " + (inserted ? "+" : "-") +
          " 1 WHERE tbl = " + quotedWith(canonicalName, '\'') + "; END";
  return t;
}

// The count row counts only while both triggers stand, as made, on that very
// table: a table dropped, made anew or renamed by any writer loses them.
constexpr const char* kStoredRowCount =
    "SELECT n FROM \"_bex_rows\" WHERE tbl = ?1 AND typeof(n) = 'integer' AND n >= 0"
    " AND (SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 AND ((name = ?2 AND sql = ?3) OR (name = ?4 AND sql = ?5))) = 2";
}  // namespace

bool Database::hasRowsTable() {
  if (!m_rowsTable) {
    Statement& s = cached("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = '_bex_rows'");
    m_rowsTable = s.step();
    s.reset();
  }
  return m_rowsTable;
}

std::optional<int> Database::storedRowCount(const std::string& canonicalName) {
  try {
    if (!hasRowsTable()) return std::nullopt;
    const CountTrigger in = countTrigger(canonicalName, true), out = countTrigger(canonicalName, false);
    Statement& s = cached(kStoredRowCount);
    s.bindAll({canonicalName, in.name, in.sql, out.name, out.sql});
    std::optional<int> n;
    if (s.step()) n = static_cast<int>(s.columnInt(0));
    s.reset();
    return n;
  } catch (const EngineError&) {
    // Counted as before; whatever failed here the count reports.
    m_rowsTable = false;
    return std::nullopt;
  }
}

void Database::keepRowCount(const std::string& canonicalName, std::optional<int> known) {
  // No constraint on n: an update the triggers make can then never fail, so a
  // single-row write (INSERT OR FAIL, DELETE) needs no statement journal for them.
  exec("CREATE TABLE IF NOT EXISTS \"_bex_rows\"(tbl TEXT PRIMARY KEY, n INTEGER)");
  m_rowsTable = true;
  for (const bool inserted : {true, false}) {
    const CountTrigger t = countTrigger(canonicalName, inserted);
    // One left behind by a table renamed away would take the name.
    exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(t.name));
    exec(t.sql);
  }
  const std::string n = known ? "?2" : "(SELECT count(*) FROM " + quoteIdentifier(canonicalName) + ")";
  Statement s(*this, "INSERT INTO \"_bex_rows\"(tbl, n) VALUES(?1, " + n +
                         ") ON CONFLICT(tbl) DO UPDATE SET n = excluded.n");
  s.bind(1, canonicalName);
  if (known) s.bind(2, std::int64_t{*known});
  s.step();
}

void Database::wantRowCountKept(const std::string& canonicalName, std::uint64_t stamp, std::int64_t countedAt,
                                int count) {
  m_wantedCounts[canonicalName] = WantedCount{stamp, countedAt, count};
}

void Database::keepWantedRowCounts() noexcept {
  if (m_wantedCounts.empty() || !autocommit()) return;
  // A statement still running would hold an older snapshot, or be cut off by the structure change.
  for (sqlite3_stmt* p = sqlite3_next_stmt(m_db, nullptr); p; p = sqlite3_next_stmt(m_db, p))
    if (sqlite3_stmt_busy(p)) return;
  const auto wanted = std::move(m_wantedCounts);
  m_wantedCounts.clear();
  sqlite3_busy_handler(m_db, nullptr, nullptr);
  for (const auto& [table, w] : wanted) {
    try {
      cached("BEGIN IMMEDIATE").step();
    } catch (...) {
      break;  // busy, or not to be written: counted again next time
    }
    try {
      // Nothing written since the count, here or elsewhere: it stands and is not taken again.
      const bool stands = version(table)->n + m_global == w.stamp && dataVersion() == w.countedAt;
      keepRowCount(table, stands ? std::optional<int>(w.count) : std::nullopt);
      commitWrite();
    } catch (...) {
      m_rowsTable = false;
      try {
        if (!autocommit()) rollbackWrite();
      } catch (...) {
      }
    }
  }
  sqlite3_busy_handler(m_db, waitForLock, m_db);
}

void Database::rowsInserted(const std::string& canonicalName, int added) {
  const auto v = version(canonicalName);
  const std::uint64_t before = v->n + m_global;
  ++v->n;
  m_counters.clear();
  if (const auto it = m_rowCounts.find(canonicalName); it != m_rowCounts.end())
    carryRowCount(canonicalName, before, v->n + m_global, it->second.count + added);
}

void Database::carryRowCount(const std::string& canonicalName, std::uint64_t from, std::uint64_t to, int count) {
  const auto it = m_rowCounts.find(canonicalName);
  if (it == m_rowCounts.end() || it->second.stamp != from) return;
  it->second.stamp = to;
  it->second.count = count;
}

// The first call for a field takes the larger of the stored counter and the highest value in the
// table: with 7 stored and 12 in a row the result is 13. The cached value then answers 14 without
// either query, until a foreign commit or a change of rows empties the cache.
std::int64_t Database::nextAutoIncrement(const std::string& canonicalName, const std::string& field) {
  refreshCounters();
  const auto key = std::make_pair(canonicalName, field);
  auto it = m_counters.find(key);
  if (it == m_counters.end()) {
    std::int64_t last = 0;
    {
      Statement& s = cached("SELECT last FROM \"_bex_counters\" WHERE tbl = ? AND field = ?");
      s.bind(1, canonicalName);
      s.bind(2, field);
      if (s.step()) last = s.columnInt(0);
      s.reset();
    }
    {
      // Rows written with their own numbers (free SQL) may lie above the counter.
      Statement& s = cached("SELECT MAX(" + quoteIdentifier(field) + ") FROM " + quoteIdentifier(canonicalName));
      if (s.step()) {
        const Value v = s.column(0);
        // MAX over an empty table is NULL, which is no integer, so the stored counter stands.
        if (const auto* i = std::get_if<std::int64_t>(&v); i && *i > last) last = *i;
      }
      s.reset();
    }
    it = m_counters.emplace(key, last).first;
  }
  const std::int64_t next = it->second + 1;
  noteAutoIncrement(canonicalName, field, next);
  return next;
}

// Raises the counter and never lowers it: with 12 stored, a value of 5 changes nothing.
void Database::noteAutoIncrement(const std::string& canonicalName, const std::string& field, std::int64_t value) {
  Statement& s = cached(
      "INSERT INTO \"_bex_counters\"(tbl, field, last) VALUES(?, ?, ?)"
      " ON CONFLICT(tbl, field) DO UPDATE SET last = MAX(last, excluded.last)");
  s.bind(1, canonicalName);
  s.bind(2, field);
  s.bind(3, value);
  s.step();
  s.reset();
  // Only an existing entry is updated. Creating one here would make nextAutoIncrement skip its
  // look at the highest value in the table.
  if (auto it = m_counters.find({canonicalName, field}); it != m_counters.end() && it->second < value)
    it->second = value;
}

void Database::storeTableDef(const TableDef& def) {
  removeTableDef(def.name);
  {
    Statement s(*this, "INSERT INTO \"_bex_fields\" VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
      const auto& f = def.fields[i];
      s.reset();
      s.bindAll({def.name, static_cast<std::int64_t>(i), f.name, std::string(typeName(f.type)),
                 static_cast<std::int64_t>(f.size), static_cast<std::int64_t>(f.required ? 1 : 0), f.displayFormat});
      s.step();
    }
  }
  {
    Statement s(*this, "INSERT INTO \"_bex_indexes\" VALUES(?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < def.indexes.size(); ++i) {
      const auto& ix = def.indexes[i];
      s.reset();
      s.bindAll({def.name, static_cast<std::int64_t>(i), ix.name, joinFields(ix.fields),
                 std::string(ix.primary ? "primary" : ix.unique ? "unique" : "index")});
      s.step();
    }
  }
  m_defCache.erase(def.name);
  m_rewritten.clear();
  m_counters.clear();
}

void Database::removeTableDef(const std::string& canonicalName) {
  for (const char* t : {"_bex_fields", "_bex_indexes", "_bex_counters", "_bex_rows"}) {
    if (t == std::string("_bex_rows") && !hasRowsTable()) continue;
    Statement s(*this, std::string("DELETE FROM \"") + t + "\" WHERE tbl = ?");
    s.bind(1, canonicalName);
    s.step();
  }
  m_defCache.erase(canonicalName);
  m_rewritten.clear();
  m_counters.clear();
}

Statement::Statement(Database& db, const std::string& sql) : m_db(db) {
  const int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
  // After a failed prepare there is no statement to finalise, so throwing from the constructor
  // loses nothing.
  if (rc != SQLITE_OK) throwEngineError(db.handle(), rc, "");
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

int bindValue(sqlite3_stmt* st, int index, const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return sqlite3_bind_null(st, index);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return sqlite3_bind_int64(st, index, *i);
  if (const auto* d = std::get_if<double>(&v)) return sqlite3_bind_double(st, index, *d);
  const auto& s = std::get<std::string>(v);
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the value may be gone before the
  // statement runs.
  return sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

Value columnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_NULL: return std::monostate{};
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      // The text is fetched before its byte count, which then refers to the UTF-8 form. Passing
      // the length keeps zero bytes inside the text.
      return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    }
  }
}

void Statement::bind(int index, const Value& v) {
  if (const int rc = bindValue(m_stmt, index, v); rc != SQLITE_OK) throwEngineError(m_db.handle(), rc, "");
}

void Statement::bindAll(const std::vector<Value>& values) {
  // SQLite counts parameters from 1, the vector from 0.
  for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
}

bool Statement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  EngineError error = engineError(m_db.handle(), rc, "");
  sqlite3_reset(m_stmt);
  throw error;
}

void Statement::reset() {
  sqlite3_reset(m_stmt);
  // A plain reset keeps the old values. Clearing them turns a forgotten parameter into NULL
  // instead of the value from the previous use.
  sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

Value Statement::column(int i) const { return columnValue(m_stmt, i); }

void columnInto(sqlite3_stmt* st, int i, Value& v) {
  // Through the value object: one checked API call per column, the rest are plain reads.
  sqlite3_value* value = sqlite3_column_value(st, i);
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: v = static_cast<std::int64_t>(sqlite3_value_int64(value)); return;
    case SQLITE_FLOAT: v = sqlite3_value_double(value); return;
    case SQLITE_NULL: v = std::monostate{}; return;
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
      const auto n = static_cast<std::size_t>(sqlite3_value_bytes(value));
      // When v still holds a string from the row before, assigning into it reuses its memory,
      // which saves an allocation for each text.
      if (auto* s = std::get_if<std::string>(&v)) s->assign(p ? p : "", n);
      else v = std::string(p ? p : "", n);
    }
  }
}
}  // namespace bex::db
