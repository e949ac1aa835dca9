#pragma once
// The order a table cursor reads its rows in, and the column lookups it is
// built from: the chosen fields, then the primary key, ties ended by the rowid,
// as the SQL the cursor's statements sort and seek by.
#include <string>
#include <vector>

#include "platform/db/database.h"

namespace bex::db {
// Index of the field called name (case-insensitive); -1 when there is none.
int findColumn(const TableDef& def, const std::string& name);
// The table's fields, quoted and separated by commas.
std::string columnList(const TableDef& def);

// Types the table stores as INTEGER: a single primary key of these is SQLite's rowid.
bool storedAsInteger(FieldType t);

// A value below every stored value of the type, standing in for NULL in "part > ?":
// NULL sorts first, so "after NULL" means "any value".
Value belowAll(FieldType t);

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
Order computeOrder(const TableDef& def, const std::string& indexFieldNames);
}  // namespace bex::db
