#pragma once
// The frame of the editors over one table of the working year (the VAT rates,
// the posting texts): two navigators and "OK" above a grid, the table opened
// in the year of Tbl_Manandt for the modal run and closed after it. Every
// close, whichever way ("OK", Esc, the window's close button), asks FormClose
// first, so a row still being typed is never dropped unseen.
#include <QDialog>

class QPushButton;

namespace bex::db {
class Table;
}
namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

class YearTableEditor : public QDialog {
  Q_OBJECT
 public:
  // Opens the table (FormShow) and shows the editor modally; the table is
  // closed afterwards. Throws the engine's bex::Error when it cannot be opened.
  int showModal();
  // Closes the table and opens it in the year of Tbl_Manandt.
  virtual void FormShow() = 0;
  // True when the editor may close; a refusal is shown by the editor itself.
  virtual bool FormClose() = 0;
  void done(int result) override;

  bex::ui::DBNavigator* DBNavigator1 = nullptr;  // first, prior, next, last
  bex::ui::DBNavigator* DBNavigator2 = nullptr;  // insert, delete, edit, post, cancel, refresh
  bex::ui::DBGrid* DBGrid1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "OK"

 protected:
  using QDialog::QDialog;
  // Builds the navigators, the grid and "OK" over table and lays them out at
  // the designed size. Called once by the editor's constructor, after its
  // table exists; the editor keeps table alive as long as itself.
  void buildEditor(db::Table& table, int width, int height);

  bex::ui::DataSource* DataSource1 = nullptr;

 private:
  db::Table* m_table = nullptr;
};

}  // namespace bex::masterdata
