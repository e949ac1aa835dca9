/*
 * Presents the records of a data source's dataset as table rows and writes edits back into its
 * fields. Row and state notices end in syncRows(), which announces the smallest change that fits
 * and falls back to a full reset in rebuild(); plain cursor moves take a shortcut in
 * onRowChanged(). Painting enters through data(), which reads the current row from the fields and
 * the other rows through a cache keyed by record number. The row counts, the current row and the
 * resolved columns are what views were last told, so they change only together with the matching
 * model signals.
 */
#include "platform/ui/grid_model.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/db/field.h"
#include "platform/db/field_value.h"
#include "platform/intl/regional_settings.h"
#include "platform/ui/report_later.h"

namespace bex::ui {
namespace {
// Enough for many screens of rows; beyond it the cache starts afresh.
constexpr std::size_t kCachedRows = 4096;

// Decides right alignment and whether a column's own format applies. AutoIncrement counts as a
// number here, though flags() keeps it from being edited.
bool isNumeric(db::FieldType type) {
  return type == db::FieldType::Integer || type == db::FieldType::Float || type == db::FieldType::Money ||
         type == db::FieldType::AutoIncrement;
}

// Compares only what gives a column its identity: position, type and declared name. A changed
// field definition alone does not force a reset; syncRows() simply keeps the newly resolved one. A
// template because GridModel::Resolved is private and cannot be named here.
template <typename Columns>
bool sameColumns(const Columns& a, const Columns& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].fieldIndex != b[i].fieldIndex || a[i].type != b[i].type || a[i].declared.fieldName != b[i].declared.fieldName) {
      return false;
    }
  }
  return true;
}
}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The old source is disconnected first, so its notices no longer reach this model. When a source
// is destroyed, Qt has already cleared the QPointer before destroyed() is emitted, so rebuild()
// finds no dataset and empties the table.
void GridModel::setDataSource(DataSource* source) {
  if (m_source == source) return;
  if (m_source) disconnect(m_source, nullptr, this, nullptr);
  m_source = source;
  if (m_source) {
    connect(m_source, &DataSource::rowChanged, this, &GridModel::onRowChanged);
    connect(m_source, &DataSource::fieldChanged, this, &GridModel::onFieldChanged);
    connect(m_source, &DataSource::stateChanged, this, &GridModel::onStateChanged);
    connect(m_source, &QObject::destroyed, this, [this] { rebuild(); });
  }
  rebuild();
}

void GridModel::setColumns(std::vector<GridColumn> columns) {
  m_columns = std::move(columns);
  rebuild();
}

void GridModel::setHiddenFields(std::vector<std::string> names) {
  m_hidden = std::move(names);
  rebuild();
}

// Editability comes from flags(), so views are told that every cell changed. An empty table is
// skipped because it has no valid corner index.
void GridModel::setReadOnly(bool readOnly) {
  m_readOnly = readOnly;
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

db::Dataset* GridModel::activeDataset() const {
  return m_source && m_source->isActive() ? m_source->dataset() : nullptr;
}

int GridModel::currentRow() const { return m_lastCurrent; }

// Without declared columns, takes the dataset's fields in their order, less the hidden ones.
// Declared columns ignore the hidden list, and one whose field is not found stays in place with
// fieldIndex -1, so it keeps its title and shows empty cells. With no active dataset there are no
// columns at all.
void GridModel::resolveColumns() {
  m_resolved.clear();
  db::Dataset* ds = activeDataset();
  if (!ds) return;
  // Names match without regard to case. The cast matters because std::tolower is undefined for
  // negative values, which non-ASCII bytes have where char is signed.
  auto hidden = [this](const std::string& name) {
    return std::any_of(m_hidden.begin(), m_hidden.end(), [&](const std::string& h) {
      return h.size() == name.size() && std::equal(h.begin(), h.end(), name.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
             });
    });
  };
  if (m_columns.empty()) {
    for (int i = 0; i < ds->fieldCount(); ++i) {
      const db::Field& f = ds->field(i);
      if (hidden(f.name())) continue;
      Resolved r;
      r.declared.fieldName = f.name();
      r.fieldIndex = i;
      r.type = f.type();
      r.def = f.def();
      m_resolved.push_back(std::move(r));
    }
    return;
  }
  for (const GridColumn& wanted : m_columns) {
    Resolved r;
    r.declared = wanted;
    if (const db::Field* f = ds->findField(wanted.fieldName)) {
      r.fieldIndex = f->index();
      r.type = f->type();
      r.def = f->def();
    }
    m_resolved.push_back(std::move(r));
  }
}

// Takes everything anew from the dataset inside a model reset. The two signals follow the end of
// the reset, columns before current row, so listeners already see the new counts when they ask.
void GridModel::rebuild() {
  beginResetModel();
  resolveColumns();
  m_cache.clear();
  db::Dataset* ds = activeDataset();
  m_state = ds ? ds->state() : db::DatasetState::Inactive;
  m_stored = ds ? ds->recordCount() : 0;
  m_pending = m_state == db::DatasetState::Insert;
  if (!ds) {
    m_lastCurrent = -1;
  } else if (m_pending) {
    // The new row sits behind the stored ones: with 5 records in rows 0 to 4, it is row 5.
    m_lastCurrent = m_stored;
  } else {
    // Record numbers start at 1 and rows at 0, so record 1 is row 0 and a recNo() of 0 gives -1,
    // no current row.
    m_lastCurrent = ds->recNo() - 1;
  }
  endResetModel();
  emit columnsRebuilt();
  emit currentRowChanged(m_lastCurrent);
}

void GridModel::onStateChanged() { syncRows(); }

// The shortcut holds only for a plain move with model and dataset both browsing and the record
// count unchanged; then the cached cells stay valid. Everything else goes to syncRows(), which
// drops them.
void GridModel::onRowChanged() {
  if (m_source && m_source->isPlainMove() && m_state == db::DatasetState::Browse) {
    db::Dataset* ds = activeDataset();
    if (ds && ds->state() == db::DatasetState::Browse && ds->recordCount() == m_stored) {
      const int before = m_lastCurrent;
      m_lastCurrent = ds->recNo() - 1;
      // Only the indicator moves: going from record 3 to record 7 repaints the headers of rows 2
      // and 6, not the cells.
      if (before != m_lastCurrent) {
        if (before >= 0 && before < rowCount()) emit headerDataChanged(Qt::Vertical, before, before);
        if (m_lastCurrent >= 0) emit headerDataChanged(Qt::Vertical, m_lastCurrent, m_lastCurrent);
        // The row left was painted from the fields; its stored form is the same.
      }
      emit currentRowChanged(m_lastCurrent);
      return;
    }
  }
  syncRows();
}

// Tells views as little as the change allows: the same number of rows keeps them, an insert begun
// or cancelled adds or removes the last row, and anything else resets the model.
void GridModel::syncRows() {
  db::Dataset* ds = activeDataset();
  const std::vector<Resolved> before = m_resolved;
  resolveColumns();
  // The old columns are put back before the reset, so until it has begun columnCount() still gives
  // what the views know.
  if (!ds || m_state == db::DatasetState::Inactive || !sameColumns(before, m_resolved)) {
    m_resolved = before;
    rebuild();
    return;
  }
  m_cache.clear();
  const db::DatasetState state = ds->state();
  const int stored = ds->recordCount();
  const bool pending = state == db::DatasetState::Insert;
  const int oldTotal = m_stored + (m_pending ? 1 : 0);
  const int newTotal = stored + (pending ? 1 : 0);
  m_state = state;
  // Posting an insert also lands here: 5 stored rows and a new one become 6 stored rows, so no row
  // comes or goes.
  if (newTotal == oldTotal) {
    m_stored = stored;
    m_pending = pending;
  } else if (stored == m_stored && pending && !m_pending) {
    // First and last are the same row, the one behind the stored rows. m_pending flips between
    // begin and end because rowCount() depends on it.
    beginInsertRows(QModelIndex(), m_stored, m_stored);
    m_pending = true;
    endInsertRows();
  } else if (stored == m_stored && !pending && m_pending) {
    beginRemoveRows(QModelIndex(), m_stored, m_stored);
    m_pending = false;
    endRemoveRows();
  } else {
    // The counts alone do not tell which rows came or went, so no precise insert or remove can be
    // announced.
    rebuild();
    return;
  }
  m_lastCurrent = pending ? m_stored : ds->recNo() - 1;
  // An equal row count says nothing about contents or order, so all cells and indicators are
  // announced as changed.
  if (rowCount() > 0 && columnCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  }
  emit currentRowChanged(m_lastCurrent);
}

// Touches the current row only, since that is the one read from the fields; its display bypasses
// the cache, so nothing cached has to go. A field shown in several columns repaints in each.
void GridModel::onFieldChanged(int fieldIndex) {
  if (m_lastCurrent < 0 || m_lastCurrent >= rowCount()) return;
  for (int c = 0; c < columnCount(); ++c) {
    if (m_resolved[c].fieldIndex == fieldIndex) emit dataChanged(index(m_lastCurrent, c), index(m_lastCurrent, c));
  }
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, and Qt asks for them by passing a valid parent.
  if (parent.isValid()) return 0;
  return m_stored + (m_pending ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(m_resolved.size());
}

bool GridModel::hasOwnFormat(int column) const {
  const Resolved& r = m_resolved[column];
  return isNumeric(r.type) && (r.declared.currency || !r.declared.displayFormat.empty());
}

// Formats through a copy of the field's definition, so only the display format is replaced. The
// currency flag wins when a display format is declared as well.
QString GridModel::ownFormat(int column, const db::Value& value) const {
  const Resolved& r = m_resolved[column];
  db::FieldDef def = r.def;
  def.displayFormat = r.declared.currency ? "#,##0.00 " + intl::settings().currency : r.declared.displayFormat;
  return QString::fromStdString(db::valueDisplayText(def, value));
}

// The first cell asked for reads the whole record, and its other columns then come from the cache.
// The record is stored only once complete: if a read throws, data() shows the cell empty and the
// next paint tries again.
QString GridModel::storedCell(int recNo, int column) const {
  auto found = m_cache.find(recNo);
  if (found == m_cache.end()) {
    db::Dataset* ds = activeDataset();
    if (!ds) return {};
    if (m_cache.size() >= kCachedRows) m_cache.clear();
    std::vector<QString> cells;
    cells.reserve(m_resolved.size());
    for (int c = 0; c < columnCount(); ++c) {
      const int f = m_resolved[c].fieldIndex;
      if (f < 0) {
        // An empty entry keeps the list aligned, since cells are looked up by column number.
        cells.emplace_back();
      } else if (hasOwnFormat(c)) {
        cells.push_back(ownFormat(c, ds->valueAt(recNo, f)));
      } else {
        cells.push_back(QString::fromStdString(ds->displayTextAt(recNo, f)));
      }
    }
    found = m_cache.emplace(recNo, std::move(cells)).first;
  }
  return found->second[column];
}

QString GridModel::currentCell(int column) const {
  db::Dataset* ds = activeDataset();
  const int f = m_resolved[column].fieldIndex;
  if (!ds || f < 0) return {};
  const db::Field& field = ds->field(f);
  return hasOwnFormat(column) ? ownFormat(column, field.value()) : QString::fromStdString(field.displayText());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columnCount() || index.row() >= rowCount()) return {};
  const int row = index.row();
  const int column = index.column();
  try {
    switch (role) {
      case Qt::DisplayRole:
        return row == m_lastCurrent ? currentCell(column) : storedCell(row + 1, column);
      case Qt::EditRole:
        // The field's plain text, not the formatted one: setData() compares against the same
        // asText() to recognise an unchanged editor.
        if (row == m_lastCurrent) {
          db::Dataset* ds = activeDataset();
          const int f = m_resolved[column].fieldIndex;
          if (ds && f >= 0) return QString::fromStdString(ds->field(f).asText());
          return QString();
        }
        return storedCell(row + 1, column);
      case Qt::TextAlignmentRole:
        if (isNumeric(m_resolved[column].type)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      default:
        return {};
    }
  } catch (...) {
    // Painting must go on; a row that cannot be read shows empty.
    return {};
  }
}

// For display, the base class would number the rows; here all but the current one get an empty
// header.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    const Resolved& r = m_resolved[section];
    return QString::fromStdString(r.declared.title.empty() ? r.declared.fieldName : r.declared.title);
  }
  // The indicator: the current row, and whether it is being edited or inserted.
  if (section != m_lastCurrent) return QString();
  switch (m_state) {
    case db::DatasetState::Edit:
      return QStringLiteral("I");
    case db::DatasetState::Insert:
      return QStringLiteral("*");
    default:
      return QStringLiteral("\u25B6");
  }
}

// The row is not considered here; setData() accepts only the current one.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid() || index.column() >= columnCount()) return f;
  db::Dataset* ds = activeDataset();
  const Resolved& r = m_resolved[index.column()];
  if (!m_readOnly && ds && ds->canModify() && r.fieldIndex >= 0 && r.type != db::FieldType::AutoIncrement) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

// Emits no dataChanged itself; onFieldChanged() does so when the source announces the field.
// m_writing turns away a second commit arriving during the write, so every way out must clear it.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() != m_lastCurrent || m_writing) return false;
  if (!(flags(index) & Qt::ItemIsEditable)) return false;
  // The editable flag just checked guarantees a dataset and a field index of at least 0.
  db::Dataset* ds = activeDataset();
  const int f = m_resolved[index.column()].fieldIndex;
  const std::string text = value.toString().toStdString();
  m_writing = true;
  try {
    // An editor closed without a change must not start an edit.
    if (ds->state() == db::DatasetState::Browse && ds->field(f).asText() == text) {
      m_writing = false;
      return true;
    }
    // Must come before setText(): the field is touched only once the source has agreed to the
    // write.
    if (!m_source->prepareWrite()) {
      m_writing = false;
      return false;
    }
    ds->field(f).setText(text);
  } catch (...) {
    m_writing = false;
    // Shown after the editor has closed: a box opened inside the commit would
    // take the focus from the editor and commit it a second time.
    reportLater(this, std::current_exception());
    return false;
  }
  m_writing = false;
  return true;
}
}  // namespace bex::ui
