#pragma once
// The rows of a user query as a Qt table model: more rows are fetched, a chunk
// at a time, as the view scrolls towards the end; the query keeps at most its
// cap. Read-only.
#include <QAbstractTableModel>

namespace bex::db {
class UserQuery;
}

namespace bex::ui {
class UserQueryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit UserQueryModel(QObject* parent = nullptr);
  // Not owned; nullptr empties the model. Call again after the query reopened.
  void setQuery(db::UserQuery* query);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // A fetch failed (the engine's message) or hit the cap.
  void fetchFailed(const QString& message);
  void capReached();

 private:
  db::UserQuery* m_query = nullptr;
  int m_rows = 0;
};
}  // namespace bex::ui
