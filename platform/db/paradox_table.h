#pragma once
// A table written by another program as a Paradox file (.DB), read-only, for
// the foreign-table import, read through Debian's pxlib. Rows are read from
// the file as they are looked at. Texts come in the table's code page and
// leave as UTF-8 without trailing blanks; memo, graphic and other blob fields
// read empty. An encrypted table, or a header that does not describe the file,
// is refused before the library reads anything, and the library's errors
// become the engine's German refusals: nothing is printed, nothing ends the program.
#include <string>

#include "platform/db/foreign_table.h"

namespace bex::db {
class ParadoxTable : public ForeignTable {
 public:
  ParadoxTable();
  ParadoxTable(const std::string& directory, const std::string& fileName);
  ~ParadoxTable() override;

 protected:
  // bex::Error "Die Datei '<path>' ist keine Paradox-Tabelle." or
  // "Die Paradox-Tabelle ist verschlüsselt."
  std::unique_ptr<Records> openRecords(FileDescriptor file, const std::string& shown) override;
};
}  // namespace bex::db
