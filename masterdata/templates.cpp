/*
 * Turns the template text into table definitions and rows and writes the tables that the program
 * database lacks. readSchema builds the structures line by line, readRows checks each table's rows
 * against its structure, and parseValue turns one cell into a typed value; an Origin travels along
 * so that fail can name file and line. installTemplates looks for missing tables, reads all their
 * rows and only then opens the one transaction in which fill writes them. Cells are matched to
 * fields purely by position, from the text to the stored row.
 */
#include "masterdata/templates.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace bex::masterdata {
namespace {

// Where one line of template text came from, for messages.
struct Origin {
  std::string file;
  int line = 0;
};

[[noreturn]] void fail(const Origin& where, const std::string& what) {
  throw Error("Die Vorlage " + where.file + " ist fehlerhaft (Zeile " + std::to_string(where.line) +
              "): " + what);
}

std::string templateDir(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "templates").string();
}

// Keeps empty parts: "a;;b" gives three parts, "a;" gives two and an empty text gives one empty
// part. readRows counts on this, because an empty cell still has to hold its field's place. There
// is no quoting, so a text cell cannot contain the separator.
std::vector<std::string> splitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The lines of a text file without line ends; nothing when the file is missing.
std::optional<std::vector<std::string>> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The file is read in binary mode, so a carriage return before the line feed is still there
    // and would end up in the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Editors on other systems like to start a UTF-8 file with a byte order mark.
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    lines.push_back(line);
  }
  if (in.bad()) throw Error("Die Vorlage " + path + " kann nicht gelesen werden.");
  return lines;
}

db::FieldType typeNamed(const std::string& name, const Origin& where) {
  static const std::map<std::string, db::FieldType> kTypes = {
      {"Integer", db::FieldType::Integer}, {"Float", db::FieldType::Float},
      {"Text", db::FieldType::Text},       {"Date", db::FieldType::Date},
      {"Money", db::FieldType::Money},     {"AutoIncrement", db::FieldType::AutoIncrement},
      {"Logical", db::FieldType::Logical}};
  const auto it = kTypes.find(name);
  if (it == kTypes.end()) fail(where, "unbekannter Feldtyp '" + name + "'");
  return it->second;
}

std::int64_t wholeNumber(const std::string& text, std::int64_t low, std::int64_t high, const Origin& where,
                         const std::string& what) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes neither blanks nor a plus sign and stops at the first foreign character, so
  // stop != end refuses "12a"; a number beyond 64 bits comes back as an error.
  if (error != std::errc() || stop != end || value < low || value > high) fail(where, what);
  return value;
}

db::Value parseValue(const std::string& text, const db::FieldDef& field, const Origin& where) {
  // Empty cells are settled before the types are looked at, so neither number parser below sees an
  // empty text.
  if (text.empty()) {
    if (field.required) fail(where, "Feld '" + field.name + "' muß einen Wert haben");
    return std::monostate{};
  }
  const std::string refusal = "'" + text + "' passt nicht in das Feld '" + field.name + "'";
  switch (field.type) {
    case db::FieldType::Integer:
    case db::FieldType::AutoIncrement:
    case db::FieldType::Date:
      return wholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max(), where, refusal);
    case db::FieldType::Logical:
      return wholeNumber(text, 0, 1, where, refusal);
    case db::FieldType::Float:
    case db::FieldType::Money: {
      double value = 0;
      const char* end = text.data() + text.size();
      const auto [stop, error] = std::from_chars(text.data(), end, value);
      // from_chars reads a decimal point whatever the locale, so "19,5" stops at the comma and is
      // refused. It also accepts "inf" and "nan", which isfinite keeps out.
      if (error != std::errc() || stop != end || !std::isfinite(value)) fail(where, refusal);
      return value;
    }
    case db::FieldType::Text:
      // Field widths count characters, and the text is UTF-8.
      if (characterCount(text) > static_cast<std::size_t>(field.size)) {
        fail(where, "'" + text + "' ist länger als " + std::to_string(field.size) + " Zeichen (Feld '" +
                        field.name + "')");
      }
      return text;
  }
  fail(where, refusal);
}

std::vector<db::TableDef> readSchema(const std::string& dataDir) {
  Origin where{(std::filesystem::path(templateDir(dataDir)) / "schema.csv").string(), 0};
  const auto lines = readLines(where.file);
  if (!lines) throw Error("Die Vorlage " + where.file + " fehlt.");

  std::vector<db::TableDef> tables;
  auto tableNamed = [&](const std::string& name) -> db::TableDef* {
    for (auto& t : tables) {
      if (equalsIgnoreCaseAscii(t.name, name)) return &t;
    }
    return nullptr;
  };
  for (const std::string& line : *lines) {
    ++where.line;
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> cells = splitAt(line, ';');
    if (cells.size() < 3 || cells[0].empty()) fail(where, "unvollständige Zeile");
    // Pads the optional cells with empty text so that cells[3] to cells[6] can be read below.
    // BUCHUNG;field;Offen;Text;20 has five cells and so gives a field that is not required and has
    // no display format.
    cells.resize(7);
    const std::string& entry = cells[1];
    db::TableDef* table = tableNamed(cells[0]);
    if (entry == "like") {
      const db::TableDef* source = tableNamed(cells[2]);
      if (table || !source) fail(where, "'like' braucht eine neue Tabelle und eine schon beschriebene");
      // The copy is made before push_back, which may move the vector's elements and leave source
      // dangling. It holds what the source table has been given up to this line; later lines for
      // the source do not reach it.
      db::TableDef copy = *source;
      copy.name = cells[0];
      tables.push_back(std::move(copy));
      continue;
    }
    // The first line that names a table creates it. The pointer is good for this line only, since
    // adding a later table can move the vector's elements.
    if (!table) table = &tables.emplace_back(db::TableDef{cells[0], {}, {}});
    if (entry == "field") {
      db::FieldDef field;
      field.name = cells[2];
      field.type = typeNamed(cells[3], where);
      if (field.type == db::FieldType::Text) {
        field.size = static_cast<int>(wholeNumber(cells[4], 1, 255, where, "Textgröße 1 bis 255 erwartet"));
      } else if (!cells[4].empty()) {
        fail(where, "nur Textfelder haben eine Größe");
      }
      if (cells[5] != "required" && !cells[5].empty()) fail(where, "'required' oder nichts erwartet");
      field.required = cells[5] == "required";
      field.displayFormat = cells[6];
      table->fields.push_back(std::move(field));
    } else if (entry == "primary" || entry == "index") {
      db::IndexDef index;
      index.name = cells[2];
      index.fields = splitAt(cells[3], ',');
      index.primary = entry == "primary";
      if (!index.primary && cells[4] != "unique" && !cells[4].empty()) {
        fail(where, "'unique' oder nichts erwartet");
      }
      index.unique = !index.primary && cells[4] == "unique";  // a primary index is unique anyway
      table->indexes.push_back(std::move(index));
    } else {
      fail(where, "unbekannter Eintrag '" + entry + "'");
    }
  }
  return tables;
}

std::vector<std::vector<db::Value>> readRows(const std::string& dataDir, const db::TableDef& def) {
  Origin where{(std::filesystem::path(templateDir(dataDir)) / (def.name + ".csv")).string(), 0};
  const auto lines = readLines(where.file);
  std::vector<std::vector<db::Value>> rows;
  if (!lines) return rows;  // a template without rows

  std::string header;
  for (const auto& field : def.fields) header += (header.empty() ? "" : ";") + field.name;
  for (const std::string& line : *lines) {
    ++where.line;
    if (where.line == 1) {
      if (line != header) fail(where, "die erste Zeile muss die Felder nennen: " + header);
      continue;
    }
    if (line.empty()) continue;
    const std::vector<std::string> cells = splitAt(line, ';');
    if (cells.size() != def.fields.size()) {
      fail(where, std::to_string(def.fields.size()) + " Werte erwartet, " + std::to_string(cells.size()) +
                      " gefunden");
    }
    std::vector<db::Value> row;
    row.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) row.push_back(parseValue(cells[i], def.fields[i], where));
    rows.push_back(std::move(row));
  }
  // An empty file never enters the loop, so its lack of a header is caught here; a missing file
  // has already returned as no rows.
  if (where.line == 0) fail(where, "die erste Zeile muss die Felder nennen: " + header);
  return rows;
}

void fill(const std::string& programDir, const TemplateTable& t) {
  db::Table table(programDir, t.def.name);
  table.open();
  for (const auto& row : t.rows) {
    table.append();
    // Values go in by field number, which works because createTable got the same def that readRows
    // counted the cells against.
    for (std::size_t i = 0; i < row.size(); ++i) table.field(static_cast<int>(i)).setValue(row[i]);
    table.post();
  }
  table.close();
}

}  // namespace

std::vector<TemplateTable> readTemplates(const std::string& dataDir) {
  std::vector<TemplateTable> templates;
  for (auto& def : readSchema(dataDir)) {
    auto rows = readRows(dataDir, def);
    templates.push_back({std::move(def), std::move(rows)});
  }
  return templates;
}

void installTemplates(const std::string& programDir, const std::string& dataDir) {
  std::vector<TemplateTable> missing;
  for (auto& def : readSchema(dataDir)) {
    // The name is looked up before def is moved away. Rows stay empty for now, so a start with
    // nothing missing opens no row file.
    if (!db::tableExists(programDir, def.name)) missing.push_back({std::move(def), {}});
  }
  if (missing.empty()) return;
  // Every row is read and checked before the first write.
  for (auto& t : missing) t.rows = readRows(dataDir, t.def);

  db::createDatabase(programDir);
  // If a table fails, the exception leaves before commit and the transaction ends without it,
  // which takes back the tables already filled. The catch below only adds the table's name to the
  // message.
  db::Transaction transaction(programDir);
  for (const auto& t : missing) {
    try {
      db::createTable(programDir, t.def);
      fill(programDir, t);
    } catch (const Error& e) {
      throw Error("Die Vorlagetabelle " + t.def.name + " kann nicht angelegt werden: " + e.what());
    }
  }
  transaction.commit();
}

}  // namespace bex::masterdata
