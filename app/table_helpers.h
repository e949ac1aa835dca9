#pragma once
// Creating and copying tables addressed by a table path (directory + "/" + file
// name, e.g. "/vodi/man1/1997/KONTEN.DB"), and running selects. The structure
// helpers let every error through; the query helpers report failure by their
// result and say nothing, so the caller decides whether to go on.
#include <string>
#include <string_view>
#include <vector>

namespace bex::db {
class Dataset;
class Query;
}  // namespace bex::db

namespace bex::app {

struct TablePath {
  std::string directory;  // ExtractDir of the path; empty when it holds no "/"
  std::string tableName;  // everything after the last "/"
};

// Splits a table path. Throws bex::Error for a path of more than 200 characters.
TablePath splitTablePath(std::string_view path);

// Creates the destination table, empty, with exactly the fields and indexes of
// the source table, replacing an existing destination. Throws bex::Error with the
// engine's message (missing source, missing directory), for a too long path, and
// when both paths name the same table (its rows would be lost).
void CreateTableLike(std::string_view sourcePath, std::string_view destinationPath);

// CreateTableLike, then every row of the source into the destination by a batch
// move that appends and updates; when that fails, by a batch move that copies
// structure and rows. Throws as CreateTableLike, and when the second move fails.
void CopyTable(std::string_view sourcePath, std::string_view destinationPath);

// Closes the query, sets its statement to "SELECT * FROM " + table + " WHERE " +
// condition and opens it in the query's directory. True when that worked; false
// on any error (missing table, unknown column, syntax error), with the query
// closed and nothing reported. A table name of more than 200 characters fails.
bool SelectWhere(db::Query& query, std::string_view table, std::string_view condition);

// The same with a whole statement.
bool ExecSelect(db::Query& query, std::string_view statement);

// Replaces items with the dataset's field names in field order.
void FillFieldNames(std::vector<std::string>& items, const db::Dataset& dataset);

}  // namespace bex::app
