#pragma once
// The template tables of the program directory (MANDANT, BU_JAHR, the charts
// BEX_SK03/BEX_SK04 with their rates MWSTSK03/MWSTSK04, the report hierarchy
// BILANZ/KO_ART/KO_UART, ADRESSEN, BUCH_TXT, BUCHUNG), built from readable text:
// <dataDir>/templates/schema.csv holds every table's fields in physical order and
// its indexes, <dataDir>/templates/<TABLE>.csv its rows (";"-separated, the first
// line naming the fields in that order, an empty value an empty field).
//
// The trap: the program directory is the user's. A template that exists there is
// never replaced or refilled, even when the shipped text has changed since.
#include <string>
#include <vector>

#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::masterdata {

// One template as the text describes it: structure and rows, each row one value
// per field in field order (empty fields as std::monostate).
struct TemplateTable {
  db::TableDef def;
  std::vector<std::vector<db::Value>> rows;
};

// Reads and checks the whole template text of dataDir: every table of the schema,
// in schema order, with its rows. Throws bex::Error naming the file and line for
// a missing or unreadable file, an unknown type, a header that does not list the
// fields in their order, a value that does not fit its field (not a number, text
// longer than the field, an empty required field) or a row of the wrong length.
std::vector<TemplateTable> readTemplates(const std::string& dataDir);

// Creates, in the database of programDir, every template table that does not
// exist there yet and fills it with its rows; tables that exist are left exactly
// as they are. Called at every program start, after the program
// directory itself exists; with every table present it reads only the schema.
// All missing tables are created and filled in one transaction, so a failure
// leaves none of them behind, never a half-filled one. Throws bex::Error for bad
// template text (as readTemplates, before anything is written) and with the
// engine's message when the database cannot be written.
void installTemplates(const std::string& programDir, const std::string& dataDir);

}  // namespace bex::masterdata
