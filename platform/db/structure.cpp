/*
 * Creates, fills, copies and drops tables by SQL on the Database of a directory, with each change
 * inside one transaction. A definition passed to createTable goes through normalized before
 * createIn turns it into DDL; one read through sourceDef reaches createIn with at most a new name.
 * moveRows needs a destination that already stands, so batchMove in Copy mode runs createIn first
 * in the same transaction, and a row that fails takes the rebuilt table back as well.
 */
#include "platform/db/structure.h"

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/field_value.h"
#include "platform/db/transaction.h"

namespace bex::db {
namespace {
// The three names are among those SQLite accepts in a STRICT table. Dates, logicals and
// auto-increment numbers fall to the default and are stored as whole numbers.
const char* sqlType(FieldType t) {
  switch (t) {
    case FieldType::Float:
    case FieldType::Money: return "REAL";
    case FieldType::Text: return "TEXT";
    default: return "INTEGER";
  }
}

[[noreturn]] void missingTable(const std::string& directory, const std::string& name) {
  throw Error("Die Tabelle '" + name + "' gibt es im Verzeichnis '" + directory + "' nicht.");
}

// Checks the definition and gives it the canonical table name and the stored spelling of field names.
TableDef normalized(const TableDef& in) {
  TableDef def = in;
  // From here def.name is canonical, while the messages below quote in.name, the spelling the
  // caller gave.
  def.name = canonicalTableName(in.name);
  if (def.fields.empty()) throw Error("Die Tabelle '" + in.name + "' hat keine Felder.");
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    auto& f = def.fields[i];
    if (f.name.empty()) throw Error("Ein Feld der Tabelle '" + in.name + "' hat keinen Namen.");
    // Compares with the earlier fields only, so the message names the later one of a pair: "plz"
    // followed by "PLZ" is reported as 'PLZ'. Case is ignored because SQLite ignores it in column
    // names too.
    for (std::size_t k = 0; k < i; ++k)
      if (equalsIgnoreCase(def.fields[k].name, f.name))
        throw Error("Das Feld '" + f.name + "' kommt in der Tabelle '" + in.name + "' doppelt vor.");
    if (f.type == FieldType::Text) {
      if (f.size < 1 || f.size > 255)
        throw Error("Das Textfeld '" + f.name + "' braucht eine Länge von 1 bis 255 Zeichen.");
    } else {
      // A size given for any other type is dropped instead of refused.
      f.size = 0;
    }
  }
  int primaries = 0;
  for (auto& ix : def.indexes) {
    if (ix.primary) {
      ++primaries;
      // A primary key is unique by itself, so the flag is cleared and the stored definition has
      // one form for it. Unlike the other indexes it may also go without a name.
      ix.unique = false;
    } else if (ix.name.empty()) {
      throw Error("Ein Index der Tabelle '" + in.name + "' hat keinen Namen.");
    }
    if (ix.fields.empty()) throw Error("Der Index '" + ix.name + "' der Tabelle '" + in.name + "' hat keine Felder.");
    for (auto& n : ix.fields) {
      // The index entry takes over the field's own spelling, on which indexColumn relies when it
      // compares names with ==.
      const FieldDef* found = nullptr;
      for (const auto& f : def.fields)
        if (equalsIgnoreCase(f.name, n)) found = &f;
      if (!found) throw Error("Feld '" + n + "' nicht gefunden.");
      n = found->name;
    }
  }
  if (primaries > 1) throw Error("Die Tabelle '" + in.name + "' hat mehr als einen Primärindex.");
  return def;
}

// An index column; texts in German order, so that cursors ordered by a text field read the index.
std::string indexColumn(const TableDef& def, const std::string& name) {
  for (const auto& f : def.fields)
    if (f.name == name && f.type == FieldType::Text) return quoteIdentifier(name) + " COLLATE GERMAN";
  return quoteIdentifier(name);
}

// Replaces the table inside the caller's savepoint.
void createIn(Database& db, const TableDef& def) {
  const std::string t = quoteIdentifier(def.name);
  // SQLite refuses to drop a table while a statement of the same connection is still reading, so
  // open scans must give way first.
  db.parkAllScans();
  db.exec("DROP TABLE IF EXISTS " + t);
  std::string ddl = "CREATE TABLE " + t + " (";
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    if (i) ddl += ", ";
    ddl += quoteIdentifier(def.fields[i].name) + " " + sqlType(def.fields[i].type);
  }
  for (const auto& ix : def.indexes)
    if (ix.primary) {
      ddl += ", PRIMARY KEY (";
      for (std::size_t k = 0; k < ix.fields.size(); ++k) ddl += (k ? ", " : "") + quoteIdentifier(ix.fields[k]);
      ddl += ")";
    }
  ddl += ") STRICT";
  db.exec(ddl);
  for (const auto& ix : def.indexes) {
    if (ix.primary) continue;
    // Index names share one namespace in an SQLite database, hence the table name in front:
    // NamePlz of KUNDEN becomes KUNDEN_NamePlz.
    std::string sql = std::string(ix.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      quoteIdentifier(def.name + "_" + ix.name) + " ON " + t + " (";
    for (std::size_t k = 0; k < ix.fields.size(); ++k) sql += (k ? ", " : "") + indexColumn(def, ix.fields[k]);
    db.exec(sql + ")");
  }
  // Stored in the same transaction as the DDL, so table and description appear together. A table
  // in the schema without its description is what tableExists reports as damaged.
  db.storeTableDef(def);
  // The new table is empty, so the count starts at 0 even where the replaced table had rows.
  db.keepRowCount(def.name, 0);
  db.touch(def.name);
}

// Runs work in a transaction of db; undone as a whole when it throws.
template <typename F>
auto inTransaction(const std::shared_ptr<Database>& db, F work) {
  // When work throws, commit is skipped and the destructor rolls back. The result is held until
  // after the commit, so work must return a value; callers with nothing to report return 0.
  Transaction transaction(db);
  auto result = work();
  transaction.commit();
  return result;
}

// Returns a copy, so the caller does not depend on the pointer from tableDef when createIn later
// stores a definition in the same database.
TableDef sourceDef(Database& db, const std::string& directory, const std::string& name) {
  const TableDef* def = db.tableDef(canonicalTableName(name));
  if (!def) missingTable(directory, name);
  return *def;
}

// Gives field positions in the order of the key, not of the table: fields A, B with the key (B, A)
// give 1, 0.
std::vector<std::size_t> primaryColumns(const TableDef& def) {
  std::vector<std::size_t> out;
  for (const auto& ix : def.indexes)
    if (ix.primary)
      for (const auto& n : ix.fields)
        for (std::size_t i = 0; i < def.fields.size(); ++i)
          if (equalsIgnoreCase(def.fields[i].name, n)) out.push_back(i);
  return out;
}

// Moves the rows of src into the existing table dst, matched on dst's primary key.
int moveRows(Database& srcDb, const TableDef& src, Database& dstDb, const TableDef& dst) {
  // Only the leading columns that both tables have take part. With 3 source and 5 destination
  // fields n is 3, and the last two destination columns are named in neither statement.
  const std::size_t n = std::min(src.fields.size(), dst.fields.size());
  std::string cols, marks, set;
  for (std::size_t i = 0; i < n; ++i) {
    cols += (i ? ", " : "") + quoteIdentifier(src.fields[i].name);
    marks += i ? ", ?" : "?";
  }
  std::string dcols;
  for (std::size_t i = 0; i < n; ++i) dcols += (i ? ", " : "") + quoteIdentifier(dst.fields[i].name);
  const auto keys = primaryColumns(dst);
  // An update needs every key column among the moved ones. Without a primary key, or with a key
  // column at position n or beyond, no update is prepared and each row is inserted.
  bool keyMapped = !keys.empty();
  for (auto k : keys) keyMapped = keyMapped && k < n;
  Statement read(srcDb, "SELECT " + cols + " FROM " + quoteIdentifier(src.name) + " ORDER BY rowid");
  // One row a statement: see the cursor's insert.
  Statement insert(dstDb,
                   "INSERT OR FAIL INTO " + quoteIdentifier(dst.name) + " (" + dcols + ") VALUES (" + marks + ")");
  std::unique_ptr<Statement> update;
  if (keyMapped) {
    // IS, unlike =, also matches null with null. The key values are bound behind the SET values:
    // with n = 7 and one key column they are parameters 1 to 7 and 8.
    std::string where;
    for (std::size_t i = 0; i < n; ++i) set += (i ? ", " : "") + quoteIdentifier(dst.fields[i].name) + " = ?";
    for (std::size_t k = 0; k < keys.size(); ++k)
      where += (k ? " AND " : "") + quoteIdentifier(dst.fields[keys[k]].name) + " IS ?";
    update = std::make_unique<Statement>(dstDb, "UPDATE " + quoteIdentifier(dst.name) + " SET " + set + " WHERE " + where);
  }
  dstDb.parkScans(dst.name);
  int moved = 0;
  while (read.step()) {
    std::vector<Value> row(n);
    // Conversion comes before the numbering below, whose std::get needs an integer. A value that
    // cannot be converted throws and ends the whole move.
    for (std::size_t i = 0; i < n; ++i) row[i] = convertForField(dst.fields[i], read.column(static_cast<int>(i)));
    for (std::size_t i = 0; i < n; ++i)
      if (dst.fields[i].type == FieldType::AutoIncrement) {
        // An empty number is drawn from the destination's counter; a number brought along is kept
        // and noted, so that later ones start above it.
        if (isNull(row[i])) row[i] = dstDb.nextAutoIncrement(dst.name, dst.fields[i].name);
        else dstDb.noteAutoIncrement(dst.name, dst.fields[i].name, std::get<std::int64_t>(row[i]));
      }
    bool updated = false;
    if (update) {
      // SQLite takes new bindings only after a reset, once a statement has been stepped.
      update->reset();
      update->bindAll(row);
      for (std::size_t k = 0; k < keys.size(); ++k) update->bind(static_cast<int>(n + k + 1), row[keys[k]]);
      update->step();
      // Must be read right after the step, before another write on this connection changes it.
      // SQLite counts a matched row even if its values stay the same, so 0 means that the key is
      // not there yet.
      updated = sqlite3_changes(dstDb.handle()) > 0;
    }
    if (!updated) {
      insert.reset();
      insert.bindAll(row);
      insert.step();
    }
    ++moved;
  }
  dstDb.touch(dst.name);
  return moved;
}
}  // namespace

bool tableExists(const std::string& directory, const std::string& tableName) {
  std::string canon;
  try {
    canon = canonicalTableName(tableName);
  } catch (const Error&) {
    return false;  // no table can bear that name
  }
  // Only what is really missing reads as missing: a table that could not be
  // read would otherwise be made anew, empty, over the one that holds the rows.
  auto db = Database::openIfExists(directory);
  if (!db) return false;
  // A complete table returns here, so the check below is reached only when hasTable denies the
  // table.
  if (db->hasTable(canon)) return true;
  // Its rows are there, but not what they mean.
  if (db->inSchema(canon))
    throw Error("Die Tabelle " + canon + " der Datenbank " + db->path() +
                " ist beschädigt: ihre Beschreibung fehlt. Spielen Sie die letzte Datensicherung zurück.");
  return false;
}

TableDef readTableDef(const std::string& directory, const std::string& tableName) {
  auto db = Database::open(directory);
  return sourceDef(*db, directory, tableName);
}

void createTable(const std::string& directory, const TableDef& def) {
  // Checked before the database is opened for creation, so a bad definition leaves no new database
  // behind.
  const TableDef d = normalized(def);
  auto db = Database::open(directory, true);
  inTransaction(db, [&] {
    createIn(*db, d);
    return 0;
  });
}

void createTableLike(const std::string& sourceDirectory, const std::string& sourceTable,
                     const std::string& destDirectory, const std::string& destTable) {
  auto src = Database::open(sourceDirectory);
  TableDef def = sourceDef(*src, sourceDirectory, sourceTable);
  def.name = canonicalTableName(destTable);
  auto dst = Database::open(destDirectory, true);
  // createIn starts by dropping the destination, which here would be the source with its rows.
  // Both names are compared in canonical form, so "Kunden.DB" is caught as KUNDEN.
  if (src == dst && canonicalTableName(sourceTable) == def.name)
    throw Error("Die Tabelle '" + sourceTable + "' kann nicht wie sie selbst neu angelegt werden.");
  inTransaction(dst, [&] {
    createIn(*dst, def);
    return 0;
  });
}

int batchMove(const std::string& sourceDirectory, const std::string& sourceTable, const std::string& destDirectory,
              const std::string& destTable, BatchMoveMode mode) {
  auto src = Database::open(sourceDirectory);
  const TableDef sdef = sourceDef(*src, sourceDirectory, sourceTable);
  // Only Copy asks for the database to be created; AppendUpdate needs a table that already exists
  // there.
  auto dst = Database::open(destDirectory, mode == BatchMoveMode::Copy);
  const std::string dname = canonicalTableName(destTable);
  if (src == dst && sdef.name == dname)
    throw Error("Quelle und Ziel des Kopierens sind dieselbe Tabelle '" + sourceTable + "'.");
  return inTransaction(dst, [&] {
    TableDef ddef;
    if (mode == BatchMoveMode::Copy) {
      ddef = sdef;
      ddef.name = dname;
      createIn(*dst, ddef);
    } else {
      const TableDef* existing = dst->tableDef(dname);
      if (!existing) missingTable(destDirectory, destTable);
      ddef = *existing;
    }
    return moveRows(*src, sdef, *dst, ddef);
  });
}

void dropTable(const std::string& directory, const std::string& tableName) {
  auto db = Database::open(directory);
  const std::string canon = canonicalTableName(tableName);
  if (!db->hasTable(canon)) missingTable(directory, tableName);
  inTransaction(db, [&] {
    db->parkAllScans();
    db->exec("DROP TABLE " + quoteIdentifier(canon));
    // Table and description go in one transaction, so neither is left without the other.
    db->removeTableDef(canon);
    db->touch(canon);
    return 0;
  });
}
}  // namespace bex::db
