/*
 * Turns a list of index field names into the row order that cursors sort by. computeOrder splits
 * the list, resolves each name through findColumn, then appends the primary key and, where needed,
 * the rowid, so no two rows tie. Nothing here keeps state between calls.
 */
#include "platform/db/table_order.h"

#include <limits>

#include "platform/base/error.h"

namespace bex::db {
namespace {
std::vector<std::string> splitNames(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    std::size_t b = cur.find_first_not_of(' ');
    std::size_t e = cur.find_last_not_of(' ');
    // Blank pieces vanish: " PLZ;; Ort" gives "PLZ" and "Ort".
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
}  // namespace

int findColumn(const TableDef& def, const std::string& name) {
  for (std::size_t i = 0; i < def.fields.size(); ++i)
    if (equalsIgnoreCase(def.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

// Table::post binds its row buffer in this same field order, so the two must stay aligned.
std::string columnList(const TableDef& def) {
  std::string out;
  for (const auto& f : def.fields) {
    if (!out.empty()) out += ", ";
    out += quoteIdentifier(f.name);
  }
  return out;
}

bool storedAsInteger(FieldType t) { return t != FieldType::Float && t != FieldType::Money && t != FieldType::Text; }

// NULL still sorts before these bounds in SQLite.
Value belowAll(FieldType t) {
  if (t == FieldType::Text) return std::string();
  if (t == FieldType::Float || t == FieldType::Money) return -std::numeric_limits<double>::infinity();
  return std::numeric_limits<std::int64_t>::min();
}

Order computeOrder(const TableDef& def, const std::string& indexFieldNames) {
  Order o;
  auto add = [&](const std::string& n, bool chosen) {
    const int c = findColumn(def, n);
    if (c < 0) throw Error("Feld '" + n + "' nicht gefunden.");
    // The first mention wins: a text key field already chosen keeps its German collation.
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
  // A single integer key is the rowid itself; any other key, or none, needs it as the last
  // tie-breaker. Column -1 marks a part without a field, which findKey and post check for.
  if (!keyIsRowid) o.parts.push_back({-1, "rowid"});
  o.orderBy = " ORDER BY ";
  for (std::size_t i = 0; i < o.parts.size(); ++i) o.orderBy += (i ? ", " : "") + o.parts[i].sql;
  return o;
}
}  // namespace bex::db
