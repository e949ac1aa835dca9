/*
 * Presents an open query's rows as a table that grows as the view scrolls. The view asks
 * canFetchMore() and calls fetchMore(), the query reads on, and the added rows are announced.
 * m_rows is the number of rows the view has been told of and changes only inside a reset or insert
 * pair, while the query's own count may already be ahead.
 */
#include "platform/ui/user_query_model.h"

#include <QFont>

#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/db/user_query.h"

namespace bex::ui {
namespace {
constexpr std::size_t kShownCharacters = 1000;
}  // namespace

UserQueryModel::UserQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void UserQueryModel::setQuery(db::UserQuery* query) {
  beginResetModel();
  m_query = query;
  // A null or closed query gives an empty table.
  m_rows = query && query->isOpen() ? query->rowCount() : 0;
  endResetModel();
  // Sent after the reset has ended, so a receiver finds the model complete.
  if (m_query && m_query->isOpen() && m_query->capped()) emit capReached();
}

int UserQueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int UserQueryModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !m_query || !m_query->isOpen()) return 0;
  return m_query->columnCount();
}

QVariant UserQueryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !m_query || index.row() >= m_rows) return {};
  if (role == Qt::DisplayRole) {
    // A cell shows a line; laying out a whole value of a megabyte for it costs
    // the window hundreds of megabytes.
    std::string text = m_query->displayText(index.row(), index.column());
    if (text.size() > kShownCharacters) text = firstCharacters(text, kShownCharacters) + "…";
    return QString::fromStdString(text);
  }
  if (role == Qt::TextAlignmentRole) {
    // Decided per cell by the type of its value: a text among numbers in the same column stands
    // left.
    const auto& v = m_query->value(index.row(), index.column());
    const bool number = std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v);
    return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant UserQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !m_query || !m_query->isOpen()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(m_query->columnName(section));
  if (role == Qt::FontRole) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

bool UserQueryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_query && m_query->isOpen() && !m_query->atEnd();
}

void UserQueryModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  try {
    m_query->fetchMore();
  } catch (const std::exception& e) {
    emit fetchFailed(QString::fromStdString(userMessage(e)));
  }
  // Counted after a failure as well, since rows may have arrived before it. With 200 rows shown
  // and 300 read, rows 200 to 299 are inserted; the last index is inclusive.
  const int now = m_query->rowCount();
  if (now > m_rows) {
    beginInsertRows({}, m_rows, now - 1);
    m_rows = now;
    endInsertRows();
  }
  if (m_query->capped()) emit capReached();
}
}  // namespace bex::ui
