/*
 * Relays the notices of one bound dataset as Qt signals and lets the enabled switch hold them
 * back. A control's write passes through prepareWrite(), which may first put a browsing dataset
 * into edit mode; updateRecord() flushes the registered writers before a post. The listener is
 * registered with one dataset at a time, and the bound pointer is cleared when that dataset
 * announces its end.
 */
#include "platform/ui/data_source.h"

#include <algorithm>

namespace bex::ui {
DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(db::Dataset* dataset, QObject* parent) : QObject(parent) {
  setDataset(dataset);
}

DataSource::~DataSource() {
  if (m_dataset) m_dataset->removeListener(&m_listener);
}

void DataSource::setDataset(db::Dataset* dataset) {
  if (dataset == m_dataset) return;
  if (m_dataset) m_dataset->removeListener(&m_listener);
  m_dataset = dataset;
  if (m_dataset) m_dataset->addListener(&m_listener);
  emit stateChanged();
  emit rowChanged();
}

void DataSource::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  emit stateChanged();
  emit rowChanged();
}

void DataSource::setAutoEdit(bool autoEdit) {
  if (autoEdit == m_autoEdit) return;
  m_autoEdit = autoEdit;
  emit stateChanged();
}

bool DataSource::isActive() const { return m_enabled && m_dataset && m_dataset->isOpen(); }

db::DatasetState DataSource::state() const {
  return isActive() ? m_dataset->state() : db::DatasetState::Inactive;
}

bool DataSource::isEditing() const {
  const db::DatasetState s = state();
  return s == db::DatasetState::Edit || s == db::DatasetState::Insert;
}

bool DataSource::prepareWrite() {
  if (!isActive() || !m_dataset->canModify()) return false;
  // With autoEdit off a browsing dataset stays in Browse, and the control gets false.
  if (m_dataset->state() == db::DatasetState::Browse && m_autoEdit) m_dataset->edit();
  return isEditing();
}

void DataSource::updateRecord() {
  if (!isEditing()) return;
  // A writer may unregister while it writes (its field rebinds on the notice).
  const std::vector<PendingWriter*> writers = m_writers;
  for (PendingWriter* writer : writers) {
    // A writer that unregistered during the loop is still in the copy; checking the live list
    // keeps its pointer, which may dangle by now, from being called.
    if (std::find(m_writers.begin(), m_writers.end(), writer) != m_writers.end()) {
      writer->writePending();
    }
  }
}

void DataSource::move(const std::function<void(db::Dataset&)>& step) {
  if (!isActive()) return;
  // A move out of edit or insert mode posts or cancels: rows may change then.
  const bool plain = m_dataset->state() == db::DatasetState::Browse;
  // Saved rather than reset to false, so that a move nested in another hands the outer move its
  // own value back.
  const bool outer = m_plainMove;
  m_plainMove = plain;
  try {
    step(*m_dataset);
  } catch (...) {
    m_plainMove = outer;
    throw;
  }
  m_plainMove = outer;
}

void DataSource::addPendingWriter(PendingWriter* writer) {
  if (std::find(m_writers.begin(), m_writers.end(), writer) == m_writers.end()) {
    m_writers.push_back(writer);
  }
}

void DataSource::removePendingWriter(PendingWriter* writer) {
  m_writers.erase(std::remove(m_writers.begin(), m_writers.end(), writer), m_writers.end());
}

void DataSource::Listener::rowChanged(db::Dataset&) {
  // Notices are dropped while disabled; setEnabled(true) emits both signals itself, so the
  // controls catch up then.
  if (m_source.m_enabled) emit m_source.rowChanged();
}

void DataSource::Listener::fieldChanged(db::Dataset&, const db::Field& field) {
  if (m_source.m_enabled) emit m_source.fieldChanged(field.index());
}

void DataSource::Listener::stateChanged(db::Dataset&) {
  if (m_source.m_enabled) emit m_source.stateChanged();
}

void DataSource::Listener::datasetDestroyed(db::Dataset&) {
  // Cleared before the signals, so slots already see an inactive source and the destructor does
  // not touch the dead dataset.
  m_source.m_dataset = nullptr;
  emit m_source.stateChanged();
  emit m_source.rowChanged();
}
}  // namespace bex::ui
