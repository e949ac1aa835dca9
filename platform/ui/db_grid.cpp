/*
 * Keeps the current cell of a table view and the cursor of a dataset on the same row, and hands
 * over cell text that still sits in an open editor. Cursor moves arrive as currentRowChanged and
 * go to followCursor(); clicks and arrow keys arrive as currentChanged and go to moveCursorTo(),
 * which ends in followCursor() as well. m_following marks the changes the grid makes itself, so
 * that they do not come back as moves of the cursor. Column widths are worked out in applyWidths()
 * and remembered in m_widths, because a model reset would lose them.
 */
#include "platform/ui/db_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QMetaProperty>

#include <algorithm>

#include "platform/ui/message_service.h"

namespace bex::ui {
namespace {
constexpr const char* kDeleteQuestion = "Datensatz löschen?";

// Widths in characters the class library gives fields without one of their own.
int defaultWidth(db::FieldType type, int size) {
  // Text takes the field's own size, but at least 1, so a size of 0 still gives a column. The
  // other types ignore size.
  switch (type) {
    case db::FieldType::Text:
      return std::max(size, 1);
    case db::FieldType::Integer:
    case db::FieldType::AutoIncrement:
      return 11;
    case db::FieldType::Logical:
      return 5;
    default:
      return 10;
  }
}
}  // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this)) {
  setModel(m_model);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  connect(m_model, &GridModel::currentRowChanged, this, &DBGrid::followCursor);
  connect(m_model, &GridModel::columnsRebuilt, this, [this] { applyWidths(); });
  // A reset gives every section the default width; remember the ones in force.
  connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // While the counts differ, the widths on screen do not belong to the remembered columns;
    // m_widths then stays as it is.
    if (m_model->columnCount() != static_cast<int>(m_widths.size())) return;
    for (int c = 0; c < m_model->columnCount(); ++c) m_widths[c] = columnWidth(c);
  });
  // setModel() creates the view's selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (m_following) return;
            // With no previous cell its column is -1, so entering the grid counts as a change of
            // column. The signal goes out before the cursor moves: its receivers may still find
            // the dataset on the old row.
            if (current.isValid() && current.column() != previous.column()) emit columnEntered();
            if (current.isValid() && current.row() != previous.row()) moveCursorTo(current.row());
          });
}

DBGrid::~DBGrid() {
  // The QPointer reads null once the source is destroyed, so either of the two may go first.
  if (m_source) m_source->removePendingWriter(this);
}

void DBGrid::setDataSource(DataSource* source) {
  if (m_source) m_source->removePendingWriter(this);
  m_source = source;
  if (m_source) m_source->addPendingWriter(this);
  m_model->setDataSource(source);
}

// Reads the text of the visible editor and writes it into the current column's field of the
// dataset's current row. Does nothing when no cell is being edited, the source is inactive or the
// column has no field behind it.
void DBGrid::writePending() {
  if (state() != QAbstractItemView::EditingState) return;
  const QModelIndex index = currentIndex();
  if (!index.isValid() || !m_source || !m_source->isActive() || m_model->fieldIndex(index.column()) < 0) return;
  for (QWidget* editor : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!editor->isVisible()) continue;
    // The user property is the one Qt's delegates read and write as well, "text" for a line edit,
    // so the kind of editor does not matter here.
    const QByteArray property = editor->metaObject()->userProperty().name();
    const std::string text = editor->property(property).toString().toStdString();
    db::Dataset& ds = *m_source->dataset();
    db::Field& field = ds.field(m_model->fieldIndex(index.column()));
    // An editor opened but not changed must not put a browsing dataset into edit mode.
    if (ds.state() == db::DatasetState::Browse && field.asText() == text) return;
    if (!m_source->prepareWrite()) return;
    // Throws the field's refusal, which stops the post that asked for it.
    field.setText(text);
    // Reached only when the field took the text; after a refusal the editor stays open with what
    // was typed.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return;
  }
}

void DBGrid::setColumns(std::vector<GridColumn> columns) { m_model->setColumns(std::move(columns)); }

void DBGrid::setHiddenFields(std::vector<std::string> names) { m_model->setHiddenFields(std::move(names)); }

void DBGrid::setReadOnly(bool readOnly) { m_model->setReadOnly(readOnly); }

void DBGrid::setWholeRowSelection(bool on) {
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  followCursor(m_model->currentRow());
}

void DBGrid::setBoldTitles(bool on) {
  QFont font = horizontalHeader()->font();
  font.setBold(on);
  horizontalHeader()->setFont(font);
  // The column declarations are the same as before, so only a forced run measures the titles in
  // the new font.
  applyWidths(true);
}

void DBGrid::followCursor(int row) {
  m_following = true;
  if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
    selectionModel()->clear();
  } else {
    // The column is kept across rows and limited to those that exist: column 4 becomes 2 when
    // three are left, and 0 is taken when there was no current cell.
    const int column = std::clamp(currentIndex().isValid() ? currentIndex().column() : 0, 0, m_model->columnCount() - 1);
    const QModelIndex target = m_model->index(row, column);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (selectionBehavior() == SelectRows) flags |= QItemSelectionModel::Rows;
    if (currentIndex() != target) {
      selectionModel()->setCurrentIndex(target, flags);
    } else if (!selectionModel()->isSelected(target)) {
      selectionModel()->select(target, flags);
    }
    scrollTo(target);
  }
  m_following = false;
}

void DBGrid::moveCursorTo(int row) {
  DataSource* source = dataSource();
  if (!source || !source->isActive() || row < 0) return;
  // The new row of an insert is not a stored record to move to.
  if (row != m_model->currentRow() && row < m_model->storedRows()) {
    try {
      source->updateRecord();
      // Rows count from 0, records from 1: a click on row 1 moves to record 2.
      source->move([row](db::Dataset& ds) { ds.moveTo(row + 1); });
    } catch (...) {
      reportCurrentException();
    }
  }
  // Also runs after a refused post: the dataset has not moved, so the grid goes back to its row
  // and the two agree again.
  followCursor(m_model->currentRow());
}

void DBGrid::deleteCurrentRow() {
  DataSource* source = dataSource();
  if (isReadOnly() || !source || !source->isActive() || m_model->currentRow() < 0) return;
  db::Dataset& ds = *source->dataset();
  // Checked before the question, so the user is not asked about a delete that cannot happen.
  if (!ds.canModify()) return;
  if (!messages().confirm(kDeleteQuestion)) return;
  try {
    ds.remove();
  } catch (...) {
    reportCurrentException();
  }
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
  if (state() != EditingState) {
    if (event->key() == Qt::Key_Delete) {
      deleteCurrentRow();
      event->accept();
      return;
    }
    // The key still goes on to the table view below; the signal does not use it up.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit enterPressed();
  }
  QTableView::keyPressEvent(event);
}

QSize DBGrid::sizeHint() const {
  QSize hint = QTableView::sizeHint();
  // The scroll bar counts even while it is hidden, so its appearance covers no column. Frame 1,
  // scroll bar 16 and columns of 100, 80 and 60 make 258 without a row header.
  int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  if (!verticalHeader()->isHidden()) width += verticalHeader()->sizeHint().width();
  for (int c = 0; c < m_model->columnCount(); ++c) {
    if (!isColumnHidden(c)) width += columnWidth(c);
  }
  hint.setWidth(std::max(hint.width(), width));
  return hint;
}

void DBGrid::applyWidths(bool always) {
  QString columns;
  for (int c = 0; c < m_model->columnCount(); ++c) {
    const GridColumn& declared = m_model->column(c);
    // The separators keep neighbouring parts apart, so "AB" with "C" differs from "A" with "BC".
    // Formats are left out: changing only a format keeps the widths.
    columns += QString::fromStdString(declared.fieldName + '\x1f' + declared.title + '\x1f') +
               QString::number(declared.displayWidth) + QChar(0x1e);
  }
  // With no columns the remembered widths stay, ready for when the same columns return.
  if (m_model->columnCount() == 0) return;
  if (!always && columns == m_sizedColumns && static_cast<int>(m_widths.size()) == m_model->columnCount()) {
    for (int c = 0; c < m_model->columnCount(); ++c) setColumnWidth(c, m_widths[c]);
    return;
  }
  m_sizedColumns = columns;
  m_widths.assign(static_cast<std::size_t>(m_model->columnCount()), 0);
  const QFontMetrics cells = fontMetrics();
  const QFontMetrics titles(horizontalHeader()->font());
  for (int c = 0; c < m_model->columnCount(); ++c) {
    const GridColumn& declared = m_model->column(c);
    const int fieldIndex = m_model->fieldIndex(c);
    int size = 0;
    if (fieldIndex >= 0 && dataSource() && dataSource()->dataset()) {
      size = dataSource()->dataset()->field(fieldIndex).size();
    }
    const int chars = declared.displayWidth > 0 ? declared.displayWidth : defaultWidth(m_model->fieldType(c), size);
    const QString title = m_model->headerData(c, Qt::Horizontal).toString();
    // Digits are wider than the average character: a date of ten must fit in ten.
    const int charWidth = std::max(cells.averageCharWidth(), cells.horizontalAdvance(QLatin1Char('0')));
    // A title has the header's margins on both sides as well.
    const int titleWidth = titles.horizontalAdvance(title) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // With digits 7 wide, ten characters need 70; a title of 90 wins, and the column becomes 102.
    m_widths[c] = std::max(chars * charWidth, titleWidth) + 12;
    setColumnWidth(c, m_widths[c]);
  }
  // The widths are part of sizeHint(), so the layout has to ask for it again.
  updateGeometry();
}
}  // namespace bex::ui
