#pragma once
// What tables and queries share: a cursor over rows in an order, the fields of
// the current row, the state machine browse/edit/insert and change notices for
// data-aware controls. Navigation follows the class-library rules: First on an
// empty dataset gives bof() and eof(); Next on the last row stays there and sets
// eof(); Prior on the first row stays there and sets bof().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/field.h"
#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
class Database;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// Implemented by data-aware controls. Notices arrive synchronously, after the change.
// A listener must be removed before it dies; datasetDestroyed tells it when the
// dataset goes first.
class DatasetListener {
 public:
  virtual ~DatasetListener() = default;
  // The current row, the set of rows or their order may have changed (moves,
  // open, post, delete, cancel, refresh, index change).
  virtual void rowChanged(Dataset&) {}
  // One field of the current row was written.
  virtual void fieldChanged(Dataset&, const Field&) {}
  // state() changed (also on open and close).
  virtual void stateChanged(Dataset&) {}
  virtual void datasetDestroyed(Dataset&) {}
};

class Dataset {
 public:
  Dataset();
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // The directory holding the database; may change only while closed (bex::Error otherwise).
  void setDirectory(const std::string& directory);
  const std::string& directory() const { return m_directory; }

  // Opening never creates anything: an empty directory name, a missing directory,
  // database or table raise bex::Error. After open the cursor stands on the first row.
  virtual void open() = 0;
  // Discards a pending new or edited row without storing it.
  virtual void close() = 0;
  bool isOpen() const { return m_state != DatasetState::Inactive; }
  DatasetState state() const { return m_state; }
  // True when a field of the row in edit or insert state was written.
  bool modified() const { return m_modified; }

  // Moves first post a modified row and cancel an unmodified one (an unmodified
  // new row is dropped); a refused post leaves the cursor where it was.
  virtual void first() = 0;
  virtual void last() = 0;
  virtual void next() = 0;
  virtual void prior() = 0;
  // Moves n rows (negative: backwards), stops at either end; returns the rows moved.
  virtual int moveBy(int n) = 0;
  // Moves to the row at 1-based position recNo in the current order (clamped).
  virtual void moveTo(int recNo) = 0;
  bool bof() const { return m_bof; }
  bool eof() const { return m_eof; }
  virtual int recordCount() = 0;
  // 1-based position of the current row in the current order; 0 when the dataset
  // is empty or the current row is a new one not yet posted.
  virtual int recNo() = 0;
  bool isEmpty() { return recordCount() == 0; }
  // The value of field fieldIndex in the row at position recNo, without moving the
  // cursor (for painting grids). Empty outside 1..recordCount().
  virtual Value valueAt(int recNo, int fieldIndex) = 0;
  std::string displayTextAt(int recNo, int fieldIndex);

  int fieldCount() const { return static_cast<int>(m_fields.size()); }
  // Position from 0; throws bex::Error when out of range.
  Field& field(int index) const {
    if (static_cast<std::size_t>(index) < m_fields.size()) return *m_fields[static_cast<std::size_t>(index)];
    fieldOutOfRange(index);
  }
  // Case-insensitive. fieldByName throws bex::Error "Feld '<name>' nicht gefunden.";
  // findField returns nullptr.
  Field& fieldByName(const std::string& name) const;
  Field* findField(const std::string& name) const;
  std::vector<std::string> fieldNames() const;
  std::vector<FieldDef> fieldDefs() const;

  // Row changes. A query refuses them with bex::Error.
  virtual bool canModify() const { return false; }
  virtual void insert();
  virtual void append();
  virtual void edit();
  virtual void post();
  virtual void cancel();
  virtual void remove();
  // Posts a modified row (cancels an unmodified one), then re-reads the rows.
  virtual void refresh() = 0;

  // The database the dataset works on (for Transaction); empty while closed.
  std::shared_ptr<Database> database() const { return m_db; }

  void addListener(DatasetListener* listener);
  void removeListener(DatasetListener* listener);
  // While disabled (counted) no notices go out; the last enableControls sends
  // stateChanged and rowChanged when something happened meanwhile.
  void disableControls();
  void enableControls();

 protected:
  // Row buffer access for Field; column is the slot given at field creation.
  virtual const Value& currentValue(int column) const = 0;
  virtual void storeValue(int column, Value v) = 0;
  // Called by open()/close() of the subclasses.
  void setFields(std::vector<std::unique_ptr<Field>> fields);
  void clearFields();
  // The last step of every open(): the fields go in, the dataset turns to browse
  // state, unmodified, and the cursor stands on the first row.
  void finishOpen(std::vector<std::unique_ptr<Field>> fields);
  // The last step of every close(), after the rows are dropped: no fields, no row,
  // inactive; listeners hear of it.
  void finishClose();
  // bex::Error "Die <describe()> ist nicht geöffnet." while closed.
  void requireOpen() const {
    if (m_state == DatasetState::Inactive) notOpen();
  }
  void setState(DatasetState s);
  void setModified(bool m) { m_modified = m; }
  void setBofEof(bool bof, bool eof) { m_bof = bof; m_eof = eof; }
  void notifyRowChanged();
  void notifyFieldChanged(const Field& f);
  void notifyStateChanged();
  // Posts a modified row and cancels an unmodified one.
  void checkBrowseMode();
  // Name for messages ("Tabelle 'KONTEN'", "Abfrage").
  virtual std::string describe() const = 0;

  std::shared_ptr<Database> m_db;

 private:
  [[noreturn]] void fieldOutOfRange(int index) const;
  [[noreturn]] void notOpen() const;

  std::string m_directory;
  DatasetState m_state = DatasetState::Inactive;
  bool m_modified = false;
  bool m_bof = true;
  bool m_eof = true;
  std::vector<std::unique_ptr<Field>> m_fields;
  std::vector<DatasetListener*> m_listeners;
  int m_disabled = 0;
  bool m_pendingNotice = false;

  friend class Field;
};
}  // namespace bex::db
