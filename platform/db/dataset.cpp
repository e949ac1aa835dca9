/*
 * Holds the part of a dataset that does not depend on where its rows come from: the field list,
 * the state, the bof/eof flags and the listeners. Subclasses supply rows and navigation, and end
 * their open and close with finishOpen and finishClose. State and row changes reach the listeners
 * through the notify methods, which hold notices back while controls are disabled. The
 * row-changing methods here refuse, so a subclass that allows changes must override them.
 */
#include "platform/db/dataset.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/db/database.h"
#include "platform/db/field_value.h"

namespace bex::db {
Dataset::Dataset() = default;

// The subclass part is already destroyed here, so a listener may use nothing that lives in it. The
// loop runs over a copy because a listener may remove itself, and the disable count is not
// consulted.
Dataset::~Dataset() {
  const auto listeners = m_listeners;
  for (auto* l : listeners) l->datasetDestroyed(*this);
}

void Dataset::setDirectory(const std::string& directory) {
  if (isOpen()) throw Error("Das Verzeichnis kann nur bei geschlossener Datenmenge geändert werden.");
  if (directory != m_directory) m_db.reset();
  m_directory = directory;
}

// Negative indexes end here too: field() casts to size_t, so -1 becomes a huge number and fails
// its size check.
void Dataset::fieldOutOfRange(int index) const {
  throw Error("Feldnummer " + std::to_string(index) + " außerhalb des Bereichs (" + describe() + ").");
}

// If names differ only in case, the first in field order wins. The dataset owns the result, which
// dies when the fields are replaced or cleared.
Field* Dataset::findField(const std::string& name) const {
  for (const auto& f : m_fields)
    if (equalsIgnoreCase(f->name(), name)) return f.get();
  return nullptr;
}

Field& Dataset::fieldByName(const std::string& name) const {
  if (Field* f = findField(name)) return *f;
  throw Error("Feld '" + name + "' nicht gefunden.");
}

std::vector<std::string> Dataset::fieldNames() const {
  std::vector<std::string> out;
  for (const auto& f : m_fields) out.push_back(f->name());
  return out;
}

std::vector<FieldDef> Dataset::fieldDefs() const {
  std::vector<FieldDef> out;
  for (const auto& f : m_fields) out.push_back(f->def());
  return out;
}

std::string Dataset::displayTextAt(int recNo, int fieldIndex) {
  return valueDisplayText(field(fieldIndex).def(), valueAt(recNo, fieldIndex));
}

namespace {
[[noreturn]] void readOnly() { throw Error("Die Ergebnismenge einer Abfrage kann nicht geändert werden."); }
}  // namespace

void Dataset::insert() { readOnly(); }
void Dataset::append() { readOnly(); }
void Dataset::edit() { readOnly(); }
void Dataset::post() { readOnly(); }
void Dataset::cancel() { readOnly(); }
void Dataset::remove() { readOnly(); }

void Dataset::addListener(DatasetListener* listener) {
  // Null and repeated registrations are ignored, so a listener is told once per notice.
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void Dataset::removeListener(DatasetListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void Dataset::disableControls() { ++m_disabled; }

// Calls nest: after two disables the first enable sends nothing. The flag is cleared before
// notifying, so a notice held back by a listener that disables again is kept.
void Dataset::enableControls() {
  if (m_disabled > 0 && --m_disabled == 0 && m_pendingNotice) {
    m_pendingNotice = false;
    notifyStateChanged();
    notifyRowChanged();
  }
}

void Dataset::setFields(std::vector<std::unique_ptr<Field>> fields) { m_fields = std::move(fields); }
void Dataset::clearFields() { m_fields.clear(); }

// setState already tells listeners, so the fields and the modified flag must be in place before
// it.
void Dataset::finishOpen(std::vector<std::unique_ptr<Field>> fields) {
  setFields(std::move(fields));
  setModified(false);
  setState(DatasetState::Browse);
  first();
}

void Dataset::finishClose() {
  // The connection closes with the last dataset on it, and with it the log files beside the database.
  m_db.reset();
  clearFields();
  setModified(false);
  setBofEof(true, true);
  setState(DatasetState::Inactive);
  notifyRowChanged();
}

void Dataset::notOpen() const { throw Error("Die " + describe() + " ist nicht geöffnet."); }

void Dataset::setState(DatasetState s) {
  if (m_state == s) return;
  m_state = s;
  notifyStateChanged();
}

// A listener may remove itself (or others) while being told; the copy keeps the loop valid.
void Dataset::notifyRowChanged() {
  if (m_disabled > 0) {
    m_pendingNotice = true;
    return;
  }
  // Loops over many rows mostly run without controls: no copy to make.
  if (m_listeners.empty()) return;
  // Looking each entry up in the live list skips a listener removed earlier in this round. One
  // added meanwhile waits for the next notice.
  const auto listeners = m_listeners;
  for (auto* l : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->rowChanged(*this);
}

void Dataset::notifyFieldChanged(const Field& f) {
  if (m_disabled > 0) {
    // Which field changed is not remembered; enableControls later reports stateChanged and
    // rowChanged instead.
    m_pendingNotice = true;
    return;
  }
  const auto listeners = m_listeners;
  for (auto* l : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->fieldChanged(*this, f);
}

void Dataset::notifyStateChanged() {
  if (m_disabled > 0) {
    m_pendingNotice = true;
    return;
  }
  const auto listeners = m_listeners;
  for (auto* l : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) l->stateChanged(*this);
}

// An error thrown by post() passes through to the caller.
void Dataset::checkBrowseMode() {
  if (m_state == DatasetState::Edit || m_state == DatasetState::Insert) {
    if (m_modified) post();
    else cancel();
  }
}
}  // namespace bex::db
