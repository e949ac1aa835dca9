#pragma once
// A table written by another program as a dBASE file (.DBF), read-only: the
// foreign-table import reads its rows by field position. Rows are read from
// the file as they are looked at; deleted rows are skipped. Texts come in the
// file's code page (its language driver byte; DOS code page 437 when it names
// none) and leave as UTF-8 without trailing blanks. Memo and picture fields
// read as empty texts. A number that does not fit its field's type (a whole
// number field holding "1e99" or "1,5") is refused, naming row and field,
// instead of being read as another number.
#include <string>

#include "platform/db/foreign_table.h"

namespace bex::db {
class DbaseTable : public ForeignTable {
 public:
  DbaseTable();
  DbaseTable(const std::string& directory, const std::string& fileName);
  ~DbaseTable() override;

 protected:
  // bex::Error "Die Datei '<path>' ist keine dBASE-Tabelle." for a header that
  // does not describe the file.
  std::unique_ptr<Records> openRecords(FileDescriptor file, const std::string& shown) override;
};
}  // namespace bex::db
