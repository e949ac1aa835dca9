#pragma once
// A table written by another program as a dBASE file (.DBF), read-only: the
// foreign-table import reads its rows by field position. The whole file is read
// at open; texts come in the file's code page (its language driver byte; DOS
// code page 437 when it names none) and leave as UTF-8 without trailing blanks.
// Deleted rows are skipped. Memo and picture fields read as empty texts.
#include <string>

#include "platform/db/row_set_dataset.h"

namespace bex::db {
class DbaseTable : public RowSetDataset {
 public:
  DbaseTable();
  // The file name is found in the directory case-insensitively ("kunden.dbf" finds "KUNDEN.DBF").
  DbaseTable(const std::string& directory, const std::string& fileName);
  ~DbaseTable() override;

  // May change only while closed.
  void setFileName(const std::string& name);
  const std::string& fileName() const { return m_fileName; }

  // bex::Error "Die Datei '<path>' gibt es nicht." or "Die Datei '<path>' ist keine dBASE-Tabelle."
  void open() override;

 protected:
  void storeValue(int column, Value v) override;
  std::string describe() const override;

 private:
  std::string m_fileName;
};
}  // namespace bex::db
