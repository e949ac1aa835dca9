#pragma once
// The link between one dataset and the controls bound to it. It listens to the
// dataset and passes its notices on as Qt signals, so several controls follow
// one cursor; it also carries the two switches the controls obey: enabled (off:
// the controls show nothing and take no input) and autoEdit (on: typing into a
// bound control puts a browsing dataset into edit mode).
//
// Controls may hold text the dataset refused (half-typed "12,x" in a number
// field). updateRecord() makes them write it now, so a post never stores a value
// other than the one on screen; the navigator calls it before posting, and form
// code that posts by itself calls it first too.
#include <QObject>

#include <functional>
#include <vector>

#include "platform/db/dataset.h"

namespace bex::ui {
// A control that may hold text its field has not taken yet.
class PendingWriter {
 public:
  virtual ~PendingWriter() = default;
  // Writes the held text into the field; throws the field's bex::Error.
  virtual void writePending() = 0;
};

class DataSource : public QObject {
  Q_OBJECT

 public:
  explicit DataSource(QObject* parent = nullptr);
  explicit DataSource(db::Dataset* dataset, QObject* parent = nullptr);
  ~DataSource() override;

  // Not owned. The dataset may die first; the source then binds nothing.
  void setDataset(db::Dataset* dataset);
  db::Dataset* dataset() const { return m_dataset; }

  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled; }
  void setAutoEdit(bool autoEdit);
  bool autoEdit() const { return m_autoEdit; }

  // A dataset is bound, open, and the source is enabled.
  bool isActive() const;
  // The dataset's state, Inactive while the source is not active.
  db::DatasetState state() const;
  bool isEditing() const;

  // Called by a control before it writes a field: true when the dataset is in
  // edit or insert mode afterwards (a browsing one is put into edit mode when
  // autoEdit is on). Throws the engine's bex::Error when edit() is refused.
  bool prepareWrite();

  // Makes every control with held text write it; throws the first refusal.
  void updateRecord();

  // Runs a cursor move started by a control. While it runs, isPlainMove() tells
  // the other controls that a row change they see is a move in browse mode
  // (rows and their values unchanged), so a grid keeps what it has read.
  void move(const std::function<void(db::Dataset&)>& step);
  bool isPlainMove() const { return m_plainMove; }

  void addPendingWriter(PendingWriter* writer);
  void removePendingWriter(PendingWriter* writer);

 signals:
  // The current row, the rows or their order may have changed; also when the
  // source is bound, enabled or disabled.
  void rowChanged();
  // A field of the current row was written.
  void fieldChanged(int fieldIndex);
  // The dataset's state changed (open and close included), or the source's
  // binding, enabled or autoEdit switch did.
  void stateChanged();

 private:
  class Listener : public db::DatasetListener {
   public:
    explicit Listener(DataSource& source) : m_source(source) {}
    void rowChanged(db::Dataset&) override;
    void fieldChanged(db::Dataset&, const db::Field& field) override;
    void stateChanged(db::Dataset&) override;
    void datasetDestroyed(db::Dataset&) override;

   private:
    DataSource& m_source;
  };

  Listener m_listener{*this};
  db::Dataset* m_dataset = nullptr;
  bool m_enabled = true;
  bool m_autoEdit = true;
  bool m_plainMove = false;
  std::vector<PendingWriter*> m_writers;
};
}  // namespace bex::ui
