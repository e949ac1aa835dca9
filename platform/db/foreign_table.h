#pragma once
// A table another program wrote (dBASE, Paradox), read-only and row by row:
// only the row being looked at is decoded, so a file of any size opens in
// little memory. The file is found in the directory case-insensitively and
// read only when it is a regular file (a pipe or a device is refused before a
// byte is read). Navigation follows the class-library rules of every dataset.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/row_cursor.h"

namespace bex::db {
// A descriptor that closes itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

class ForeignTable : public Dataset {
 public:
  // The rows of an open file, by 0-based position; read() fills row with one
  // value per field and throws bex::Error naming the row for bad contents.
  class Records {
   public:
    virtual ~Records() = default;
    virtual const std::vector<FieldDef>& fields() const = 0;
    virtual int count() const = 0;
    virtual void read(int index, std::vector<Value>& row) = 0;
  };

  ~ForeignTable() override;

  // The file name, found in the directory case-insensitively; may change only while closed.
  void setFileName(const std::string& name);
  const std::string& fileName() const { return m_fileName; }

  // bex::Error "Die Datei '<path>' gibt es nicht.", "… ist keine gewöhnliche Datei."
  // or the format's own refusal.
  void open() override;
  void close() override;
  void first() override;
  void last() override;
  void next() override;
  void prior() override;
  int moveBy(int n) override;
  void moveTo(int recNo) override;
  int recordCount() override;
  int recNo() override;
  Value valueAt(int recNo, int fieldIndex) override;
  // Opens the file again and stands on the same position, clamped.
  void refresh() override;

 protected:
  ForeignTable();
  // Reads the structure of the open file, which the result keeps open; shown
  // is the path for messages.
  virtual std::unique_ptr<Records> openRecords(FileDescriptor file, const std::string& shown) = 0;

  const Value& currentValue(int column) const override;
  void storeValue(int column, Value v) override;
  std::string describe() const override;

 private:
  // Decodes the row the position moved to (a row that cannot be read leaves
  // the cursor where it was), then takes the flags and tells the listeners.
  void show(const RowPosition& moved, RowPosition::Ends ends);

  std::string m_fileName;
  std::unique_ptr<Records> m_records;
  RowPosition m_position;
  std::vector<Value> m_row;  // the decoded current row
  int m_paintedIndex = -1;  // the row valueAt decoded last, for grids painting row by row
  std::vector<Value> m_painted;
};

// Reads exactly size bytes at offset; false when the file ends before.
bool readAt(int fd, long long offset, void* buffer, std::size_t size);
}  // namespace bex::db
