#pragma once
// TBu_suche, the search window of the posting forms: lists the rows of one
// posting table whose chosen field matches the search text. Modeless; it is
// parented to the calling form so that it takes input above a modal one, and
// it never moves that form's cursor.
#include <QDialog>

#include <string>

#include "platform/db/query.h"
#include "posting/posting_search.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bex::ui {
class DataSource;
class DBGrid;
}  // namespace bex::ui

namespace bex::posting {

class TBu_suche : public QDialog {
  Q_OBJECT
 public:
  explicit TBu_suche(QWidget* parent = nullptr);
  ~TBu_suche() override;

  // Searches table (one of "Buchung", "Stapel", "MACRO") from caller and shows
  // the window modeless, in front, with all rows of the table.
  void SearchPostings(QWidget* caller, const char* table);
  // Hides the window when caller, which it belongs to, goes, and hands it back to the main window.
  void ReleaseFrom(QWidget* caller);

  void FormShow();
  void BitBtn1Click();  // "suchen"
  void BitBtn2Click();  // "neue Suche"
  SearchField selectedField() const;

  std::string SearchTableName = "Buchung";
  db::Query Query1;
  QRadioButton* RB_Datum;
  QRadioButton* RB_Nummer;
  QRadioButton* RB_Soll;
  QRadioButton* RB_Haben;
  QRadioButton* RB_Text;
  QLineEdit* Edit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;  // "&weiter"
  bex::ui::DBGrid* DBGrid1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  bex::ui::DataSource* DS_Query1;
  QWidget* m_home = nullptr;
};

extern TBu_suche* Bu_suche;

}  // namespace bex::posting
