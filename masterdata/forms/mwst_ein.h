#pragma once
// TMwSt_Ein, the editor of the year's VAT rates. Every close, whichever way,
// first stores what was typed and runs the close check: a rate whose tax
// account is not in the chart keeps the editor open on it.
#include <QDialog>

#include "masterdata/vat_rates.h"
#include "platform/db/query.h"

class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

class TMwSt_Ein : public QDialog {
  Q_OBJECT
 public:
  explicit TMwSt_Ein(QWidget* parent = nullptr);
  ~TMwSt_Ein() override;

  // Opens the rates of the year of Tbl_Manandt and shows the editor modally.
  // Throws the engine's bex::Error when they cannot be opened.
  int showModal();
  void FormShow();
  // True when the editor may close: the row being typed was stored and every
  // tax account exists. Refusals are shown; an engine failure is shown and
  // does not hold the editor open.
  bool FormClose();
  // "OK", Esc and the window's close button all end here.
  void done(int result) override;

  VatRateTable Table1;
  db::Query Qu_Suche;
  bex::ui::DBNavigator* DBNavigator1;  // first, prior, next, last
  bex::ui::DBNavigator* DBNavigator2;  // insert, delete, edit, post, cancel, refresh
  bex::ui::DBGrid* DBGrid1;
  QPushButton* BitBtn1;  // "OK"

 private:
  void Table1AfterInsert();

  bex::ui::DataSource* DataSource1;
};

extern TMwSt_Ein* MwSt_Ein;

}  // namespace bex::masterdata
