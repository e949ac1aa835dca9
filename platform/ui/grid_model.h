#pragma once
// The rows of a dataset as a Qt table model: row r is the record at position
// r + 1 in the dataset's current order, and while the dataset inserts, its new
// row is one more row at the end. The current row is always read from the
// dataset's fields (so it shows what is being typed); the others are read by
// position without moving the cursor and kept until a notice says they may
// have changed. A move started by a control in browse mode keeps them, so
// scrolling through a few thousand rows reads each visible row once.
#include <QAbstractTableModel>
#include <QPointer>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/ui/data_source.h"

namespace bex::ui {
struct GridColumn {
  GridColumn() = default;
  // For column lists written out: {"Brutto", "", 0, "0.00"}.
  GridColumn(std::string field, std::string columnTitle = {}, int width = 0, std::string format = {},
             bool asCurrency = false)
      : fieldName(std::move(field)), title(std::move(columnTitle)), displayWidth(width),
        displayFormat(std::move(format)), currency(asCurrency) {}

  std::string fieldName;
  std::string title;          // empty: the field's name
  int displayWidth = 0;       // in characters; 0: by the field's type and size
  std::string displayFormat;  // for numbers ("0.00"); empty: the field's own format
  bool currency = false;      // numbers with two decimals, grouping and the currency
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(QObject* parent = nullptr);

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return m_source; }
  // The columns shown, in this order. Empty: every field of the dataset except
  // the hidden ones, titled with their names.
  void setColumns(std::vector<GridColumn> columns);
  void setHiddenFields(std::vector<std::string> names);
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return m_readOnly; }

  // The model row of the dataset's current record; -1 when there is none.
  int currentRow() const;
  // Rows that are stored records (without the new row of an insert).
  int storedRows() const { return m_stored; }
  // The column as declared (title and width empty when the defaults apply).
  const GridColumn& column(int column) const { return m_resolved.at(column).declared; }
  // Position of the column's field in the dataset; -1 when the dataset lacks it.
  int fieldIndex(int column) const { return m_resolved.at(column).fieldIndex; }
  db::FieldType fieldType(int column) const { return m_resolved.at(column).type; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Writes the text into the field of the current row, putting the dataset into
  // edit mode first. A refusal (a text that is no number, a refused edit) is
  // reported once the edit has closed; the field keeps its value.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // The dataset's current record is now at this model row (-1: none).
  void currentRowChanged(int row);
  // The set of columns was rebuilt (the dataset opened, was rebound, the columns changed).
  void columnsRebuilt();

 private:
  struct Resolved {
    GridColumn declared;
    int fieldIndex = -1;
    db::FieldType type = db::FieldType::Text;
    db::FieldDef def;
  };

  void onRowChanged();
  void onFieldChanged(int fieldIndex);
  void onStateChanged();
  void rebuild();
  void resolveColumns();
  void syncRows();
  db::Dataset* activeDataset() const;
  QString storedCell(int recNo, int column) const;
  QString currentCell(int column) const;
  // A column format of its own overrides the field's for numbers.
  bool hasOwnFormat(int column) const;
  QString ownFormat(int column, const db::Value& value) const;

  QPointer<DataSource> m_source;
  std::vector<GridColumn> m_columns;
  std::vector<std::string> m_hidden;
  std::vector<Resolved> m_resolved;
  bool m_readOnly = false;
  db::DatasetState m_state = db::DatasetState::Inactive;
  int m_stored = 0;    // stored records shown
  bool m_pending = false;  // the new row of an insert is shown at the end
  int m_lastCurrent = -1;
  bool m_writing = false;
  // Cells of stored rows by record number; read lazily, dropped on change.
  mutable std::unordered_map<int, std::vector<QString>> m_cache;
};
}  // namespace bex::ui
