#pragma once
// A table written by another program as a Paradox file (.DB), read-only, for
// the foreign-table import. The format is read by a bounded reader of our own:
// every length, block number and count the header gives is checked against
// the file before it is used, so a crafted file is refused and never makes the
// reader loop, read past the file or take memory by a count it claims. Rows
// are read from the file as they are looked at. Texts come in the table's code
// page and leave as UTF-8 without trailing blanks; memo, graphic and other
// blob fields read empty. Encrypted tables are refused (they are never decrypted).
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
  // "Die Paradox-Tabelle '<path>' ist verschlüsselt."
  std::unique_ptr<Records> openRecords(FileDescriptor file, const std::string& shown) override;
};
}  // namespace bex::db
