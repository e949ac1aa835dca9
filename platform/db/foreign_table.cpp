/*
 * Moves through the rows of a read-only file whose format a subclass decodes behind Records.
 * open() checks the file, lets the subclass read its structure and decodes the starting row. The
 * navigation methods work out the new place on a copy of the position and hand it to show(), which
 * decodes the row before it commits anything. Two decoded rows are held at most: the current one
 * and the one valueAt() last fetched.
 */
#include "platform/db/foreign_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/error.h"
#include "platform/base/regular_file.h"
#include "platform/db/database.h"

namespace bex::db {
// A negative number marks a descriptor that was moved from or released, so it isn't closed twice.
FileDescriptor::~FileDescriptor() {
  if (m_fd >= 0) ::close(m_fd);
}

// Loops because pread may deliver fewer bytes than asked for. After false the buffer may be partly
// filled; a size of 0 succeeds without reading.
bool readAt(int fd, long long offset, void* buffer, std::size_t size) {
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    // A signal interrupted the call before any byte arrived, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

ForeignTable::ForeignTable() = default;
ForeignTable::~ForeignTable() = default;

std::string ForeignTable::describe() const { return "Datei '" + m_fileName + "'"; }

void ForeignTable::setFileName(const std::string& name) {
  if (isOpen()) throw Error("Der Dateiname kann nur bei geschlossener Tabelle geändert werden.");
  m_fileName = name;
}

// The records, fields and first row are built in locals and moved into the members after the last
// read, so a refused file or a damaged first row leaves the members untouched.
void ForeignTable::open() {
  if (isOpen()) return;
  if (directory().empty()) throw Error("Kein Verzeichnis angegeben.");
  const std::string shown = directory() + "/" + m_fileName;
  const std::optional<std::string> found = findFileIgnoringCase(directory(), m_fileName);
  if (!found) throw Error("Die Datei '" + shown + "' gibt es nicht.");
  // Non-blocking, so that opening a pipe cannot hang before fstat refuses it.
  FileDescriptor file(::open(found->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) throw Error("Die Datei '" + shown + "' lässt sich nicht lesen.");
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
    throw Error("Die Datei '" + shown + "' ist keine gewöhnliche Datei.");
  // Ownership of the descriptor passes on here. Until then the local closes it whenever one of the
  // checks throws.
  std::unique_ptr<Records> records = openRecords(std::move(file), shown);
  std::vector<std::unique_ptr<Field>> fields;
  const std::vector<FieldDef>& defs = records->fields();
  for (std::size_t i = 0; i < defs.size(); ++i)
    fields.push_back(std::make_unique<Field>(*this, static_cast<int>(i), defs[i], static_cast<int>(i)));
  RowPosition position(records->count());
  std::vector<Value> row(defs.size());
  if (position.index() >= 0) records->read(position.index(), row);
  m_records = std::move(records);
  m_position = position;
  m_row = std::move(row);
  m_paintedIndex = -1;
  finishOpen(std::move(fields));
}

void ForeignTable::close() {
  if (!isOpen()) return;
  m_records.reset();
  m_row.clear();
  m_painted.clear();
  m_position = RowPosition();
  m_paintedIndex = -1;
  finishClose();
}

// With an unchanged index nothing is decoded, but the flags are still set and the listeners told.
void ForeignTable::show(const RowPosition& moved, RowPosition::Ends ends) {
  if (moved.index() != m_position.index() && moved.index() >= 0) {
    // Decoded into a fresh vector, because read() may throw halfway and m_row must keep belonging
    // to m_position.
    std::vector<Value> row(m_row.size());
    m_records->read(moved.index(), row);
    m_row = std::move(row);
  }
  m_position = moved;
  setBofEof(ends.bof, ends.eof);
  notifyRowChanged();
}

void ForeignTable::first() {
  requireOpen();
  RowPosition p = m_position;
  const auto ends = p.first();
  show(p, ends);
}

void ForeignTable::last() {
  requireOpen();
  RowPosition p = m_position;
  const auto ends = p.last();
  show(p, ends);
}

void ForeignTable::next() { moveBy(1); }
void ForeignTable::prior() { moveBy(-1); }

int ForeignTable::moveBy(int n) {
  requireOpen();
  RowPosition p = m_position;
  int moved = 0;
  // The present flags go in along with the position. The count of rows moved is returned only when
  // show() could decode the target.
  const auto ends = p.moveBy(n, {bof(), eof()}, moved);
  show(p, ends);
  return moved;
}

void ForeignTable::moveTo(int recNo) {
  requireOpen();
  RowPosition p = m_position;
  const auto ends = p.moveTo(recNo);
  show(p, ends);
}

int ForeignTable::recordCount() {
  requireOpen();
  return m_position.count();
}

int ForeignTable::recNo() {
  requireOpen();
  return m_position.recNo();
}

Value ForeignTable::valueAt(int recNo, int fieldIndex) {
  requireOpen();
  field(fieldIndex);
  // Record numbers start at 1 and positions at 0, so record 5 is read at index 4. A number outside
  // the table gives an empty value.
  if (recNo < 1 || recNo > m_position.count()) return {};
  if (recNo == m_position.recNo()) return m_row[static_cast<std::size_t>(fieldIndex)];
  // A grid asks cell by cell, so the row is decoded once and kept for its other fields.
  if (recNo - 1 != m_paintedIndex) {
    m_painted.assign(m_row.size(), Value{});
    // Set to -1 before reading, so that a row whose decoding throws isn't taken for a complete one
    // at the next call.
    m_paintedIndex = -1;
    m_records->read(recNo - 1, m_painted);
    m_paintedIndex = recNo - 1;
  }
  return m_painted[static_cast<std::size_t>(fieldIndex)];
}

void ForeignTable::refresh() {
  requireOpen();
  // Must be taken before close(), which resets the position.
  const int at = recNo();
  close();
  open();
  if (at > 1) moveTo(at);
}

// The reference points into the current row and is good until the next move or close replaces that
// row.
const Value& ForeignTable::currentValue(int column) const {
  requireOpen();
  static const Value empty;
  if (m_position.index() < 0 || column < 0 || column >= static_cast<int>(m_row.size())) return empty;
  return m_row[static_cast<std::size_t>(column)];
}

void ForeignTable::storeValue(int, Value) { throw Error("Die Datei '" + m_fileName + "' kann nur gelesen werden."); }
}  // namespace bex::db
