#pragma once
// A grid over the rows of a data source. Its current row and the dataset's
// cursor follow each other: moving the cursor moves the grid, clicking a row
// moves the cursor (posting a modified row first, as every move does). Typing
// into a cell puts the dataset into edit mode and writes the field's text; the
// Delete key asks "Datensatz löschen?" and deletes the current row on Yes.
#include <QPointer>
#include <QTableView>

#include <string>
#include <vector>

#include "platform/ui/data_source.h"
#include "platform/ui/grid_model.h"

namespace bex::ui {
// A cell editor left open while the navigator posts still counts: the grid is a
// pending writer of its source and hands the editor's text over first.
class DBGrid : public QTableView, private PendingWriter {
  Q_OBJECT

 public:
  explicit DBGrid(QWidget* parent = nullptr);
  ~DBGrid() override;

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return m_model->dataSource(); }
  // The columns shown, with titles, display widths and formats; empty: every
  // field not hidden.
  void setColumns(std::vector<GridColumn> columns);
  void setHiddenFields(std::vector<std::string> names);
  // No editing in place and no deleting.
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return m_model->isReadOnly(); }
  // The whole current row is marked instead of one cell.
  void setWholeRowSelection(bool on);
  void setBoldTitles(bool on);

  GridModel& gridModel() const { return *m_model; }
  // Wide enough for every column: a form sized to its layout shows them all.
  QSize sizeHint() const override;
  // Asks "Datensatz löschen?" and deletes the current row on Yes; what the
  // Delete key does. Refusals of the engine are reported, not thrown.
  void deleteCurrentRow();

 signals:
  // Enter or Return while no cell is being edited.
  void enterPressed();
  // The cell focus moved to another column.
  void columnEntered();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void writePending() override;
  void followCursor(int row);
  void moveCursorTo(int row);
  // Sets the widths when the columns differ from those last sized (a query
  // reopened on every keystroke keeps the widths the user dragged).
  void applyWidths(bool always = false);

  GridModel* m_model;
  QPointer<DataSource> m_source;
  bool m_following = false;
  QString m_sizedColumns;
  std::vector<int> m_widths;  // of m_sizedColumns, kept across model resets
};
}  // namespace bex::ui
