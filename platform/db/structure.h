#pragma once
// Creating, copying and dropping tables. A table lives in the database of its
// directory; creating a table where no database exists yet creates the database
// (the directory itself must exist). Each operation is all or nothing.
#include <string>

#include "platform/db/table_def.h"

namespace bex::db {
// "Does table X exist in directory D": false for an empty or missing directory,
// a directory without database, a missing table or a name no table can bear.
// Throws bex::Error (German, naming the file) when the database is there but
// cannot be read: damaged, not readable, locked, on a network share.
bool tableExists(const std::string& directory, const std::string& tableName);

// The stored structure. bex::Error when the table does not exist.
TableDef readTableDef(const std::string& directory, const std::string& tableName);

// Creates the table def.name in directory, replacing an existing one (its rows go).
// bex::Error for a bad definition (duplicate or unknown field names, a text size
// outside 1..255, more than one primary index) and for a missing directory.
void createTable(const std::string& directory, const TableDef& def);

// Creates destTable in destDirectory with exactly the fields and indexes of the
// source table, empty, replacing an existing destination table.
void createTableLike(const std::string& sourceDirectory, const std::string& sourceTable,
                     const std::string& destDirectory, const std::string& destTable);

enum class BatchMoveMode {
  AppendUpdate,  // rows matched on the destination's primary key: new keys appended, existing ones updated
  Copy,          // the destination is rebuilt with the source's structure and rows
};
// Moves every row of the source into the destination, fields matched by position
// (converted to the destination's types). One transaction: on error nothing is moved.
// Returns the number of rows moved.
int batchMove(const std::string& sourceDirectory, const std::string& sourceTable,
              const std::string& destDirectory, const std::string& destTable, BatchMoveMode mode);

// Removes the table; bex::Error when it does not exist.
void dropTable(const std::string& directory, const std::string& tableName);
}  // namespace bex::db
