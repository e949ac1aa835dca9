/*
 * Hands each move to the row cursor m_rows and carries the flags it returns into the dataset
 * through showEnds, which sets bof and eof before it notifies of the change. Moves and reads
 * demand an open dataset, while close on a closed one does nothing.
 */
#include "platform/db/row_set_dataset.h"

namespace bex::db {
void RowSetDataset::showRows(RowCursor rows, std::vector<std::unique_ptr<Field>> fields) {
  m_rows = std::move(rows);
  finishOpen(std::move(fields));
}

void RowSetDataset::close() {
  if (!isOpen()) return;
  m_rows = RowCursor();
  finishClose();
}

void RowSetDataset::showEnds(RowCursor::Ends ends) {
  setBofEof(ends.bof, ends.eof);
  notifyRowChanged();
}

const Value& RowSetDataset::currentValue(int column) const {
  requireOpen();
  return m_rows.value(column);
}

int RowSetDataset::moveBy(int n) {
  requireOpen();
  int moved = 0;
  const auto ends = m_rows.moveBy(n, {bof(), eof()}, moved);
  showEnds(ends);
  return moved;
}

void RowSetDataset::first() {
  requireOpen();
  showEnds(m_rows.first());
}

void RowSetDataset::last() {
  requireOpen();
  showEnds(m_rows.last());
}

void RowSetDataset::next() { moveBy(1); }
void RowSetDataset::prior() { moveBy(-1); }

void RowSetDataset::moveTo(int recNo) {
  requireOpen();
  showEnds(m_rows.moveTo(recNo));
}

int RowSetDataset::recordCount() {
  requireOpen();
  return m_rows.count();
}

int RowSetDataset::recNo() {
  requireOpen();
  return m_rows.recNo();
}

Value RowSetDataset::valueAt(int recNo, int fieldIndex) {
  requireOpen();
  field(fieldIndex);
  return m_rows.valueAt(recNo, fieldIndex);
}

void RowSetDataset::refresh() {
  requireOpen();
  // Read before close, which replaces m_rows with an empty cursor. From row 5 the position returns
  // by moveTo(5); at 1 or below no move follows open.
  const int at = recNo();
  close();
  open();
  if (at > 1) moveTo(at);
}
}  // namespace bex::db
