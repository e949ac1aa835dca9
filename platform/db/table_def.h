#pragma once
// The structure of a table: its fields in their physical order and its indexes.
// The database keeps this description beside the rows, so a table created like
// another one gets exactly the same fields, sizes, flags, formats and indexes.
#include <string>
#include <vector>

namespace bex::db {
enum class FieldType {
  Integer,        // 32-bit
  Float,          // 8-byte floating point
  Text,           // at most `size` characters (1..255); longer input is cut
  Date,           // day number, see day_number.h
  Money,          // a float shown with two decimals unless a display format says otherwise
  AutoIncrement,  // 32-bit; numbered by the table when a new row is posted, numbers never reused
  Logical,        // true/false
};

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Integer;
  int size = 0;               // characters of a text field; 0 for the other types
  bool required = false;      // a post is refused while the field is empty
  std::string displayFormat;  // e.g. "0.00"; empty = the type's plain form
};

struct IndexDef {
  std::string name;                 // without the table prefix; the primary index may be unnamed
  std::vector<std::string> fields;  // in key order
  bool primary = false;             // at most one per table; unique
  bool unique = false;              // for secondary indexes
};

struct TableDef {
  std::string name;  // table name, ".DB" optional ("KONTEN.DB" = "konten" = "KONTEN")
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;
};
}  // namespace bex::db
