#pragma once
// TSQL_Abfrage, the own SQL query: the user's select statement over the
// current year's tables, shown in a read-only grid. Only reading ever runs:
// the statement goes to the engine on a read-only connection of its own that
// refuses every write, ATTACH, PRAGMA and transaction (db::UserQuery).
#include <QDialog>

#include "evaluation/forms/evaluation_run.h"
#include "platform/db/user_query.h"

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace bex::ui {
class UserQueryModel;
}

namespace bex::evaluation {
inline constexpr const char* kRowCapNote = "Es werden nur die ersten 100.000 Zeilen angezeigt.";
inline constexpr const char* kByteCapNote =
    "Das Ergebnis ist größer als 256 MB; es werden nur die ersten Zeilen bis zu dieser Größe angezeigt.";

class TSQL_Abfrage : public QDialog {
  Q_OBJECT
 public:
  explicit TSQL_Abfrage(QWidget* parent = nullptr);
  int showModal();
  void BitBtn2Click();
  void BitBtn3Click();
  RunWindows& runWindows() { return m_windows; }
  const db::UserQuery& query() const { return Query1; }

  QPlainTextEdit* Memo1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn1;
  QTableView* DBGrid1;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void closeQuery();

  db::UserQuery Query1;
  ui::UserQueryModel* m_model;
  RunWindows m_windows;
  bool m_running = false;
  bool m_capNoted = false;
};

extern TSQL_Abfrage* SQL_Abfrage;
}  // namespace bex::evaluation
